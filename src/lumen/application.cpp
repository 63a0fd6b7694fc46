#include "lumen/application.hpp"

namespace lumen {

bool ApplicationHandle::post(std::function<void()> task) const {
    MainLoop* loop = shared_->loop.load();
    if (loop == nullptr) return false;
    loop->post(std::move(task));
    return true;
}

bool ApplicationHandle::request_exit(int code) const {
    MainLoop* loop = shared_->loop.load();
    if (loop == nullptr) return false;
    loop->request_exit(code);
    return true;
}

std::shared_ptr<MainWindow> ApplicationHandle::window(const std::string& label) const {
    std::lock_guard guard(shared_->windows_mutex);
    const auto found = shared_->windows.find(label);
    return found == shared_->windows.end() ? nullptr : found->second;
}

}  // namespace lumen

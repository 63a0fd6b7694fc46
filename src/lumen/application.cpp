#include "lumen/application.hpp"

namespace lumen {

bool ApplicationHandle::post(std::function<void()> task) const {
    Runtime* loop = shared_->loop.load();
    if (loop == nullptr) return false;
    loop->post(std::move(task));
    return true;
}

bool ApplicationHandle::request_exit(int code) const {
    Runtime* loop = shared_->loop.load();
    if (loop == nullptr) return false;
    loop->request_exit(code);
    return true;
}

base::Status<std::string> ApplicationHandle::show_message_dialog(const MessageDialogSpec& spec,
                                                                MessageAnswer on_answer) const {
    Runtime* loop = shared_->loop.load();
    if (loop == nullptr) return base::err(std::string("no main loop runs to show the dialog"));
    return loop->show_message_dialog(spec, std::move(on_answer));
}

bool ApplicationHandle::runs_on_loop_thread() const {
    Runtime* loop = shared_->loop.load();
    return loop != nullptr && loop->runs_on_loop_thread();
}

std::shared_ptr<MainWindow> ApplicationHandle::window(const std::string& label) const {
    std::lock_guard guard(shared_->windows_mutex);
    const auto found = shared_->windows.find(label);
    return found == shared_->windows.end() ? nullptr : found->second;
}

}  // namespace lumen

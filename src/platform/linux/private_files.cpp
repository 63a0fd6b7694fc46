#include "platform/private_files.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::error_code last_error() { return {errno, std::generic_category()}; }

}  // namespace

base::Status<std::error_code> create_private_directory(const std::filesystem::path& path) {
    if (::mkdir(path.c_str(), 0700) != 0) return base::err(last_error());
    return base::ok();
}

base::Result<PrivateFileWriter, std::error_code> PrivateFileWriter::create(const std::filesystem::path& path,
                                                                             bool executable) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          executable ? 0700 : 0600);
    if (fd < 0) return base::err(last_error());
    return PrivateFileWriter(fd);
}

base::Status<std::error_code> PrivateFileWriter::write(std::span<const std::uint8_t> bytes) {
    const int fd = static_cast<int>(handle_);
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return base::err(last_error());
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return base::ok();
}

base::Status<std::error_code> PrivateFileWriter::close() {
    if (handle_ < 0) return base::ok();
    const int fd = static_cast<int>(handle_);
    handle_ = -1;
    if (::close(fd) != 0) return base::err(last_error());
    return base::ok();
}

}  // namespace platform

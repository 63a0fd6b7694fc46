// The system-independent part of PrivateFileWriter: ownership of the handle, which
// linux/ and windows/ open, write and close.
#include "platform/private_files.hpp"

namespace platform {

PrivateFileWriter::PrivateFileWriter(PrivateFileWriter&& other) noexcept : handle_(other.handle_) {
    other.handle_ = -1;
}

PrivateFileWriter& PrivateFileWriter::operator=(PrivateFileWriter&& other) noexcept {
    if (this != &other) {
        (void)close();
        handle_ = other.handle_;
        other.handle_ = -1;
    }
    return *this;
}

PrivateFileWriter::~PrivateFileWriter() { (void)close(); }

}  // namespace platform

#include "updater/install_io_error.hpp"

#include <array>
#include <utility>

namespace updater {

namespace {

struct KindName {
    std::errc condition;
    const char* name;
};

constexpr std::array<KindName, 15> kKindNames{{
    {std::errc::no_such_file_or_directory, "NotFound"},
    {std::errc::permission_denied, "PermissionDenied"},
    {std::errc::operation_not_permitted, "PermissionDenied"},
    {std::errc::file_exists, "AlreadyExists"},
    {std::errc::not_a_directory, "NotADirectory"},
    {std::errc::is_a_directory, "IsADirectory"},
    {std::errc::directory_not_empty, "DirectoryNotEmpty"},
    {std::errc::read_only_file_system, "ReadOnlyFilesystem"},
    {std::errc::no_space_on_device, "StorageFull"},
    {std::errc::filename_too_long, "InvalidFilename"},
    {std::errc::invalid_argument, "InvalidInput"},
    {std::errc::too_many_symbolic_link_levels, "FilesystemLoop"},
    {std::errc::cross_device_link, "CrossesDevices"},
    {std::errc::interrupted, "Interrupted"},
    {std::errc::not_enough_memory, "OutOfMemory"},
}};

std::string kind_of(const std::error_code& error) {
    for (const auto& entry : kKindNames) {
        if (error == entry.condition) return entry.name;
    }
    return "Other";
}

}  // namespace

UpdateError io_error(const std::error_code& error) {
    return io_error(kind_of(error), error.message() + " (os error " + std::to_string(error.value()) + ")");
}

UpdateError io_error(std::string kind, std::string message) {
    return UpdateError::carrying(UpdateErrorKind::Io, std::move(kind), std::move(message));
}

}  // namespace updater

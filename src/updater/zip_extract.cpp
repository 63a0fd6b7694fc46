#include "updater/zip_extract.hpp"

#include "base/utf8_path.hpp"
#include "platform/private_files.hpp"

#include <zip.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace updater {

namespace {

UpdateError extract_error(std::string kind, std::string message) {
    return UpdateError::carrying(UpdateErrorKind::Extract, std::move(kind), std::move(message));
}

UpdateError unsafe_entry(std::string_view name, std::string_view why) {
    return extract_error("UnsafeEntry", "entry \"" + std::string(name) + "\" " + std::string(why));
}

// Unix file modes as ZIP archives record them in the upper half of the external attributes.
constexpr zip_uint32_t kTypeMask = 0170000;
constexpr zip_uint32_t kRegular = 0100000;
constexpr zip_uint32_t kDirectory = 0040000;
constexpr zip_uint32_t kSymbolicLink = 0120000;
constexpr zip_uint32_t kOwnerExecute = 0100;

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct EntryCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;

bool only_dots_and_spaces(std::string_view component) {
    return component.find_first_not_of(". ") == std::string_view::npos;
}

// The entry's path below the folder; an error for a name that could leave it. An empty
// path (a name of "." components only) stands for the folder itself.
base::Result<std::filesystem::path, UpdateError> relative_path(std::string_view name) {
    if (name.empty()) return base::err(unsafe_entry(name, "has an empty name"));
    if (name.front() == '/') return base::err(unsafe_entry(name, "has an absolute path"));
    if (name.find('\\') != std::string_view::npos) return base::err(unsafe_entry(name, "contains a backslash"));
    if (name.find(':') != std::string_view::npos) return base::err(unsafe_entry(name, "contains a colon"));
    std::filesystem::path relative;
    std::string_view rest = name;
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        const std::string_view component = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        if (component.empty() || component == ".") continue;
        if (only_dots_and_spaces(component)) return base::err(unsafe_entry(name, "leaves the folder"));
        relative /= base::utf8_path(component);
    }
    return relative;
}

struct EntryInfo {
    std::string name;
    bool is_directory = false;
    bool executable = false;
};

base::Result<EntryInfo, UpdateError> read_entry_info(zip_t* archive, zip_uint64_t index) {
    const char* raw_name = zip_get_name(archive, index, ZIP_FL_ENC_GUESS);
    if (raw_name == nullptr) return base::err(extract_error("InvalidArchive", zip_strerror(archive)));
    EntryInfo info{raw_name, false, false};
    info.is_directory = info.name.ends_with('/');

    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) != 0) {
        return base::err(extract_error("InvalidArchive", zip_strerror(archive)));
    }
    if (opsys == ZIP_OPSYS_UNIX) {
        const zip_uint32_t mode = attributes >> 16;
        const zip_uint32_t type = mode & kTypeMask;
        if (type == kSymbolicLink) return base::err(unsafe_entry(info.name, "is a symbolic link"));
        if (type != 0 && type != kRegular && type != kDirectory) {
            return base::err(unsafe_entry(info.name, "is not a file or folder"));
        }
        if (type == kDirectory) info.is_directory = true;
        info.executable = (mode & kOwnerExecute) != 0;
    }
    return info;
}

UpdateError write_failure(const std::filesystem::path& path, const std::error_code& error) {
    return extract_error("WriteFailed", path.string() + ": " + error.message());
}

// Makes `relative` (and the folders above it) exist as real folders below `folder`.
base::Status<UpdateError> make_folders(const std::filesystem::path& folder, const std::filesystem::path& relative) {
    std::filesystem::path current = folder;
    for (const auto& component : relative) {
        current /= component;
        auto created = platform::create_private_directory(current);
        if (created) continue;
        std::error_code ec;
        const auto status = std::filesystem::symlink_status(current, ec);
        if (created.error() != std::errc::file_exists || ec || !std::filesystem::is_directory(status)) {
            return base::err(write_failure(current, created.error()));
        }
    }
    return base::ok();
}

base::Status<UpdateError> extract_file(zip_t* archive, zip_uint64_t index, const EntryInfo& info,
                                          const std::filesystem::path& target) {
    Entry entry(zip_fopen_index(archive, index, 0));
    if (!entry) return base::err(extract_error("ReadFailed", info.name + ": " + zip_strerror(archive)));
    auto file = platform::PrivateFileWriter::create(target, info.executable);
    if (!file) return base::err(write_failure(target, file.error()));
    std::array<std::uint8_t, 64 * 1024> buffer{};
    while (true) {
        const zip_int64_t got = zip_fread(entry.get(), buffer.data(), buffer.size());
        if (got < 0) {
            return base::err(extract_error("ReadFailed", info.name + ": " + zip_file_strerror(entry.get())));
        }
        if (got == 0) break;
        if (auto written = file->write(std::span(buffer).first(static_cast<std::size_t>(got))); !written) {
            return base::err(write_failure(target, written.error()));
        }
    }
    if (auto closed = file->close(); !closed) return base::err(write_failure(target, closed.error()));
    return base::ok();
}

}  // namespace

base::Status<UpdateError> extract_zip(std::span<const std::uint8_t> bytes, const std::filesystem::path& folder) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source == nullptr) {
        auto failure = extract_error("InvalidArchive", zip_error_strerror(&error));
        zip_error_fini(&error);
        return base::err(std::move(failure));
    }
    Archive archive(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive) {
        zip_source_free(source);
        auto failure = extract_error("InvalidArchive", zip_error_strerror(&error));
        zip_error_fini(&error);
        return base::err(std::move(failure));
    }
    zip_error_fini(&error);

    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0) return base::err(extract_error("InvalidArchive", zip_strerror(archive.get())));
    for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index) {
        auto info = read_entry_info(archive.get(), index);
        if (!info) return base::err(std::move(info).error());
        auto relative = relative_path(info->name);
        if (!relative) return base::err(std::move(relative).error());
        if (info->is_directory) {
            if (auto made = make_folders(folder, *relative); !made) return made;
            continue;
        }
        if (relative->empty()) return base::err(unsafe_entry(info->name, "names the folder itself"));
        if (auto made = make_folders(folder, relative->parent_path()); !made) return made;
        if (auto extracted = extract_file(archive.get(), index, *info, folder / *relative); !extracted) {
            return extracted;
        }
    }
    return base::ok();
}

}  // namespace updater

#include "updater/install_locate.hpp"

#include "updater/install_io_error.hpp"
#include "updater/install_temp_dir.hpp"
#include "updater/package_kind.hpp"
#include "updater/zip_extract.hpp"

namespace updater {

namespace {

base::Result<Installer, UpdateError> extract_installer(const PendingUpdate& pending,
                                                          std::span<const std::uint8_t> bytes,
                                                          const std::filesystem::path& temp_root) {
    auto folder = make_update_temp_dir(pending, temp_root);
    if (!folder) return base::err(std::move(folder).error());
    if (auto extracted = extract_zip(bytes, *folder); !extracted) return base::err(std::move(extracted).error());
    return find_installer_in_folder(*folder);
}

base::Result<Installer, UpdateError> write_installer(const PendingUpdate& pending,
                                                        std::span<const std::uint8_t> bytes, InstallerKind kind,
                                                        const std::filesystem::path& temp_root) {
    auto path = write_installer_file(pending, bytes, kind == InstallerKind::Msi ? ".msi" : ".exe", temp_root);
    if (!path) return base::err(std::move(path).error());
    return Installer{std::move(path).value(), kind};
}

}  // namespace

base::Result<Installer, UpdateError> find_installer_in_folder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::directory_iterator entries(folder, ec);
    if (ec) return base::err(io_error(ec));
    for (const std::filesystem::directory_iterator end; entries != end; entries.increment(ec)) {
        const auto& path = entries->path();
        const auto extension = path.extension();
        if (extension == ".exe") return Installer{path, InstallerKind::Nsis};
        if (extension == ".msi") return Installer{path, InstallerKind::Msi};
    }
    if (ec) return base::err(io_error(ec));
    return base::err(UpdateError(UpdateErrorKind::BinaryNotFoundInArchive));
}

base::Result<Installer, UpdateError> locate_installer(const PendingUpdate& pending,
                                                         std::span<const std::uint8_t> bytes,
                                                         const std::filesystem::path& temp_root) {
    const auto kind = detect_package_kind(bytes);
    if (!kind) return base::err(UpdateError(UpdateErrorKind::InvalidUpdaterFormat));
    switch (*kind) {
        case PackageKind::Zip: return extract_installer(pending, bytes, temp_root);
        case PackageKind::Executable: return write_installer(pending, bytes, InstallerKind::Nsis, temp_root);
        case PackageKind::Msi: return write_installer(pending, bytes, InstallerKind::Msi, temp_root);
    }
    return base::err(UpdateError(UpdateErrorKind::InvalidUpdaterFormat));
}

}  // namespace updater

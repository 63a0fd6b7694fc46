// The installer found in a package: an NSIS setup program or an MSI package.
#pragma once

#include <filesystem>

namespace updater {

enum class InstallerKind { Nsis, Msi };

struct Installer {
    std::filesystem::path path;
    InstallerKind kind = InstallerKind::Nsis;
};

}  // namespace updater

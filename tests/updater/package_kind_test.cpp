#include "updater/package_kind.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using updater::PackageKind;

TEST(PackageKind, DecidedByLeadingBytesInOrder) {
    struct Case {
        std::string bytes;
        std::optional<PackageKind> kind;
    };
    const std::string msi("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    for (const auto& c : std::vector<Case>{
             {std::string("PK\x03\x04", 4), PackageKind::Zip},
             {std::string("PK\x05\x06", 4), PackageKind::Zip},
             {std::string("PK\x07\x08", 4) + "rest", PackageKind::Zip},
             {std::string("PK00PK\x03\x04", 8), PackageKind::Zip},
             {std::string("PK00PK\x03", 7), std::nullopt},  // spanning marker cut short
             {std::string("PK\x03", 3), std::nullopt},      // too short for a ZIP header
             {std::string("PK\x03\x05", 4), std::nullopt},
             {std::string("PK\x05\x04", 4), std::nullopt},
             {"MZ", PackageKind::Executable},
             {std::string("MZ\x90\x00", 4), PackageKind::Executable},
             {"M", std::nullopt},
             {"mz", std::nullopt},
             {msi, PackageKind::Msi},
             {msi + "body", PackageKind::Msi},
             {msi.substr(0, 7), std::nullopt},
             {"", std::nullopt},
             {"#!/bin/sh\n", std::nullopt},
         }) {
        const auto* data = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
        EXPECT_EQ(updater::detect_package_kind({data, c.bytes.size()}), c.kind) << testing::PrintToString(c.bytes);
    }
}

}  // namespace

// The program's identity texts.
#pragma once

#include <string_view>

namespace mirelune::context {

inline constexpr std::string_view kDisplayName = "Mirelune";
inline constexpr std::string_view kBinaryName = "mirelune";
inline constexpr std::string_view kVersionText = "0.1.0";
inline constexpr std::string_view kAppIdentifier = "com.mirelune.desktop";
inline constexpr std::string_view kPackageAuthors = "you";
inline constexpr std::string_view kPackageDescription = "mirelune desktop app";
inline constexpr std::string_view kBuildName = "mirelune";

inline constexpr std::string_view kMainWindowLabel = "main";
inline constexpr std::string_view kUserAgent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64; mirelune_desktop) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/108.0.0.0 Safari/537.36";
inline constexpr double kWindowWidth = 1300.0;
inline constexpr double kWindowHeight = 820.0;

inline constexpr std::string_view kDevServerUrl = "http://localhost:30113/";
inline constexpr std::string_view kFrontendDir = "../dist";
inline constexpr std::string_view kCapabilityIdentifier = "desktop-capability";
inline constexpr std::string_view kBundleIcons[] = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                                    "icons/icon.icns", "icons/icon.ico"};

}  // namespace mirelune::context

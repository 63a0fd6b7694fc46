// A private temporary folder for one test, removed with everything in it at the end; and
// whole-file reads and writes. Built for Linux and for Windows.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace updater_test {

class TempFolder {
public:
    // A new folder "<name_part>-<random>" in the system's temporary folder, for its owner only.
    explicit TempFolder(std::string_view name_part = "mirelune-test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, std::string_view contents);

}  // namespace updater_test

#include "updater/zip_builder.hpp"

#include <zip.h>

#include <stdexcept>

namespace updater_test {

namespace {

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("libzip: ") + what);
}

std::string read_source(zip_source_t* source) {
    check(zip_source_open(source) == 0, "open the archive's bytes");
    std::string bytes;
    char buffer[8192];
    zip_int64_t got = 0;
    while ((got = zip_source_read(source, buffer, sizeof buffer)) > 0) {
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    zip_source_close(source);
    check(got == 0, "read the archive's bytes");
    return bytes;
}

}  // namespace

std::string make_zip(const std::vector<ZipEntry>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    check(target != nullptr, "create a buffer");
    zip_source_keep(target);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    check(archive != nullptr, "open a new archive");
    for (const auto& entry : entries) {
        zip_int64_t index = -1;
        if (entry.name.ends_with('/')) {
            index = zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            zip_source_t* contents = zip_source_buffer(archive, entry.contents.data(), entry.contents.size(), 0);
            check(contents != nullptr, "create an entry");
            index = zip_file_add(archive, entry.name.c_str(), contents, ZIP_FL_ENC_UTF_8);
            if (index < 0) zip_source_free(contents);
        }
        check(index >= 0, "add an entry");
        check(zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                               entry.unix_mode << 16) == 0,
              "set an entry's mode");
    }
    check(zip_close(archive) == 0, "write the archive");
    auto bytes = read_source(target);
    zip_source_free(target);
    zip_error_fini(&error);
    return bytes;
}

}  // namespace updater_test

// mirelune_asset_table_generator <front-end directory> <output.cpp>
// Embeds every file of the built front end: one brotli stream per file, the SHA-256
// hash text of every script, and a perfect-hash map from asset key to stream. The
// output is rewritten only when its text changes.
#include "asset_table_generator/asset_source_writer.hpp"
#include "asset_table_generator/brotli_compress.hpp"
#include "asset_table_generator/csp_hash_text.hpp"
#include "asset_table_generator/front_end_files.hpp"
#include "asset_table_generator/perfect_hash_builder.hpp"

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include <sodium.h>

namespace {

int fail(const std::string& message) {
    std::cerr << "mirelune_asset_table_generator: " << message << '\n';
    return 1;
}

bool is_script(const std::string& key) { return key.ends_with(".js") || key.ends_with(".mjs"); }

std::string read_text(const std::string& path) {
    std::ifstream input(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: " << argv[0] << " <front-end directory> <output.cpp>\n";
        return 2;
    }
    if (sodium_init() < 0) return fail("libsodium cannot start");
    const std::string output_path = argv[2];

    auto files = asset_table_generator::read_front_end_files(argv[1]);
    if (!files) return fail(files.error());

    std::vector<asset_table_generator::CompressedFile> compressed;
    std::vector<asset_table_generator::ScriptHash> script_hashes;
    std::vector<std::string> keys;
    for (const auto& file : *files) {
        auto stream = asset_table_generator::brotli_compress(file.bytes);
        if (!stream) return fail(file.key + ": " + stream.error());
        compressed.push_back({file.key, std::move(stream).value(), file.bytes.size()});
        if (is_script(file.key)) script_hashes.push_back({asset_table_generator::sha256_csp_hash_text(file.bytes)});
        keys.push_back(file.key);
    }
    auto layout = asset_table_generator::build_perfect_hash(keys);
    if (!layout) return fail(layout.error());

    const std::string source = asset_table_generator::write_asset_table_source(
        {"context/embedded/embedded_assets.hpp", "mirelune::context::kEmbeddedAssets"}, compressed, *layout, script_hashes);
    if (read_text(output_path) == source) return 0;
    std::ofstream output(output_path, std::ios::binary | std::ios::trunc);
    output << source;
    output.close();
    if (!output) return fail(output_path + ": cannot be written");
    return 0;
}

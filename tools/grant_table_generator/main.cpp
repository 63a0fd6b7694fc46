// mirelune_grant_table_generator <capability.json> <variable name> <output.cpp>
#include "grant_table_generator/capability_file.hpp"
#include "grant_table_generator/capability_resolver.hpp"
#include "grant_table_generator/grant_source_writer.hpp"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

int fail(const std::string& path, const std::string& message) {
    std::cerr << path << ": " << message << '\n';
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: " << argv[0] << " <capability.json> <variable name> <output.cpp>\n";
        return 2;
    }
    const std::string input_path = argv[1];
    const std::string output_path = argv[3];

    std::ifstream input(input_path, std::ios::binary);
    if (!input) return fail(input_path, "cannot be read");
    std::stringstream text;
    text << input.rdbuf();

    auto capability = grant_table_generator::parse_capability(text.str());
    if (!capability) return fail(input_path, capability.error());
    auto keys = grant_table_generator::resolve_permissions(capability->permissions);
    if (!keys) return fail(input_path, keys.error());

    const std::string source = grant_table_generator::write_grant_source(*capability, *keys, argv[2]);
    std::ofstream output(output_path, std::ios::binary | std::ios::trunc);
    output << source;
    output.close();
    if (!output) return fail(output_path, "cannot be written");
    return 0;
}

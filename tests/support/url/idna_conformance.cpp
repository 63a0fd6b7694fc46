// Runs the URL Standard's domain to ASCII (beStrict false) over Unicode's IDNA conformance
// data, IdnaTestV2.txt, read with the URL Standard's UTS #46 flags: CheckHyphens,
// VerifyDnsLength and UseSTD3ASCIIRules are off, so their status codes do not count.
// Usage: idna_conformance IdnaTestV2.txt [SKIP_LIST]
//
// A case is the source column and its toASCII (nontransitional) result. The URL Standard
// adds to ToASCII: an ASCII source is only lowercased (those cases test no UTS #46 step
// and are not run), and an empty result or one with a forbidden domain code point fails.
// The skip list names sources (escaped as in the data) whose expected result belongs to
// another Unicode version than the tables the parser uses.
#include "support/text/utf8.hpp"
#include "support/url/url.hpp"

#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Status codes that the URL Standard's flags turn off: CheckHyphens (V2, V3),
// VerifyDnsLength (A4_1, A4_2, and X4_2, an empty label once reported as A4_2) and
// UseSTD3ASCIIRules (U1). P4, which the data's header lists under VerifyDnsLength too, is
// kept: the data give it to a label that starts with "xn--" and holds a non-ASCII code
// point, an error that Processing step 4 records whatever the flags.
const std::set<std::string> kIgnoredStatus = {"V2", "V3", "A4_1", "A4_2", "X4_2", "U1"};

std::string trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// The data's escapes: \uXXXX and \x{X...}.
std::string unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'u' || text[i + 1] == 'x')) {
            std::size_t start = i + 2;
            std::size_t length = 4;
            if (text[i + 1] == 'x') {
                const auto close = text.find('}', i);
                start = i + 3;
                length = close - start;
            }
            const auto code_point = static_cast<char32_t>(std::stoul(std::string(text.substr(start, length)), nullptr, 16));
            support::text::append_utf8(out, code_point);
            i = start + length - (text[i + 1] == 'x' ? 0 : 1);
            continue;
        }
        out += text[i];
    }
    return out;
}

// "[B1, V6]" to the codes that count; blank is "no errors" only where the caller says so.
std::set<std::string> counted_status(const std::string& column) {
    std::set<std::string> codes;
    std::string code;
    for (const char c : column) {
        if (c == '[' || c == ']' || c == ' ' || c == ',') {
            if (!code.empty() && !kIgnoredStatus.contains(code)) codes.insert(code);
            code.clear();
        } else {
            code += c;
        }
    }
    return codes;
}

bool is_url_failure(const std::string& ascii) {
    if (ascii.empty()) return true;
    for (const char c : ascii) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F || std::string_view("#%/:<>?@[\\]^|").find(c) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

struct Case {
    std::string escaped_source;
    std::string source;
    std::optional<std::string> expected;  // nullopt: domain to ASCII fails
    std::string status;
};

std::optional<Case> read_case(const std::string& line) {
    const std::string data = line.substr(0, line.find('#'));
    std::vector<std::string> columns;
    std::stringstream stream(data);
    for (std::string column; std::getline(stream, column, ';');) columns.push_back(trim(column));
    if (columns.size() < 5) return std::nullopt;
    Case c;
    c.escaped_source = columns[0];
    c.source = unescape(columns[0]);
    const std::string to_unicode = columns[1].empty() ? c.source : unescape(columns[1]);
    const std::string to_ascii = columns[3].empty() ? to_unicode : unescape(columns[3]);
    c.status = columns[4].empty() ? columns[2] : columns[4];
    if (!counted_status(c.status).empty() || is_url_failure(to_ascii)) {
        c.expected = std::nullopt;
    } else {
        c.expected = to_ascii;
    }
    return c;
}

std::set<std::string> read_skip_list(const char* path) {
    std::set<std::string> skipped;
    if (path == nullptr) return skipped;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        const std::string source = trim(line.substr(0, line.find('#')));
        if (!source.empty()) skipped.insert(source);
    }
    return skipped;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: idna_conformance IdnaTestV2.txt [SKIP_LIST]\n";
        return 2;
    }
    std::ifstream file(argv[1]);
    if (!file) {
        std::cerr << "cannot open " << argv[1] << "\n";
        return 2;
    }
    const std::set<std::string> skip_list = read_skip_list(argc > 2 ? argv[2] : nullptr);
    std::string version = "unknown";
    int passed = 0;
    int failed = 0;
    int skipped = 0;
    int ascii_sources = 0;
    std::set<std::string> skips_that_pass;
    for (std::string line; std::getline(file, line);) {
        if (line.starts_with("# Version: ")) version = trim(line.substr(11));
        if (line.empty() || line[0] == '#') continue;
        const auto c = read_case(line);
        if (!c) continue;
        if (support::text::is_ascii(c->source)) {
            ++ascii_sources;
            continue;
        }
        const auto ascii = support::url::domain_to_ascii(c->source);
        const bool ok = c->expected ? ascii.ok() && ascii.value() == *c->expected : !ascii.ok();
        if (skip_list.contains(c->escaped_source)) {
            ++skipped;
            if (ok) skips_that_pass.insert(c->escaped_source);
            continue;
        }
        if (ok) {
            ++passed;
            continue;
        }
        ++failed;
        std::cout << "FAIL " << c->escaped_source << "  expected " << (c->expected ? *c->expected : "failure " + c->status)
                  << ", got " << (ascii.ok() ? ascii.value() : ascii.error().message()) << "\n";
    }
    for (const auto& source : skips_that_pass) std::cout << "skipped case passes: " << source << "\n";
    std::cout << "IdnaTestV2 " << version << ": " << ascii_sources << " ASCII sources not run, " << skipped
              << " skipped (Unicode version gap)\n";
    std::cout << "idna: " << passed << " passed, " << failed << " failed\n";
    return failed == 0 && passed > 0 ? 0 : 1;
}

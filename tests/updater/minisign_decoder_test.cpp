#include "updater/minisign_base64.hpp"
#include "updater/minisign_public_key.hpp"
#include "updater/minisign_signature.hpp"

#include "updater/minisign_tool.hpp"
#include "updater/temp_folder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace updater;
using updater_test::base64_of;

std::string key_line(std::string_view algorithm = "Ed", std::size_t size = 42) {
    std::string bytes(algorithm);
    for (std::size_t i = bytes.size(); i < size; ++i) bytes += static_cast<char>(i);
    return base64_of(bytes);
}

std::string signature_line(std::string_view algorithm = "ED", std::size_t size = 74) {
    return key_line(algorithm, size);
}
std::string global_line(std::size_t size = 64) { return base64_of(std::string(size, '\x07')); }

struct TextCase {
    const char* name;
    std::string text;
    const char* error_kind;  // nullptr: decodes
};

TEST(MinisignPublicKey, DecodesWellFormedTextsAndRejectsTheRest) {
    const std::string line = key_line();
    const std::vector<TextCase> cases{
        {"final line break", "untrusted comment: k\n" + line + "\n", nullptr},
        {"no final line break", "untrusted comment: k\n" + line, nullptr},
        {"crlf and trailing empty lines", "untrusted comment: k\r\n" + line + "\r\n\r\n\n", nullptr},
        {"empty", "", "InvalidEncoding"},
        {"no key line", "untrusted comment: k\n", "InvalidEncoding"},
        {"comment prefix missing", "comment: k\n" + line + "\n", "InvalidEncoding"},
        {"key line first", line + "\nuntrusted comment: k\n", "InvalidEncoding"},
        {"key too short", "untrusted comment: k\n" + key_line("Ed", 41) + "\n", "InvalidEncoding"},
        {"key too long", "untrusted comment: k\n" + key_line("Ed", 43) + "\n", "InvalidEncoding"},
        {"key line not base64", "untrusted comment: k\n" + line.substr(1) + "\n", "InvalidEncoding"},
        {"text after the key", "untrusted comment: k\n" + line + "\nmore\n", "InvalidEncoding"},
        {"other algorithm", "untrusted comment: k\n" + key_line("ED") + "\n", "UnsupportedAlgorithm"},
    };
    for (const auto& c : cases) {
        const auto key = decode_public_key(c.text);
        if (c.error_kind == nullptr) {
            EXPECT_TRUE(key) << c.name;
        } else {
            ASSERT_FALSE(key) << c.name;
            EXPECT_EQ(key.error().kind, c.error_kind) << c.name;
        }
    }
}

TEST(MinisignPublicKey, KeyIdMatchesTheToolsComment) {
    updater_test::TempFolder folder;
    const auto keys = updater_test::generate_key_pair(folder.path(), "k");
    const auto text = updater_test::read_file(keys.public_key);
    const auto key = decode_public_key(text);
    ASSERT_TRUE(key);
    // The tool writes the id as a hexadecimal number, without leading zeros.
    const auto first_line = text.substr(0, text.find('\n'));
    const auto tool_id = std::stoull(first_line.substr(first_line.rfind(' ') + 1), nullptr, 16);
    EXPECT_EQ(tool_id, std::stoull(format_key_id(key->key_id), nullptr, 16)) << first_line;
}

TEST(MinisignSignature, DecodesWellFormedTextsAndRejectsTheRest) {
    const std::string sig = signature_line();
    const std::string global = global_line();
    const auto text = [&](std::string_view algorithm_line, std::string_view trusted, std::string_view global_text) {
        return "untrusted comment: u\n" + std::string(algorithm_line) + "\n" + std::string(trusted) + "\n" +
               std::string(global_text) + "\n";
    };
    const std::vector<TextCase> cases{
        {"prehashed", text(sig, "trusted comment: t", global), nullptr},
        {"legacy", text(signature_line("Ed"), "trusted comment: t", global), nullptr},
        {"trailing blanks after base64", text(sig + " \t", "trusted comment: t", global + " "), nullptr},
        {"no global signature", "untrusted comment: u\n" + sig + "\ntrusted comment: t\n", "InvalidEncoding"},
        {"trusted prefix missing", text(sig, "trusted_comment: t", global), "InvalidEncoding"},
        {"signature too short", text(signature_line("ED", 73), "trusted comment: t", global), "InvalidEncoding"},
        {"global too short", text(sig, "trusted comment: t", global_line(63)), "InvalidEncoding"},
        {"global not canonical", text(sig, "trusted comment: t", global.substr(0, global.size() - 3) + "B=="),
         "InvalidEncoding"},
        {"text after the global signature", text(sig, "trusted comment: t", global) + "x", "InvalidEncoding"},
        {"unknown algorithm", text(signature_line("Eh"), "trusted comment: t", global), "UnsupportedAlgorithm"},
    };
    for (const auto& c : cases) {
        const auto decoded = decode_signature(c.text);
        if (c.error_kind == nullptr) {
            EXPECT_TRUE(decoded) << c.name << ": " << decoded.error().message;
        } else {
            ASSERT_FALSE(decoded) << c.name;
            EXPECT_EQ(decoded.error().kind, c.error_kind) << c.name;
        }
    }
}

TEST(MinisignSignature, KeepsTheTrustedCommentExactly) {
    const auto decoded = decode_signature("untrusted comment: u\r\n" + signature_line("Ed") +
                                          "\r\ntrusted comment:  tabs\tand spaces \r\n" + global_line() + "\r\n");
    ASSERT_TRUE(decoded);
    EXPECT_FALSE(decoded->prehashed);
    EXPECT_EQ(decoded->trusted_comment, " tabs\tand spaces ");
}

TEST(StrictBase64, AcceptsOnlyCanonicalText) {
    struct Case {
        std::string text;
        bool decodes;
    };
    for (const auto& c : std::vector<Case>{
             {"", true}, {"QQ==", true}, {"QUI=", true}, {"QUJD", true}, {"+/+/", true},
             {"QR==", false},   // non-zero trailing bits
             {"QUJ=", false},   // non-zero trailing bits
             {"QQ=", false},    // short padding
             {"QQ", false},     // no padding
             {"QUJD=", false},  // padding after a full group
             {"QU JD", false}, {"QUJD\n", false}, {"-_-_", false}, {"QQ==QQ==", false},
             {"QUJ\xff", false}, {"\xc1\xc1\xc1\xc1", false}, {std::string("QU\0D", 4), false},
         }) {
        EXPECT_EQ(static_cast<bool>(decode_base64_strict(c.text)), c.decodes) << '"' << c.text << '"';
    }
    EXPECT_EQ(decode_base64_strict("QUJD").value(), (std::vector<std::uint8_t>{'A', 'B', 'C'}));
}

}  // namespace

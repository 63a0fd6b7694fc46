#include "updater/signature.hpp"

#include "updater/minisign_tool.hpp"
#include "updater/temp_folder.hpp"
#include "base/concat.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using updater::UpdateErrorKind;
using updater::verify_update_signature;
using updater_test::SignatureForm;

std::span<const std::uint8_t> bytes_of(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A package signed by the minisign tool, with the public key and signature texts as the
// settings and the release manifest carry them.
class SignedPackage : public ::testing::TestWithParam<SignatureForm> {
protected:
    void SetUp() override {
        const auto keys = updater_test::generate_key_pair(folder.path(), "release");
        const auto file = folder.path() / "package.exe";
        updater_test::write_file(file, package);
        signature_file = updater_test::read_file(updater_test::sign_file(keys, file, GetParam()));
        pubkey_b64 = updater_test::base64_of(updater_test::read_file(keys.public_key));
        signature_b64 = updater_test::base64_of(signature_file);
    }

    std::string carried_kind(const std::string& data, const std::string& sig_b64, const std::string& key_b64) {
        const auto result = verify_update_signature(bytes_of(data), sig_b64, key_b64);
        if (result) return "verified";
        const auto& error = result.error();
        EXPECT_EQ(error.kind(), UpdateErrorKind::Minisign) << error.diagnostic();
        return error.carried() ? error.carried()->kind : "";
    }

    updater_test::TempFolder folder;
    std::string package = std::string("MZ\x90\x00 installer body", 19) + std::string(70000, 'x');
    std::string signature_file;
    std::string pubkey_b64;
    std::string signature_b64;
};

TEST_P(SignedPackage, VerifiesTheSignedBytes) {
    EXPECT_TRUE(verify_update_signature(bytes_of(package), signature_b64, pubkey_b64));
}

TEST_P(SignedPackage, OneChangedByteFails) {
    for (const std::size_t at : {std::size_t{0}, package.size() / 2, package.size() - 1}) {
        std::string altered = package;
        altered[at] ^= 0x01;
        EXPECT_EQ(carried_kind(altered, signature_b64, pubkey_b64), "InvalidSignature") << "byte " << at;
    }
    EXPECT_EQ(carried_kind(package.substr(0, package.size() - 1), signature_b64, pubkey_b64), "InvalidSignature");
}

TEST_P(SignedPackage, AnotherKeyFailsOnItsKeyId) {
    const auto other = updater_test::generate_key_pair(folder.path(), "other");
    const auto other_b64 = updater_test::base64_of(updater_test::read_file(other.public_key));
    EXPECT_EQ(carried_kind(package, signature_b64, other_b64), "KeyIdMismatch");
}

TEST_P(SignedPackage, AlteredTrustedCommentFails) {
    const std::string prefix = "\ntrusted comment: ";
    const auto at = signature_file.find(prefix) + prefix.size();
    const std::string altered = base::concat({signature_file.substr(0, at), "x", signature_file.substr(at)});
    EXPECT_EQ(carried_kind(package, updater_test::base64_of(altered), pubkey_b64), "InvalidGlobalSignature");
}

TEST_P(SignedPackage, SignatureWithAnotherAlgorithmTagFails) {
    // Turning a legacy tag into a prehashed one (or back) must not verify.
    // The second base64 character holds the tag's case: "RW" starts "Ed", "RU" starts "ED".
    std::string decoded = signature_file;
    const auto tag_char = decoded.find('\n') + 2;
    decoded[tag_char] = GetParam() == SignatureForm::Prehashed ? 'W' : 'U';
    EXPECT_EQ(carried_kind(package, updater_test::base64_of(decoded), pubkey_b64), "InvalidSignature");
}

TEST_P(SignedPackage, CrlfLineBreaksAreAccepted) {
    std::string crlf;
    for (const char c : signature_file) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_TRUE(verify_update_signature(bytes_of(package), updater_test::base64_of(crlf), pubkey_b64));
}

INSTANTIATE_TEST_SUITE_P(Forms, SignedPackage, ::testing::Values(SignatureForm::Prehashed, SignatureForm::Legacy),
                         [](const auto& param_info) {
                             return param_info.param == SignatureForm::Prehashed ? "Prehashed" : "Legacy";
                         });

TEST(SignatureOfEmptyPackage, Verifies) {
    updater_test::TempFolder folder;
    const auto keys = updater_test::generate_key_pair(folder.path(), "release");
    const auto file = folder.path() / "empty";
    updater_test::write_file(file, "");
    for (const auto form : {SignatureForm::Prehashed, SignatureForm::Legacy}) {
        const auto sig = updater_test::read_file(updater_test::sign_file(keys, file, form));
        EXPECT_TRUE(verify_update_signature({}, updater_test::base64_of(sig),
                                            updater_test::base64_of(updater_test::read_file(keys.public_key))));
    }
}

// The decoding steps before verification, for both texts; the key goes first.
class SignatureTexts : public SignedPackage {};

TEST_P(SignatureTexts, InvalidBase64IsBase64) {
    for (const std::string bad : {"not base64!", "QR==", "QQ", "QQ==\n", " QQ=="}) {
        const auto key_error = verify_update_signature(bytes_of(package), signature_b64, bad);
        ASSERT_FALSE(key_error);
        EXPECT_EQ(key_error.error().kind(), UpdateErrorKind::Base64) << bad;
        const auto sig_error = verify_update_signature(bytes_of(package), bad, pubkey_b64);
        ASSERT_FALSE(sig_error);
        EXPECT_EQ(sig_error.error().kind(), UpdateErrorKind::Base64) << bad;
    }
}

TEST_P(SignatureTexts, NonUtf8BytesAreSignatureUtf8CarryingTheText) {
    const std::string not_utf8 = updater_test::base64_of("untrusted comment: \xff\xfe\n");
    const auto key_error = verify_update_signature(bytes_of(package), signature_b64, not_utf8);
    ASSERT_FALSE(key_error);
    EXPECT_EQ(key_error.error().kind(), UpdateErrorKind::SignatureUtf8);
    EXPECT_EQ(key_error.error().text_payload(), not_utf8);

    const auto sig_error = verify_update_signature(bytes_of(package), not_utf8, pubkey_b64);
    ASSERT_FALSE(sig_error);
    EXPECT_EQ(sig_error.error().kind(), UpdateErrorKind::SignatureUtf8);
    EXPECT_EQ(sig_error.error().text_payload(), not_utf8);
    EXPECT_NE(sig_error.error().message().find(not_utf8), std::string::npos);
}

TEST_P(SignatureTexts, BrokenKeyIsReportedBeforeBrokenSignature) {
    const std::string not_utf8 = updater_test::base64_of("\xc0\xaf");
    const std::string no_minisign_file = updater_test::base64_of("hello\n");
    struct Case {
        std::string key;
        std::string signature;
        UpdateErrorKind expected;
    };
    for (const auto& c : std::vector<Case>{
             {"@@", not_utf8, UpdateErrorKind::Base64},
             {not_utf8, "@@", UpdateErrorKind::SignatureUtf8},
             {no_minisign_file, "@@", UpdateErrorKind::Minisign},
             {no_minisign_file, not_utf8, UpdateErrorKind::Minisign},
         }) {
        const auto result = verify_update_signature(bytes_of(package), c.signature, c.key);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().kind(), c.expected) << result.error().diagnostic();
        if (c.expected == UpdateErrorKind::SignatureUtf8) {
            EXPECT_EQ(result.error().text_payload(), c.key);
        }
    }
}

TEST_P(SignatureTexts, KeyInPlaceOfSignatureIsMinisign) {
    EXPECT_EQ(carried_kind(package, pubkey_b64, pubkey_b64), "InvalidEncoding");
    EXPECT_EQ(carried_kind(package, signature_b64, signature_b64), "InvalidEncoding");
}

INSTANTIATE_TEST_SUITE_P(Forms, SignatureTexts, ::testing::Values(SignatureForm::Prehashed));

}  // namespace

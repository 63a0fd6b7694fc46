#include "support/url/url.hpp"

#include <gtest/gtest.h>

#include <string>

namespace support::url {
namespace {

struct FailureCase {
    const char* input;
    ValidationError cause;  // the validation error after which the Standard returns failure
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << '"' << c.input << '"'; }

class ParseFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ParseFailureTest, CarriesTheValidationErrorThatCausedIt) {
    const auto parsed = parse_url(GetParam().input);
    ASSERT_FALSE(parsed) << parsed->href();
    EXPECT_EQ(parsed.error().validation_error, GetParam().cause) << parsed.error().message();
}

using V = ValidationError;

INSTANTIATE_TEST_SUITE_P(UrlParsing, ParseFailureTest, ::testing::Values(
    FailureCase{"relative/path", V::MissingSchemeNonRelativeUrl},
    FailureCase{"http://user@/", V::HostMissing},
    FailureCase{"http://:80/", V::HostMissing},
    FailureCase{"http:///", V::HostMissing},
    FailureCase{"http://example.com:65536/", V::PortOutOfRange},
    FailureCase{"http://example.com:8a/", V::PortInvalid}));

INSTANTIATE_TEST_SUITE_P(Hosts, ParseFailureTest, ::testing::Values(
    FailureCase{"foo://ex ample/", V::HostInvalidCodePoint},
    FailureCase{"http://a%25b/", V::DomainInvalidCodePoint},
    FailureCase{"http://\xEF\xBC\x85" "41.com/", V::DomainInvalidCodePoint},
    FailureCase{"http://\xE2\x80\x8B/", V::DomainToAscii},
    FailureCase{"http://%FF/", V::DomainToAscii},
    FailureCase{"http://1.2.3.4.5/", V::Ipv4TooManyParts},
    FailureCase{"http://1.2.3.09/", V::Ipv4NonNumericPart},
    FailureCase{"http://256.1.1.1/", V::Ipv4OutOfRangePart},
    FailureCase{"http://1.2.3.256/", V::Ipv4OutOfRangePart}));

INSTANTIATE_TEST_SUITE_P(Ipv6, ParseFailureTest, ::testing::Values(
    FailureCase{"http://[::1/", V::Ipv6Unclosed},
    FailureCase{"http://[:1]/", V::Ipv6InvalidCompression},
    FailureCase{"http://[1:2:3:4:5:6:7:8:9]/", V::Ipv6TooManyPieces},
    FailureCase{"http://[1::2::3]/", V::Ipv6MultipleCompression},
    FailureCase{"http://[1:2:3:4:5:6:7]/", V::Ipv6TooFewPieces},
    FailureCase{"http://[::1:]/", V::Ipv6InvalidCodePoint},
    FailureCase{"http://[g::]/", V::Ipv6InvalidCodePoint},
    FailureCase{"http://[1:2:3:4:5:6:7:1.2.3.4]/", V::Ipv4InIpv6TooManyPieces},
    FailureCase{"http://[::1.2.3]/", V::Ipv4InIpv6TooFewParts},
    FailureCase{"http://[::1.2.3.256]/", V::Ipv4InIpv6OutOfRangePart},
    FailureCase{"http://[::01.2.3.4]/", V::Ipv4InIpv6InvalidCodePoint},
    FailureCase{"http://[::1.2.3.4x]/", V::Ipv4InIpv6InvalidCodePoint}));

TEST(ParseFailure, AStateOverrideRefusesWithoutAValidationError) {
    Url url = parse_url("http://example.com/").value();
    const auto status = basic_url_parse("1http", nullptr, url, ParserState::SchemeStart);
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().validation_error, std::nullopt);
    EXPECT_EQ(status.error().message(), "refused by the state override");
}

TEST(ParseFailure, TheMessageIsTheStandardsName) {
    EXPECT_EQ(parse_url("http://example.com:65536/").error().message(), "port-out-of-range validation error");
    EXPECT_EQ(parse_url("a").error().message(), "missing-scheme-non-relative-URL validation error");
}

}  // namespace
}  // namespace support::url

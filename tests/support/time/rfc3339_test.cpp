#include "support/time/rfc3339.hpp"
#include "base/concat.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using support::time::format_release_date;
using support::time::parse_rfc3339;
using support::time::Timestamp;

std::string describe(const Timestamp& t) {
    return base::concat({"{", std::to_string(t.unix_seconds), ", ", std::to_string(t.nanoseconds), ", ",
                         std::to_string(t.offset_minutes), "}"});
}

// Each date-time parses to the instant given and is written back as the release date.
TEST(Rfc3339, ParsesAndFormatsAsTheReleaseDate) {
    struct Case {
        const char* text;
        Timestamp expected;
        const char* release_date;
    };
    const Case cases[] = {
        {"1970-01-01T00:00:00Z", {0, 0, 0}, "1970-01-01 00:00:00 +00:00:00"},
        {"1985-04-12T23:20:50.52Z", {482196050, 520000000, 0}, "1985-04-12 23:20:50.52 +00:00:00"},
        {"1996-12-19T16:39:57-08:00", {851042397, 0, -480}, "1996-12-19 16:39:57 -08:00:00"},
        {"1937-01-01T12:00:27.87+00:20", {-1041337173, 870000000, 20}, "1937-01-01 12:00:27.87 +00:20:00"},
        {"2024-05-01T10:20:30.5+02:00", {1714551630, 500000000, 120}, "2024-05-01 10:20:30.5 +02:00:00"},
        {"2024-02-29t12:00:00.000000001z", {1709208000, 1, 0}, "2024-02-29 12:00:00.000000001 +00:00:00"},
        {"2024-02-29 12:00:00+05:45", {1709187300, 0, 345}, "2024-02-29 12:00:00 +05:45:00"},
        {"2000-03-01T00:00:00.100Z", {951868800, 100000000, 0}, "2000-03-01 00:00:00.1 +00:00:00"},
        {"2000-03-01T00:00:00.123456789987Z", {951868800, 123456789, 0}, "2000-03-01 00:00:00.123456789 +00:00:00"},
        {"2000-03-01T00:00:00.0Z", {951868800, 0, 0}, "2000-03-01 00:00:00 +00:00:00"},
        {"2000-03-01T00:00:00-00:00", {951868800, 0, 0}, "2000-03-01 00:00:00 +00:00:00"},
        {"0000-01-01T00:00:00Z", {-62167219200, 0, 0}, "0000-01-01 00:00:00 +00:00:00"},
        {"9999-12-31T23:59:59.999999999-23:59", {253402387139, 999999999, -1439},
         "9999-12-31 23:59:59.999999999 -23:59:00"},
        // Leap seconds: 23:59:60 UTC on the last day of a month, whatever the offset.
        {"1990-12-31T23:59:60Z", {662687999, 1000000000, 0}, "1990-12-31 23:59:60 +00:00:00"},
        {"1990-12-31T15:59:60-08:00", {662687999, 1000000000, -480}, "1990-12-31 15:59:60 -08:00:00"},
        {"2012-06-30T23:59:60.25Z", {1341100799, 1250000000, 0}, "2012-06-30 23:59:60.25 +00:00:00"},
        {"2017-01-01T00:59:60+01:00", {1483228799, 1000000000, 60}, "2017-01-01 00:59:60 +01:00:00"},
    };
    for (const Case& c : cases) {
        const auto parsed = parse_rfc3339(c.text);
        ASSERT_TRUE(parsed.ok()) << c.text << ": " << parsed.error();
        EXPECT_EQ(describe(*parsed), describe(c.expected)) << c.text;
        EXPECT_EQ(format_release_date(*parsed), c.release_date) << c.text;
    }
}

TEST(Rfc3339, RejectsWithAMessageNamingTheFault) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"", "empty date-time text"},
        {"24-05-01T10:20:30Z", "expected 4-digit year at position 0"},
        {"2024/05/01T10:20:30Z", "expected '-' after the year at position 4"},
        {"2024-5-01T10:20:30Z", "expected 2-digit month at position 5"},
        {"2024-13-01T10:20:30Z", "month 13 is out of range (01-12)"},
        {"2024-00-01T10:20:30Z", "month 00 is out of range (01-12)"},
        {"2024-01-00T10:20:30Z", "day 00 is out of range for 2024-01 (01-31)"},
        {"2023-02-29T10:20:30Z", "day 29 is out of range for 2023-02 (01-28)"},
        {"1900-02-29T10:20:30Z", "day 29 is out of range for 1900-02 (01-28)"},
        {"2024-04-31T10:20:30Z", "day 31 is out of range for 2024-04 (01-30)"},
        {"2024-05-01", "expected 'T', 't' or ' ' between date and time at position 10"},
        {"2024-05-01_10:20:30Z", "expected 'T', 't' or ' ' between date and time at position 10"},
        {"2024-05-01T24:00:00Z", "hour 24 is out of range (00-23)"},
        {"2024-05-01T10:60:00Z", "minute 60 is out of range (00-59)"},
        {"2024-05-01T10:20:61Z", "second 61 is out of range (00-60)"},
        {"2024-05-01T10:20Z", "expected ':' after the minute at position 16"},
        {"2024-05-01T10:20:3Z", "expected 2-digit second at position 17"},
        {"2024-05-01T10:20:30", "expected 'Z', 'z' or a +hh:mm or -hh:mm offset at position 19"},
        {"2024-05-01T10:20:30 Z", "expected 'Z', 'z' or a +hh:mm or -hh:mm offset at position 19"},
        {"2024-05-01T10:20:30.Z", "expected digits after '.' at position 20"},
        {"2024-05-01T10:20:30,5Z", "expected 'Z', 'z' or a +hh:mm or -hh:mm offset at position 19"},
        {"2024-05-01T10:20:30+0200", "expected ':' in the offset at position 22"},
        {"2024-05-01T10:20:30+2:00", "expected 2-digit offset hour at position 20"},
        {"2024-05-01T10:20:30+24:00", "offset hour 24 is out of range (00-23)"},
        {"2024-05-01T10:20:30+01:60", "offset minute 60 is out of range (00-59)"},
        {"2024-05-01T10:20:30ZZ", "unexpected text after the offset at position 20"},
        {"2024-05-01T10:20:30+02:00 ", "unexpected text after the offset at position 25"},
        {"2024-06-30T12:59:60Z", "second 60 is allowed only at 23:59:60 UTC on the last day of a month"},
        {"2024-06-29T23:59:60Z", "second 60 is allowed only at 23:59:60 UTC on the last day of a month"},
        {"2024-06-30T23:59:60+01:00", "second 60 is allowed only at 23:59:60 UTC on the last day of a month"},
    };
    for (const Case& c : cases) {
        const auto parsed = parse_rfc3339(c.text);
        ASSERT_FALSE(parsed.ok()) << c.text << " gave " << describe(*parsed);
        EXPECT_EQ(parsed.error(), c.message) << c.text;
    }
}

TEST(Rfc3339, FormatsInstantsOutsideTheParsableRange) {
    struct Case {
        Timestamp timestamp;
        const char* release_date;
    };
    const Case cases[] = {
        {{-1, 0, 0}, "1969-12-31 23:59:59 +00:00:00"},
        {{0, 0, -1}, "1969-12-31 23:59:00 -00:01:00"},
        {{253402300800, 0, 0}, "+10000-01-01 00:00:00 +00:00:00"},
        {{-62167219201, 0, 0}, "-0001-12-31 23:59:59 +00:00:00"},
        {{0, 0, 6000}, "1970-01-05 04:00:00 +100:00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(format_release_date(c.timestamp), c.release_date) << describe(c.timestamp);
    }
}

}  // namespace

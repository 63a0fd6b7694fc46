// RFC 3339 date-times and the text form of a release date.
#pragma once

#include "base/result.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace support::time {

// An instant with the local offset it was written in.
struct Timestamp {
    std::int64_t unix_seconds = 0;   // seconds since 1970-01-01T00:00:00Z, leap seconds not counted
    std::uint32_t nanoseconds = 0;   // below 1e9, or 1e9 and above during a leap second
    std::int32_t offset_minutes = 0; // local time minus UTC

    friend bool operator==(const Timestamp&, const Timestamp&) = default;
};

// full-date ("T" / "t" / " ") full-time: YYYY-MM-DD, hh:mm:ss, an optional fraction of
// any length (digits past the ninth are dropped), then "Z", "z" or ±hh:mm. A leap second
// (second 60) is accepted only at 23:59:60 UTC on the last day of a month; it is held as
// 23:59:59 UTC with 1e9 added to the nanoseconds.
base::Result<Timestamp, std::string> parse_rfc3339(std::string_view text);

// The local date, a space, the local time, a space and the offset:
// "YYYY-MM-DD hh:mm:ss[.fraction] ±hh:mm:ss", e.g. "2024-05-01 10:20:30.5 +02:00:00".
// The fraction appears only when non-zero, without trailing zeros; a leap second shows as
// second 60; the offset sign is "+" for UTC; years outside 0000-9999 carry a sign.
std::string format_release_date(const Timestamp& timestamp);

}  // namespace support::time

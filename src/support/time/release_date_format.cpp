// The release date's text form: "YYYY-MM-DD hh:mm:ss[.fraction] ±hh:mm:ss".
#include "support/time/civil_date.hpp"
#include "support/time/rfc3339.hpp"

namespace support::time {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::uint32_t kNanosPerSecond = 1'000'000'000;

void append_padded(std::string& out, std::uint64_t value, int width) {
    char digits[20];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int i = count; i < width; ++i) out += '0';
    while (count > 0) out += digits[--count];
}

void append_year(std::string& out, std::int64_t year) {
    if (year < 0 || year > 9999) out += year < 0 ? '-' : '+';
    const std::uint64_t magnitude = year < 0 ? 0 - static_cast<std::uint64_t>(year) : static_cast<std::uint64_t>(year);
    append_padded(out, magnitude, 4);
}

// Nanoseconds without trailing zeros, after a point; nothing when zero.
void append_fraction(std::string& out, std::uint32_t nanoseconds) {
    if (nanoseconds == 0) return;
    int width = 9;
    while (nanoseconds % 10 == 0) {
        nanoseconds /= 10;
        --width;
    }
    out += '.';
    append_padded(out, nanoseconds, width);
}

}  // namespace

std::string format_release_date(const Timestamp& timestamp) {
    // Split into UTC day and time of day first, so adding the offset cannot overflow.
    std::int64_t days = floor_div(timestamp.unix_seconds, kSecondsPerDay);
    std::int64_t time_of_day = timestamp.unix_seconds - days * kSecondsPerDay + std::int64_t{timestamp.offset_minutes} * 60;
    const std::int64_t carry = floor_div(time_of_day, kSecondsPerDay);
    days += carry;
    time_of_day -= carry * kSecondsPerDay;

    const bool leap_second = timestamp.nanoseconds >= kNanosPerSecond;
    const CivilDate date = civil_from_days(days);
    const auto offset = static_cast<std::uint64_t>(timestamp.offset_minutes < 0 ? -std::int64_t{timestamp.offset_minutes}
                                                                                : timestamp.offset_minutes);

    std::string out;
    out.reserve(40);
    append_year(out, date.year);
    out += '-';
    append_padded(out, static_cast<std::uint64_t>(date.month), 2);
    out += '-';
    append_padded(out, static_cast<std::uint64_t>(date.day), 2);
    out += ' ';
    append_padded(out, static_cast<std::uint64_t>(time_of_day / 3600), 2);
    out += ':';
    append_padded(out, static_cast<std::uint64_t>(time_of_day / 60 % 60), 2);
    out += ':';
    append_padded(out, static_cast<std::uint64_t>(time_of_day % 60 + (leap_second ? 1 : 0)), 2);
    append_fraction(out, leap_second ? timestamp.nanoseconds - kNanosPerSecond : timestamp.nanoseconds);
    out += timestamp.offset_minutes < 0 ? " -" : " +";
    append_padded(out, offset / 60, 2);
    out += ':';
    append_padded(out, offset % 60, 2);
    out += ":00";
    return out;
}

}  // namespace support::time

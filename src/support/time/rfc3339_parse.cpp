// RFC 3339 date-time parser (section 5.6 grammar, section 5.7 ranges).
#include "support/time/civil_date.hpp"
#include "support/time/rfc3339.hpp"
#include "base/concat.hpp"

namespace support::time {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::uint32_t kNanosPerSecond = 1'000'000'000;

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    base::Result<Timestamp, std::string> run() {
        if (text_.empty()) return base::err(std::string("empty date-time text"));
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
        if (!digits(4, "year", year) || !separator('-', "after the year") ||
            !digits(2, "month", month) || !in_range(month, 1, 12, "month") || !separator('-', "after the month") ||
            !digits(2, "day", day) || !day_in_month(year, month, day) || !date_time_separator() ||
            !digits(2, "hour", hour) || !in_range(hour, 0, 23, "hour") || !separator(':', "after the hour") ||
            !digits(2, "minute", minute) || !in_range(minute, 0, 59, "minute") || !separator(':', "after the minute") ||
            !digits(2, "second", second) || !in_range(second, 0, 60, "second")) {
            return fail();
        }
        std::uint32_t nanoseconds = 0;
        std::int32_t offset_minutes = 0;
        if (!fraction(nanoseconds) || !offset(offset_minutes)) return fail();
        if (pos_ != text_.size()) return base::err("unexpected text after the offset at position " + std::to_string(pos_));

        const std::int64_t local = days_from_civil({year, month, day}) * kSecondsPerDay + hour * 3600 + minute * 60 +
                                   (second == 60 ? 59 : second);
        Timestamp timestamp{local - std::int64_t{offset_minutes} * 60, nanoseconds, offset_minutes};
        if (second == 60) {
            if (!is_month_end_leap_second(timestamp.unix_seconds)) {
                return base::err(std::string("second 60 is allowed only at 23:59:60 UTC on the last day of a month"));
            }
            timestamp.nanoseconds += kNanosPerSecond;
        }
        return timestamp;
    }

private:
    static bool is_month_end_leap_second(std::int64_t unix_seconds) {
        const std::int64_t days = floor_div(unix_seconds, kSecondsPerDay);
        if (unix_seconds - days * kSecondsPerDay != kSecondsPerDay - 1) return false;
        const CivilDate date = civil_from_days(days);
        return date.day == days_in_month(date.year, date.month);
    }

    bool is_digit_at(std::size_t i) const { return i < text_.size() && text_[i] >= '0' && text_[i] <= '9'; }

    bool digits(int count, const char* field, int& out) {
        int value = 0;
        for (int i = 0; i < count; ++i) {
            if (!is_digit_at(pos_ + i)) {
                return set_error("expected " + std::to_string(count) + "-digit " + field + " at position " +
                                 std::to_string(pos_));
            }
            value = value * 10 + (text_[pos_ + i] - '0');
        }
        pos_ += count;
        out = value;
        return true;
    }

    bool in_range(int value, int low, int high, const char* field) {
        if (value >= low && value <= high) return true;
        return set_error(std::string(field) + " " + two_digits(value) + " is out of range (" + two_digits(low) + "-" +
                         two_digits(high) + ")");
    }

    bool day_in_month(int year, int month, int day) {
        const int last = days_in_month(year, month);
        if (day >= 1 && day <= last) return true;
        return set_error("day " + two_digits(day) + " is out of range for " + std::to_string(year) + "-" +
                         two_digits(month) + " (01-" + two_digits(last) + ")");
    }

    bool separator(char expected, const char* where) {
        if (pos_ < text_.size() && text_[pos_] == expected) {
            ++pos_;
            return true;
        }
        return set_error(std::string("expected '") + expected + "' " + where + " at position " + std::to_string(pos_));
    }

    bool date_time_separator() {
        if (pos_ < text_.size() && (text_[pos_] == 'T' || text_[pos_] == 't' || text_[pos_] == ' ')) {
            ++pos_;
            return true;
        }
        return set_error("expected 'T', 't' or ' ' between date and time at position " + std::to_string(pos_));
    }

    bool fraction(std::uint32_t& nanoseconds) {
        if (pos_ >= text_.size() || text_[pos_] != '.') return true;
        ++pos_;
        if (!is_digit_at(pos_)) return set_error("expected digits after '.' at position " + std::to_string(pos_));
        std::uint32_t scale = kNanosPerSecond;
        for (; is_digit_at(pos_); ++pos_) {
            scale /= 10;
            nanoseconds += static_cast<std::uint32_t>(text_[pos_] - '0') * scale;
        }
        return true;
    }

    bool offset(std::int32_t& minutes) {
        if (pos_ < text_.size() && (text_[pos_] == 'Z' || text_[pos_] == 'z')) {
            ++pos_;
            return true;
        }
        if (pos_ >= text_.size() || (text_[pos_] != '+' && text_[pos_] != '-')) {
            return set_error("expected 'Z', 'z' or a +hh:mm or -hh:mm offset at position " + std::to_string(pos_));
        }
        const bool negative = text_[pos_++] == '-';
        int hours = 0, mins = 0;
        if (!digits(2, "offset hour", hours) || !in_range(hours, 0, 23, "offset hour") ||
            !separator(':', "in the offset") || !digits(2, "offset minute", mins) ||
            !in_range(mins, 0, 59, "offset minute")) {
            return false;
        }
        minutes = (negative ? -1 : 1) * (hours * 60 + mins);
        return true;
    }

    static std::string two_digits(int value) {
        return value >= 0 && value < 10 ? base::concat({"0", std::to_string(value)}) : std::to_string(value);
    }

    bool set_error(std::string message) {
        error_ = std::move(message);
        return false;
    }
    base::Err<std::string> fail() { return base::err(std::move(error_)); }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::string error_;
};

}  // namespace

base::Result<Timestamp, std::string> parse_rfc3339(std::string_view text) { return Parser(text).run(); }

}  // namespace support::time

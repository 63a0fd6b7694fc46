// UTS #46 § 5 IDNA Mapping Table: a code point's status and mapping, from the tables that
// the build generates out of Unicode's IdnaMappingTable.txt.
#pragma once

#include <cstdint>
#include <string_view>

namespace support::url::detail {

enum class IdnaStatus : std::uint8_t { Valid, Ignored, Mapped, Deviation, Disallowed };

struct IdnaRange {
    char32_t first;
    char32_t last;
    IdnaStatus status;
    std::uint32_t mapping_offset;
    std::uint8_t mapping_length;
};

struct IdnaMapping {
    IdnaStatus status;
    std::u32string_view mapping;  // set for Mapped only
};

IdnaMapping idna_mapping(char32_t code_point);

// The Unicode version of the table, e.g. "16.0.0".
std::string_view idna_table_version();

}  // namespace support::url::detail

#include "support/url/idna_mapping.hpp"

#include <algorithm>
#include <iterator>

namespace support::url::detail {
namespace {

#include "support/url/idna_mapping_table.inc"

}  // namespace

IdnaMapping idna_mapping(char32_t code_point) {
    if (code_point > 0x10FFFF) return {IdnaStatus::Disallowed, {}};
    // The ranges cover every code point in order: the last range that starts at or
    // before the code point holds it.
    const auto* range = std::upper_bound(std::begin(kIdnaRanges), std::end(kIdnaRanges), code_point,
                                         [](char32_t c, const IdnaRange& r) { return c < r.first; });
    --range;
    if (range->status != IdnaStatus::Mapped) return {range->status, {}};
    return {range->status, std::u32string_view(kIdnaMappings + range->mapping_offset, range->mapping_length)};
}

std::string_view idna_table_version() { return kIdnaTableVersion; }

}  // namespace support::url::detail

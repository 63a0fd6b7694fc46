// UTS #46 ToASCII (§ 4.2) with CheckBidi, CheckJoiners and nontransitional processing;
// `be_strict` also turns on CheckHyphens, UseSTD3ASCIIRules and VerifyDnsLength. The
// mapping follows the IDNA Mapping Table the build generates (idna_mapping.hpp);
// normalization and the character properties that the validity criteria read (General
// Category, Bidi_Class, Joining_Type, Canonical_Combining_Class) come from ICU.
#pragma once

#include "support/url/url.hpp"

#include <string>
#include <string_view>

namespace support::url::detail {

// `domain` is UTF-8. Fails when ToASCII records an error.
base::Result<std::string, UrlError> uts46_to_ascii(std::string_view domain, bool be_strict);

}  // namespace support::url::detail

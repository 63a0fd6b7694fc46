// The addresses the shell's open command may pass on: a regular expression (PCRE2, UTF
// mode) that an address must match from its start.
#pragma once

#include "base/result.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace plugins::shell {

// The pattern of the `open` setting `true`: web, mail and phone addresses.
inline constexpr std::string_view kDefaultOpenPattern = R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)";

class OpenPattern {
public:
    // Fails with the compiler's message and the offset of the fault.
    static base::Result<OpenPattern, std::string> compile(std::string_view pattern);

    bool matches(std::string_view address) const;
    const std::string& source() const { return source_; }

private:
    struct Code;
    OpenPattern(std::string source, std::shared_ptr<const Code> code);
    std::string source_;
    std::shared_ptr<const Code> code_;  // read-only once compiled, so shared across threads
};

}  // namespace plugins::shell

#include "plugins/shell/open_pattern.hpp"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace plugins::shell {

struct OpenPattern::Code {
    explicit Code(pcre2_code* compiled) : code(compiled) {}
    Code(const Code&) = delete;
    Code& operator=(const Code&) = delete;
    ~Code() { pcre2_code_free(code); }
    pcre2_code* code;
};

OpenPattern::OpenPattern(std::string source, std::shared_ptr<const Code> code)
    : source_(std::move(source)), code_(std::move(code)) {}

base::Result<OpenPattern, std::string> OpenPattern::compile(std::string_view pattern) {
    int error_code = 0;
    PCRE2_SIZE error_offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), PCRE2_UTF,
                                     &error_code, &error_offset, nullptr);
    if (code == nullptr) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(error_code, message, sizeof message);
        return base::err(std::string(reinterpret_cast<const char*>(message)) + " at offset " +
                            std::to_string(error_offset));
    }
    return OpenPattern(std::string(pattern), std::shared_ptr<const Code>(new Code(code)));
}

bool OpenPattern::matches(std::string_view address) const {
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code_->code, nullptr);
    if (data == nullptr) return false;
    const int rc = pcre2_match(code_->code, reinterpret_cast<PCRE2_SPTR>(address.data()), address.size(), 0, 0, data,
                               nullptr);
    pcre2_match_data_free(data);
    return rc >= 0;
}

}  // namespace plugins::shell

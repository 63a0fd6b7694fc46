#include "support/urlpattern/compiled_regex.hpp"

#include "support/text/utf8.hpp"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace support::urlpattern {

namespace {

// About a few milliseconds of backtracking, and a few MiB of backtracking frames.
constexpr std::uint32_t kMatchLimit = 1'000'000;
constexpr std::uint32_t kDepthLimit = 100'000;
constexpr std::uint32_t kHeapLimitKib = 8 * 1024;

pcre2_code* code_of(void* code) { return static_cast<pcre2_code*>(code); }

pcre2_match_data* data_of(void* data) { return static_cast<pcre2_match_data*>(data); }

// The callout of kRejectEmptyCaptureCallout: the group closed last is the one before it.
int reject_empty_capture(pcre2_callout_block* block, void*) {
    const std::uint32_t group = block->capture_last;
    if (group == 0 || group >= block->capture_top) return 0;
    return block->offset_vector[2 * group] == block->offset_vector[2 * group + 1] ? 1 : 0;
}

pcre2_match_context* create_match_context() {
    pcre2_match_context* context = pcre2_match_context_create(nullptr);
    if (context != nullptr) {
        pcre2_set_match_limit(context, kMatchLimit);
        pcre2_set_depth_limit(context, kDepthLimit);
        pcre2_set_heap_limit(context, kHeapLimitKib);
        pcre2_set_callout(context, reject_empty_capture, nullptr);
    }
    return context;
}

// The limits and the callout, set once and only read afterwards, so every thread's matches
// share it. It lives as long as the process.
pcre2_match_context* match_context() {
    static pcre2_match_context* const context = create_match_context();
    return context;
}

std::string error_text(int code) {
    PCRE2_UCHAR buffer[256];
    if (pcre2_get_error_message(code, buffer, sizeof buffer) < 0) return "error " + std::to_string(code);
    return reinterpret_cast<const char*>(buffer);
}

}  // namespace

void CompiledRegex::CodeDeleter::operator()(void* code) const { pcre2_code_free(code_of(code)); }

void CompiledRegex::MatchDataDeleter::operator()(void* data) const {
    pcre2_match_data_free(static_cast<pcre2_match_data*>(data));
}

base::Result<CompiledRegex, UrlPatternError> CompiledRegex::compile(std::string_view pattern, bool ignore_case) {
    std::uint32_t options = PCRE2_UTF | PCRE2_MATCH_UNSET_BACKREF | PCRE2_NEVER_BACKSLASH_C;
    if (ignore_case) options |= PCRE2_CASELESS;
    int error_code = 0;
    PCRE2_SIZE error_offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &error_code,
                                     &error_offset, nullptr);
    if (code == nullptr) {
        return base::err(UrlPatternError{"invalid regular expression: " + error_text(error_code)});
    }
    // Without JIT support (or memory for it) matching falls back to the interpreter.
    const bool jit = pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) == 0;
    return CompiledRegex(code, jit);
}

CompiledRegex::MatchData CompiledRegex::run(std::string_view subject, std::uint32_t pairs) const {
    // PCRE2 requires well-formed UTF-8; checking it here lets the JIT skip its own check.
    if (!text::is_valid_utf8(subject)) return nullptr;
    pcre2_match_context* context = match_context();
    MatchData data(pcre2_match_data_create(pairs, nullptr));
    if (data == nullptr || context == nullptr) return nullptr;
    const auto* text = reinterpret_cast<PCRE2_SPTR>(subject.data());
    pcre2_code* code = code_of(code_.get());
    int result = PCRE2_ERROR_JIT_STACKLIMIT;
    if (jit_) result = pcre2_jit_match(code, text, subject.size(), 0, 0, data_of(data.get()), context);
    // Only when the JIT's fixed stack runs out does the interpreter, which keeps its frames
    // on the heap, try again.
    if (result == PCRE2_ERROR_JIT_STACKLIMIT) {
        result = pcre2_match(code, text, subject.size(), 0, PCRE2_NO_JIT | PCRE2_NO_UTF_CHECK, data_of(data.get()), context);
    }
    if (result < 0) return nullptr;
    return data;
}

bool CompiledRegex::matches(std::string_view subject) const { return run(subject, 1) != nullptr; }

std::optional<std::vector<std::optional<std::string>>> CompiledRegex::capture(std::string_view subject,
                                                                             std::size_t group_count) const {
    const MatchData data = run(subject, static_cast<std::uint32_t>(group_count + 1));
    if (data == nullptr) return std::nullopt;
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data_of(data.get()));
    std::vector<std::optional<std::string>> groups;
    groups.reserve(group_count);
    for (std::size_t group = 1; group <= group_count; ++group) {
        const PCRE2_SIZE start = ovector[2 * group];
        const PCRE2_SIZE end = ovector[2 * group + 1];
        if (start == PCRE2_UNSET) {
            groups.emplace_back(std::nullopt);
        } else {
            groups.emplace_back(std::string(subject.substr(start, end - start)));
        }
    }
    return groups;
}

}  // namespace support::urlpattern

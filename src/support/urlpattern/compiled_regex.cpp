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

// The callout of kRejectEmptyCaptureCallout: the group closed last is the one before it.
int reject_empty_capture(pcre2_callout_block* block, void*) {
    const std::uint32_t group = block->capture_last;
    if (group == 0 || group >= block->capture_top) return 0;
    return block->offset_vector[2 * group] == block->offset_vector[2 * group + 1] ? 1 : 0;
}

// Per-thread match data, grown on demand and kept for the thread's next match, and the
// match context that carries the limits.
class MatchScratch {
public:
    MatchScratch() {
        context_ = pcre2_match_context_create(nullptr);
        if (context_ != nullptr) {
            pcre2_set_match_limit(context_, kMatchLimit);
            pcre2_set_depth_limit(context_, kDepthLimit);
            pcre2_set_heap_limit(context_, kHeapLimitKib);
            pcre2_set_callout(context_, reject_empty_capture, nullptr);
        }
    }
    ~MatchScratch() {
        pcre2_match_data_free(data_);
        pcre2_match_context_free(context_);
    }
    MatchScratch(const MatchScratch&) = delete;
    MatchScratch& operator=(const MatchScratch&) = delete;

    pcre2_match_context* context() const { return context_; }

    pcre2_match_data* data(std::uint32_t pairs) {
        if (data_ == nullptr || pcre2_get_ovector_count(data_) < pairs) {
            pcre2_match_data_free(data_);
            data_ = pcre2_match_data_create(pairs, nullptr);
        }
        return data_;
    }

    pcre2_match_data* current() const { return data_; }

private:
    pcre2_match_context* context_ = nullptr;
    pcre2_match_data* data_ = nullptr;
};

// Pending: with Debian's mingw-w64 (GCC 12, static runtime) a thread_local with a destructor
// can crash as its thread ends (the destructor's record is freed before it runs), which the
// Windows build's UrlPatternThreads test shows under Wine now and then.
MatchScratch& scratch() {
    thread_local MatchScratch instance;
    return instance;
}

std::string error_text(int code) {
    PCRE2_UCHAR buffer[256];
    if (pcre2_get_error_message(code, buffer, sizeof buffer) < 0) return "error " + std::to_string(code);
    return reinterpret_cast<const char*>(buffer);
}

}  // namespace

void CompiledRegex::CodeDeleter::operator()(void* code) const { pcre2_code_free(code_of(code)); }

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

int CompiledRegex::run(std::string_view subject, std::uint32_t pairs) const {
    // PCRE2 requires well-formed UTF-8; checking it here lets the JIT skip its own check.
    if (!text::is_valid_utf8(subject)) return PCRE2_ERROR_NOMATCH;
    MatchScratch& thread_scratch = scratch();
    pcre2_match_data* data = thread_scratch.data(pairs);
    if (data == nullptr || thread_scratch.context() == nullptr) return PCRE2_ERROR_NOMEMORY;
    const auto* text = reinterpret_cast<PCRE2_SPTR>(subject.data());
    pcre2_code* code = code_of(code_.get());
    if (jit_) {
        const int result = pcre2_jit_match(code, text, subject.size(), 0, 0, data, thread_scratch.context());
        // Only when the JIT's fixed stack runs out does the interpreter, which keeps its
        // frames on the heap, try again.
        if (result != PCRE2_ERROR_JIT_STACKLIMIT) return result;
    }
    return pcre2_match(code, text, subject.size(), 0, PCRE2_NO_JIT | PCRE2_NO_UTF_CHECK, data, thread_scratch.context());
}

bool CompiledRegex::matches(std::string_view subject) const { return run(subject, 1) >= 0; }

std::optional<std::vector<std::optional<std::string>>> CompiledRegex::capture(std::string_view subject,
                                                                             std::size_t group_count) const {
    const auto pairs = static_cast<std::uint32_t>(group_count + 1);
    if (run(subject, pairs) < 0) return std::nullopt;
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(scratch().current());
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

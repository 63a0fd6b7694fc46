// URL Standard § 4.4 URL parsing: the basic URL parser's state machine, on UTF-8 bytes.
// Every state that looks at a code point only distinguishes ASCII ones, and
// percent-encoding a non-ASCII code point is percent-encoding its UTF-8 bytes, so a
// pointer into the bytes stands for one into the code points. Validation errors that do
// not end parsing are not recorded (see validation_error.hpp).
#include "support/url/code_points.hpp"
#include "support/url/path_segments.hpp"
#include "support/url/url.hpp"
#include "support/text/utf8.hpp"

#include <cstddef>
#include <utility>

namespace support::url {
namespace {

constexpr int kEof = -1;

// Basic URL parser steps 1-3: the input as a scalar value string (UTF-8 decode without
// BOM), without leading and trailing C0 control or space when no url is given (`trim`)
// and without ASCII tab or newline. Allocates only when a byte has to change or go.
std::string_view prepare_input(std::string_view raw, bool trim, std::string& storage) {
    std::string_view input = text::as_scalar_values(raw, storage);
    if (trim) {
        while (!input.empty() && detail::is_c0_control_or_space(static_cast<unsigned char>(input.front()))) {
            input.remove_prefix(1);
        }
        while (!input.empty() && detail::is_c0_control_or_space(static_cast<unsigned char>(input.back()))) {
            input.remove_suffix(1);
        }
    }
    const auto npos = std::string_view::npos;
    if (input.find('\t') == npos && input.find('\n') == npos && input.find('\r') == npos) return input;
    std::string cleaned;
    cleaned.reserve(input.size());
    for (const char c : input) {
        if (!detail::is_ascii_tab_or_newline(c)) cleaned += c;
    }
    storage = std::move(cleaned);
    return storage;
}

class BasicUrlParser {
public:
    BasicUrlParser(std::string_view input, const Url* base, Url& url, ParserState state_override)
        : input_(input),
          size_(static_cast<std::ptrdiff_t>(input.size())),
          base_(base),
          url_(url),
          state_override_(state_override),
          state_(state_override == ParserState::None ? ParserState::SchemeStart : state_override) {
        update_special();
    }

    base::Status<UrlError> run() {
        for (;;) {
            const Step step = dispatch();
            if (step == Step::Return) return base::ok();
            if (step == Step::Failure) return base::err(error_);
            if (pointer_ >= size_) return base::ok();
            ++pointer_;
        }
    }

private:
    enum class Step { Continue, Return, Failure };

    bool has_override() const { return state_override_ != ParserState::None; }
    int c() const { return pointer_ < size_ ? static_cast<unsigned char>(input_[pointer_]) : kEof; }
    bool remaining_starts_with(char ch) const { return pointer_ + 1 < size_ && input_[pointer_ + 1] == ch; }
    std::string_view rest() const { return input_.substr(static_cast<std::size_t>(pointer_)); }
    void update_special() { special_ = is_special_scheme(url_.scheme); }

    // "<name> validation error, return failure".
    Step fail(ValidationError error) {
        error_ = url_error(error);
        return Step::Failure;
    }
    // "return failure" of a state override, which names no validation error.
    Step refuse() {
        error_ = UrlError{};
        return Step::Failure;
    }

    // The authority, host and file host states only append the current code point to the
    // buffer, so it is always the input range that ends at the pointer.
    void append_to_span() {
        if (!span_open_) {
            span_start_ = pointer_;
            span_open_ = true;
        }
        span_end_ = pointer_ + 1;
    }
    // Appends the bytes after the pointer up to the next one that `stops`: the states
    // would append each of them in turn.
    template <class Stop>
    void append_run_to_span(Stop stops) {
        while (pointer_ + 1 < size_ && !stops(input_[pointer_ + 1])) ++pointer_;
        span_end_ = pointer_ + 1;
    }
    std::string_view span() const {
        if (!span_open_) return {};
        return input_.substr(static_cast<std::size_t>(span_start_), static_cast<std::size_t>(span_end_ - span_start_));
    }
    void clear_span() { span_open_ = false; }

    void start_query() {
        url_.query.emplace();
        state_ = ParserState::Query;
    }
    void start_fragment() {
        url_.fragment.emplace();
        state_ = ParserState::Fragment;
    }

    // Moves the pointer to the last byte before the next one that `stops` (or the end),
    // returning the bytes passed over, starting at the pointer.
    template <class Stop>
    std::string_view take_until(Stop stops) {
        const std::size_t start = static_cast<std::size_t>(pointer_);
        std::size_t end = start;
        while (end < input_.size() && !stops(input_[end])) ++end;
        pointer_ = static_cast<std::ptrdiff_t>(end) - 1;
        return input_.substr(start, end - start);
    }
    std::string_view take_rest() {
        return take_until([](char) { return false; });
    }

    Step dispatch() {
        switch (state_) {
            case ParserState::SchemeStart: return scheme_start_state();
            case ParserState::Scheme: return scheme_state();
            case ParserState::NoScheme: return no_scheme_state();
            case ParserState::SpecialRelativeOrAuthority: return special_relative_or_authority_state();
            case ParserState::PathOrAuthority: return path_or_authority_state();
            case ParserState::Relative: return relative_state();
            case ParserState::RelativeSlash: return relative_slash_state();
            case ParserState::SpecialAuthoritySlashes: return special_authority_slashes_state();
            case ParserState::SpecialAuthorityIgnoreSlashes: return special_authority_ignore_slashes_state();
            case ParserState::Authority: return authority_state();
            case ParserState::Host:
            case ParserState::Hostname: return host_state();
            case ParserState::Port: return port_state();
            case ParserState::File: return file_state();
            case ParserState::FileSlash: return file_slash_state();
            case ParserState::FileHost: return file_host_state();
            case ParserState::PathStart: return path_start_state();
            case ParserState::Path: return path_state();
            case ParserState::OpaquePath: return opaque_path_state();
            case ParserState::Query: return query_state();
            case ParserState::Fragment: return fragment_state();
            case ParserState::None: break;
        }
        return refuse();
    }

    // scheme start state
    Step scheme_start_state() {
        // 1. If c is an ASCII alpha, append c, lowercased, to buffer, and set state to scheme state.
        if (detail::is_ascii_alpha(c())) {
            buffer_ += detail::ascii_lowercase(static_cast<char>(c()));
            state_ = ParserState::Scheme;
        } else if (!has_override()) {
            // 2. Otherwise, if state override is not given, set state to no scheme state
            //    and decrease pointer by 1.
            state_ = ParserState::NoScheme;
            --pointer_;
        } else {
            // 3. Otherwise, return failure.
            return refuse();
        }
        return Step::Continue;
    }

    // scheme state
    Step scheme_state() {
        const int ch = c();
        // 1. If c is an ASCII alphanumeric, U+002B (+), U+002D (-), or U+002E (.), append
        //    c, lowercased, to buffer.
        if (detail::is_ascii_alphanumeric(ch) || ch == '+' || ch == '-' || ch == '.') {
            buffer_ += detail::ascii_lowercase(static_cast<char>(ch));
            return Step::Continue;
        }
        // 2. Otherwise, if c is U+003A (:), then:
        if (ch == ':') {
            // 2.1. With a state override, a change between special and non-special, to
            //      "file" with credentials or a port, or from "file" with an empty host
            //      leaves url as it is.
            if (has_override()) {
                const bool buffer_special = is_special_scheme(buffer_);
                if (special_ != buffer_special) return Step::Return;
                if ((url_.includes_credentials() || url_.port) && buffer_ == "file") return Step::Return;
                if (url_.scheme == "file" && url_.host && std::holds_alternative<EmptyHost>(*url_.host)) {
                    return Step::Return;
                }
            }
            // 2.2. Set url's scheme to buffer.
            url_.scheme = std::move(buffer_);
            buffer_.clear();
            update_special();
            // 2.3. If state override is given: drop the scheme's default port, then return.
            if (has_override()) {
                if (url_.port && url_.port == default_port(url_.scheme)) url_.port.reset();
                return Step::Return;
            }
            // 2.4.-2.9. Choose the next state: file, special relative or authority, special
            //          authority slashes, path or authority, or opaque path.
            if (url_.scheme == "file") {
                state_ = ParserState::File;
            } else if (special_ && base_ != nullptr && base_->scheme == url_.scheme) {
                state_ = ParserState::SpecialRelativeOrAuthority;
            } else if (special_) {
                state_ = ParserState::SpecialAuthoritySlashes;
            } else if (remaining_starts_with('/')) {
                state_ = ParserState::PathOrAuthority;
                ++pointer_;
            } else {
                url_.has_opaque_path = true;
                url_.opaque_path.clear();
                state_ = ParserState::OpaquePath;
            }
            return Step::Continue;
        }
        // 3. Otherwise, if state override is not given, set buffer to the empty string,
        //    state to no scheme state, and start over (from the first code point in input).
        if (!has_override()) {
            buffer_.clear();
            state_ = ParserState::NoScheme;
            pointer_ = -1;
            return Step::Continue;
        }
        // 4. Otherwise, return failure.
        return refuse();
    }

    // no scheme state
    Step no_scheme_state() {
        // 1. If base is null, or base has an opaque path and c is not U+0023 (#),
        //    missing-scheme-non-relative-URL validation error, return failure.
        if (base_ == nullptr || (base_->has_opaque_path && c() != '#')) {
            return fail(ValidationError::MissingSchemeNonRelativeUrl);
        }
        // 2. Otherwise, if base has an opaque path and c is U+0023 (#): copy base's scheme,
        //    path and query, set url's fragment to the empty string and state to fragment state.
        if (base_->has_opaque_path) {
            url_.scheme = base_->scheme;
            update_special();
            url_.has_opaque_path = true;
            url_.opaque_path = base_->opaque_path;
            url_.query = base_->query;
            start_fragment();
        } else if (base_->scheme != "file") {
            // 3. Otherwise, if base's scheme is not "file", set state to relative state and
            //    decrease pointer by 1.
            state_ = ParserState::Relative;
            --pointer_;
        } else {
            // 4. Otherwise, set state to file state and decrease pointer by 1.
            state_ = ParserState::File;
            --pointer_;
        }
        return Step::Continue;
    }

    // special relative or authority state
    Step special_relative_or_authority_state() {
        if (c() == '/' && remaining_starts_with('/')) {
            state_ = ParserState::SpecialAuthorityIgnoreSlashes;
            ++pointer_;
        } else {
            state_ = ParserState::Relative;
            --pointer_;
        }
        return Step::Continue;
    }

    // path or authority state
    Step path_or_authority_state() {
        if (c() == '/') {
            state_ = ParserState::Authority;
        } else {
            state_ = ParserState::Path;
            --pointer_;
        }
        return Step::Continue;
    }

    void copy_authority_from_base() {
        url_.username = base_->username;
        url_.password = base_->password;
        url_.host = base_->host;
        url_.port = base_->port;
    }

    // relative state
    Step relative_state() {
        // 1. Assert: base's scheme is not "file"; only a state override reaches this state
        //    without a base.
        if (base_ == nullptr) return refuse();
        // 2. Set url's scheme to base's scheme.
        url_.scheme = base_->scheme;
        update_special();
        const int ch = c();
        // 3. If c is U+002F (/), then set state to relative slash state (also on U+005C (\)
        //    when url is special).
        if (ch == '/' || (special_ && ch == '\\')) {
            state_ = ParserState::RelativeSlash;
            return Step::Continue;
        }
        // 5. Otherwise: copy base's credentials, host, port, path and query; then a query,
        //    a fragment, or (for any other code point) the path with its last segment
        //    shortened.
        copy_authority_from_base();
        url_.path = base_->path;
        url_.query = base_->query;
        if (ch == '?') {
            start_query();
        } else if (ch == '#') {
            start_fragment();
        } else if (ch != kEof) {
            url_.query.reset();
            detail::shorten_path(url_);
            state_ = ParserState::Path;
            --pointer_;
        }
        return Step::Continue;
    }

    // relative slash state
    Step relative_slash_state() {
        if (base_ == nullptr) return refuse();
        const int ch = c();
        if (special_ && (ch == '/' || ch == '\\')) {
            state_ = ParserState::SpecialAuthorityIgnoreSlashes;
        } else if (ch == '/') {
            state_ = ParserState::Authority;
        } else {
            copy_authority_from_base();
            state_ = ParserState::Path;
            --pointer_;
        }
        return Step::Continue;
    }

    // special authority slashes state
    Step special_authority_slashes_state() {
        if (c() == '/' && remaining_starts_with('/')) {
            ++pointer_;
        } else {
            --pointer_;
        }
        state_ = ParserState::SpecialAuthorityIgnoreSlashes;
        return Step::Continue;
    }

    // special authority ignore slashes state
    Step special_authority_ignore_slashes_state() {
        if (c() != '/' && c() != '\\') {
            state_ = ParserState::Authority;
            --pointer_;
        }
        return Step::Continue;
    }

    bool ends_authority(int ch) const {
        return ch == kEof || ch == '/' || ch == '?' || ch == '#' || (special_ && ch == '\\');
    }

    // authority state; the buffer is the span of input before the pointer.
    Step authority_state() {
        const int ch = c();
        // 1. If c is U+0040 (@): percent-encode the buffer into url's username, and after
        //    the first U+003A (:) into its password, with the userinfo percent-encode set;
        //    an earlier U+0040 (@) is kept as "%40". Then set buffer to the empty string.
        if (ch == '@') {
            std::string_view credentials = span();
            if (!password_token_seen_) {
                if (at_sign_seen_) url_.username += "%40";
                const std::size_t colon = credentials.find(':');
                percent_encode_append(url_.username, credentials.substr(0, colon), EncodeSet::Userinfo);
                if (colon != std::string_view::npos) {
                    password_token_seen_ = true;
                    credentials.remove_prefix(colon + 1);
                } else {
                    credentials = {};
                }
            } else if (at_sign_seen_) {
                url_.password += "%40";
            }
            if (password_token_seen_) percent_encode_append(url_.password, credentials, EncodeSet::Userinfo);
            at_sign_seen_ = true;
            clear_span();
        } else if (ends_authority(ch)) {
            // 2. Otherwise, if c ends the authority: if atSignSeen is true and buffer is the
            //    empty string, host-missing validation error, return failure; else decrease
            //    pointer by buffer's code point length + 1, set buffer to the empty string,
            //    and set state to host state.
            if (at_sign_seen_ && span().empty()) return fail(ValidationError::HostMissing);
            pointer_ -= static_cast<std::ptrdiff_t>(span().size()) + 1;
            clear_span();
            state_ = ParserState::Host;
        } else {
            // 3. Otherwise, append c to buffer.
            append_to_span();
            append_run_to_span([this](char b) { return b == '@' || ends_authority(static_cast<unsigned char>(b)); });
        }
        return Step::Continue;
    }

    // "Let host be the result of host parsing buffer with url is not special. If host is
    // failure, then return failure. Set url's host to host."
    Step store_host(std::string_view text) {
        auto host = parse_host(text, !special_);
        if (!host) {
            error_ = std::move(host).error();
            return Step::Failure;
        }
        url_.host = std::move(host).value();
        return Step::Continue;
    }

    // host state and hostname state
    Step host_state() {
        const int ch = c();
        // 1. If state override is given and url's scheme is "file", then decrease pointer
        //    by 1 and set state to file host state.
        if (has_override() && url_.scheme == "file") {
            --pointer_;
            state_ = ParserState::FileHost;
        } else if (ch == ':' && !inside_brackets_) {
            // 2. Otherwise, if c is U+003A (:) and insideBrackets is false:
            // 2.1. If buffer is the empty string, host-missing validation error, return failure.
            if (span().empty()) return fail(ValidationError::HostMissing);
            // 2.2. If state override is given and state override is hostname state, then
            //      return failure.
            if (state_override_ == ParserState::Hostname) return refuse();
            // 2.3.-2.6. Host-parse buffer, set buffer to the empty string and state to port state.
            if (store_host(span()) == Step::Failure) return Step::Failure;
            clear_span();
            state_ = ParserState::Port;
        } else if (ends_authority(ch)) {
            // 3. Otherwise, if c ends the authority, decrease pointer by 1, then:
            --pointer_;
            // 3.1. If url is special and buffer is the empty string, host-missing validation
            //      error, return failure.
            if (special_ && span().empty()) return fail(ValidationError::HostMissing);
            // 3.2. Otherwise, if state override is given, buffer is the empty string, and
            //      either url includes credentials or url's port is non-null, return.
            if (has_override() && span().empty() && (url_.includes_credentials() || url_.port)) {
                return Step::Return;
            }
            // 3.3.-3.7. Host-parse buffer, set buffer to the empty string and state to path
            //           start state; with a state override, return.
            if (store_host(span()) == Step::Failure) return Step::Failure;
            clear_span();
            state_ = ParserState::PathStart;
            if (has_override()) return Step::Return;
        } else {
            // 4. Otherwise: U+005B ([) sets insideBrackets to true, U+005D (]) to false;
            //    append c to buffer.
            if (ch == '[') inside_brackets_ = true;
            if (ch == ']') inside_brackets_ = false;
            append_to_span();
            append_run_to_span([this](char b) {
                return b == ':' || b == '[' || b == ']' || ends_authority(static_cast<unsigned char>(b));
            });
        }
        return Step::Continue;
    }

    // port state
    Step port_state() {
        const int ch = c();
        // 1. If c is an ASCII digit, append c to buffer.
        if (detail::is_ascii_digit(ch)) {
            // Saturates just past the largest port; the exact excess does not matter.
            port_ = port_ * 10 + static_cast<std::uint32_t>(ch - '0');
            if (port_ > 65536) port_ = 65536;
            port_digits_seen_ = true;
            return Step::Continue;
        }
        // 2. Otherwise, if c ends the authority, or state override is given:
        if (ends_authority(ch) || has_override()) {
            // 2.1. If buffer is not the empty string: a port greater than 2^16 - 1 is a
            //      port-out-of-range validation error and failure; the scheme's default
            //      port is stored as null; with a state override, return.
            if (port_digits_seen_) {
                if (port_ > 65535) return fail(ValidationError::PortOutOfRange);
                const auto port = static_cast<std::uint16_t>(port_);
                if (port == default_port(url_.scheme)) {
                    url_.port.reset();
                } else {
                    url_.port = port;
                }
                port_ = 0;
                port_digits_seen_ = false;
                if (has_override()) return Step::Return;
            }
            // 2.2. If state override is given, then return failure.
            if (has_override()) return refuse();
            // 2.3. Set state to path start state and decrease pointer by 1.
            state_ = ParserState::PathStart;
            --pointer_;
            return Step::Continue;
        }
        // 3. Otherwise, port-invalid validation error, return failure.
        return fail(ValidationError::PortInvalid);
    }

    // file state
    Step file_state() {
        url_.scheme = "file";
        update_special();
        url_.host = EmptyHost{};
        const int ch = c();
        if (ch == '/' || ch == '\\') {
            state_ = ParserState::FileSlash;
        } else if (base_ != nullptr && base_->scheme == "file") {
            url_.host = base_->host;
            url_.path = base_->path;
            url_.query = base_->query;
            if (ch == '?') {
                start_query();
            } else if (ch == '#') {
                start_fragment();
            } else if (ch != kEof) {
                url_.query.reset();
                if (!detail::starts_with_windows_drive_letter(rest())) {
                    detail::shorten_path(url_);
                } else {
                    url_.path.clear();
                }
                state_ = ParserState::Path;
                --pointer_;
            }
        } else {
            state_ = ParserState::Path;
            --pointer_;
        }
        return Step::Continue;
    }

    // file slash state
    Step file_slash_state() {
        const int ch = c();
        if (ch == '/' || ch == '\\') {
            state_ = ParserState::FileHost;
            return Step::Continue;
        }
        if (base_ != nullptr && base_->scheme == "file") {
            url_.host = base_->host;
            if (!detail::starts_with_windows_drive_letter(rest()) && !base_->path.empty() &&
                detail::is_normalized_windows_drive_letter(base_->path[0])) {
                url_.path.push_back(base_->path[0]);
            }
        }
        state_ = ParserState::Path;
        --pointer_;
        return Step::Continue;
    }

    // file host state
    Step file_host_state() {
        const int ch = c();
        if (!(ch == kEof || ch == '/' || ch == '\\' || ch == '?' || ch == '#')) {
            append_to_span();
            return Step::Continue;
        }
        --pointer_;
        if (!has_override() && detail::is_windows_drive_letter(span())) {
            // The drive letter stays in the buffer and becomes the first path segment.
            buffer_.assign(span());
            clear_span();
            state_ = ParserState::Path;
        } else if (span().empty()) {
            url_.host = EmptyHost{};
            if (has_override()) return Step::Return;
            state_ = ParserState::PathStart;
        } else {
            if (store_host(span()) == Step::Failure) return Step::Failure;
            if (const auto* domain = std::get_if<Domain>(&*url_.host); domain && domain->ascii == "localhost") {
                url_.host = EmptyHost{};
            }
            if (has_override()) return Step::Return;
            clear_span();
            state_ = ParserState::PathStart;
        }
        return Step::Continue;
    }

    // path start state
    Step path_start_state() {
        const int ch = c();
        if (special_) {
            state_ = ParserState::Path;
            if (ch != '/' && ch != '\\') --pointer_;
        } else if (!has_override() && ch == '?') {
            start_query();
        } else if (!has_override() && ch == '#') {
            start_fragment();
        } else if (ch != kEof) {
            state_ = ParserState::Path;
            if (ch != '/') --pointer_;
        } else if (has_override() && !url_.host) {
            url_.path.emplace_back();
        }
        return Step::Continue;
    }

    // path state
    Step path_state() {
        const int ch = c();
        const bool slash = ch == '/' || (special_ && ch == '\\');
        if (ch == kEof || slash || (!has_override() && (ch == '?' || ch == '#'))) {
            if (detail::is_double_dot_segment(buffer_)) {
                detail::shorten_path(url_);
                if (!slash) url_.path.emplace_back();
            } else if (detail::is_single_dot_segment(buffer_)) {
                if (!slash) url_.path.emplace_back();
            } else {
                if (url_.scheme == "file" && url_.path.empty() && detail::is_windows_drive_letter(buffer_)) {
                    buffer_[1] = ':';
                }
                // Most paths have a few segments; growing one by one would reallocate.
                if (url_.path.capacity() == 0) url_.path.reserve(4);
                url_.path.push_back(std::move(buffer_));
            }
            buffer_.clear();
            if (ch == '?') start_query();
            if (ch == '#') start_fragment();
            return Step::Continue;
        }
        const bool override_given = has_override();
        const bool special = special_;
        const auto ends_segment = [override_given, special](char b) {
            return b == '/' || (special && b == '\\') || (!override_given && (b == '?' || b == '#'));
        };
        percent_encode_append(buffer_, take_until(ends_segment), EncodeSet::Path);
        return Step::Continue;
    }

    // opaque path state
    Step opaque_path_state() {
        const int ch = c();
        if (ch == '?') {
            start_query();
        } else if (ch == '#') {
            start_fragment();
        } else if (ch == ' ') {
            // A space before the query or fragment is encoded so that it cannot end the path.
            url_.opaque_path += remaining_starts_with('?') || remaining_starts_with('#') ? "%20" : " ";
        } else if (ch != kEof) {
            const auto ends_run = [](char b) { return b == '?' || b == '#' || b == ' '; };
            percent_encode_append(url_.opaque_path, take_until(ends_run), EncodeSet::C0Control);
        }
        return Step::Continue;
    }

    // query state
    Step query_state() {
        const int ch = c();
        if (ch == kEof || (!has_override() && ch == '#')) {
            if (ch == '#') start_fragment();
            return Step::Continue;
        }
        const std::string_view text = has_override() ? take_rest() : take_until([](char b) { return b == '#'; });
        // A caller's override may start here on a URL without a query.
        if (!url_.query) url_.query.emplace();
        percent_encode_append(*url_.query, text, special_ ? EncodeSet::SpecialQuery : EncodeSet::Query);
        return Step::Continue;
    }

    // fragment state
    Step fragment_state() {
        if (c() == kEof) return Step::Continue;
        if (!url_.fragment) url_.fragment.emplace();
        percent_encode_append(*url_.fragment, take_rest(), EncodeSet::Fragment);
        return Step::Continue;
    }

    std::string_view input_;
    std::ptrdiff_t size_;
    const Url* base_;
    Url& url_;
    ParserState state_override_;
    ParserState state_;
    std::ptrdiff_t pointer_ = 0;
    bool special_ = false;

    std::string buffer_;  // scheme, or the path segment being read
    std::ptrdiff_t span_start_ = 0;
    std::ptrdiff_t span_end_ = 0;
    bool span_open_ = false;
    std::uint32_t port_ = 0;
    bool port_digits_seen_ = false;

    bool at_sign_seen_ = false;
    bool inside_brackets_ = false;
    bool password_token_seen_ = false;

    UrlError error_;
};

// Runs the state machine on `url` as it is.
base::Status<UrlError> run_parser(std::string_view input, const Url* base, Url& url, ParserState state_override) {
    std::string storage;
    const std::string_view prepared = prepare_input(input, state_override == ParserState::None, storage);
    return BasicUrlParser(prepared, base, url, state_override).run();
}

}  // namespace

base::Status<UrlError> basic_url_parse(std::string_view input, const Url* base, Url& url,
                                 ParserState state_override) {
    if (state_override != ParserState::None) return run_parser(input, base, url, state_override);
    // Without an override the parser builds a new URL (`base` may be `url` itself), which
    // replaces `url` on success.
    Url fresh;
    auto status = run_parser(input, base, fresh, ParserState::None);
    if (status) url = std::move(fresh);
    return status;
}

base::Result<Url, UrlError> parse_url(std::string_view input, const Url* base) {
    Url url;
    auto status = run_parser(input, base, url, ParserState::None);
    if (!status) return base::err(std::move(status).error());
    return url;
}

base::Result<Url, UrlError> parse_url(std::string_view input, std::string_view base) {
    auto parsed_base = parse_url(base);
    if (!parsed_base) return parsed_base;
    return parse_url(input, &parsed_base.value());
}

}  // namespace support::url

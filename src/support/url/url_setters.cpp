// The URL API's setters.
#include "support/url/url.hpp"
#include "support/text/utf8.hpp"

namespace support::url {
namespace {

// Setters ignore a value the parser refuses; the URL keeps what the parser left.
void parse_into(Url& url, std::string_view value, ParserState state) {
    (void)basic_url_parse(value, nullptr, url, state);
}

void set_userinfo_part(std::string& part, std::string_view value) {
    std::string storage;
    part.clear();
    percent_encode_append(part, text::as_scalar_values(value, storage), EncodeSet::Userinfo);
}

}  // namespace

bool Url::set_href(std::string_view value) {
    auto parsed = parse_url(value);
    if (!parsed) return false;
    *this = std::move(parsed).value();
    return true;
}

void Url::set_protocol(std::string_view value) {
    std::string input;
    input.reserve(value.size() + 1);
    input.append(value);
    input += ':';
    parse_into(*this, input, ParserState::SchemeStart);
}

void Url::set_username(std::string_view value) {
    if (cannot_have_username_password_port()) return;
    set_userinfo_part(username, value);
}

void Url::set_password(std::string_view value) {
    if (cannot_have_username_password_port()) return;
    set_userinfo_part(password, value);
}

void Url::set_host(std::string_view value) {
    if (has_opaque_path) return;
    parse_into(*this, value, ParserState::Host);
}

void Url::set_hostname(std::string_view value) {
    if (has_opaque_path) return;
    parse_into(*this, value, ParserState::Hostname);
}

void Url::set_port(std::string_view value) {
    if (cannot_have_username_password_port()) return;
    if (value.empty()) {
        port.reset();
        return;
    }
    parse_into(*this, value, ParserState::Port);
}

void Url::set_pathname(std::string_view value) {
    if (has_opaque_path) return;
    path.clear();
    parse_into(*this, value, ParserState::PathStart);
}

void Url::set_search(std::string_view value) {
    if (value.empty()) {
        query.reset();
        return;
    }
    if (value.front() == '?') value.remove_prefix(1);
    query.emplace();
    parse_into(*this, value, ParserState::Query);
}

void Url::set_hash(std::string_view value) {
    if (value.empty()) {
        fragment.reset();
        return;
    }
    if (value.front() == '#') value.remove_prefix(1);
    fragment.emplace();
    parse_into(*this, value, ParserState::Fragment);
}

}  // namespace support::url

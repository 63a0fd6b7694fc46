// URL Pattern Standard, constructor string parsing: "parse a constructor string".
#include "support/urlpattern/constructor_string_parser.hpp"

#include "support/urlpattern/canonicalize.hpp"
#include "support/urlpattern/compiled_component.hpp"
#include "support/urlpattern/init_fields.hpp"
#include "support/urlpattern/tokenizer.hpp"

#include <vector>

namespace support::urlpattern {

namespace {

enum class State { Init, Protocol, Authority, Username, Password, Hostname, Port, Pathname, Search, Hash, Done };

class ConstructorStringParser {
public:
    ConstructorStringParser(std::string_view input, std::vector<Token> tokens) : input_(input), tokens_(std::move(tokens)) {}

    // parse a constructor string, steps 2-3.
    base::Result<UrlPatternInit, UrlPatternError> run(UnnamedPort unnamed_port) {
        // 2. While parser's token index is less than parser's token list size:
        while (token_index_ < tokens_.size()) {
            // 2.1. Set parser's token increment to 1.
            token_increment_ = 1;
            // 2.2. If the token is "end":
            if (tokens_[token_index_].type == TokenType::End) {
                if (state_ == State::Init) {
                    // No protocol terminator was found: a relative pattern.
                    rewind();
                    if (is_hash_prefix()) {
                        change_state(State::Hash, 1);
                    } else if (is_search_prefix()) {
                        change_state(State::Search, 1);
                    } else {
                        change_state(State::Pathname, 0);
                    }
                    token_index_ += token_increment_;
                    continue;
                }
                if (state_ == State::Authority) {
                    // No "@" was found: there is no user name or password.
                    rewind_and_set_state(State::Hostname);
                    token_index_ += token_increment_;
                    continue;
                }
                change_state(State::Done, 0);
                break;
            }
            // 2.3. A group open raises the group depth and is otherwise passed over.
            if (is_group_open()) {
                ++group_depth_;
                token_index_ += token_increment_;
                continue;
            }
            // 2.4. Inside a group only its close counts.
            if (group_depth_ > 0) {
                if (!is_group_close()) {
                    token_index_ += token_increment_;
                    continue;
                }
                --group_depth_;
            }
            // 2.5. Switch on parser's state.
            if (auto status = step(); !status.ok()) return base::err(std::move(status).error());
            // 2.6. Increment parser's token index by parser's token increment.
            token_index_ += token_increment_;
        }
        // 3. If parser's result contains "hostname" and not "port", set it to the empty
        //    string (where the Standard's reading of an unnamed port applies).
        if (result_.hostname && !result_.port && unnamed_port == UnnamedPort::Default) result_.port = std::string();
        return std::move(result_);
    }

private:
    base::Status<UrlPatternError> step() {
        switch (state_) {
            case State::Init:
                if (is_protocol_suffix()) rewind_and_set_state(State::Protocol);
                break;
            case State::Protocol:
                if (is_protocol_suffix()) {
                    if (auto status = compute_protocol_matches_special_scheme(); !status.ok()) return status;
                    State next_state = State::Pathname;
                    std::size_t skip = 1;
                    if (next_is_authority_slashes()) {
                        next_state = State::Authority;
                        skip = 3;
                    } else if (protocol_matches_special_scheme_) {
                        next_state = State::Authority;
                    }
                    change_state(next_state, skip);
                }
                break;
            case State::Authority:
                if (is_identity_terminator()) {
                    rewind_and_set_state(State::Username);
                } else if (is_pathname_start() || is_search_prefix() || is_hash_prefix()) {
                    rewind_and_set_state(State::Hostname);
                }
                break;
            case State::Username:
                if (is_password_prefix()) {
                    change_state(State::Password, 1);
                } else if (is_identity_terminator()) {
                    change_state(State::Hostname, 1);
                }
                break;
            case State::Password:
                if (is_identity_terminator()) change_state(State::Hostname, 1);
                break;
            case State::Hostname:
                if (is_ipv6_open()) {
                    ++hostname_ipv6_bracket_depth_;
                } else if (is_ipv6_close()) {
                    --hostname_ipv6_bracket_depth_;
                } else if (is_port_prefix() && hostname_ipv6_bracket_depth_ == 0) {
                    change_state(State::Port, 1);
                } else if (is_pathname_start()) {
                    change_state(State::Pathname, 0);
                } else if (is_search_prefix()) {
                    change_state(State::Search, 1);
                } else if (is_hash_prefix()) {
                    change_state(State::Hash, 1);
                }
                break;
            case State::Port:
                if (is_pathname_start()) {
                    change_state(State::Pathname, 0);
                } else if (is_search_prefix()) {
                    change_state(State::Search, 1);
                } else if (is_hash_prefix()) {
                    change_state(State::Hash, 1);
                }
                break;
            case State::Pathname:
                if (is_search_prefix()) {
                    change_state(State::Search, 1);
                } else if (is_hash_prefix()) {
                    change_state(State::Hash, 1);
                }
                break;
            case State::Search:
                if (is_hash_prefix()) change_state(State::Hash, 1);
                break;
            case State::Hash:
            case State::Done:
                break;
        }
        return base::ok();
    }

    static std::optional<Component> component_of(State state) {
        switch (state) {
            case State::Protocol: return Component::Protocol;
            case State::Username: return Component::Username;
            case State::Password: return Component::Password;
            case State::Hostname: return Component::Hostname;
            case State::Port: return Component::Port;
            case State::Pathname: return Component::Pathname;
            case State::Search: return Component::Search;
            case State::Hash: return Component::Hash;
            default: return std::nullopt;
        }
    }

    static bool is_one_of(State state, std::initializer_list<State> states) {
        for (const State candidate : states) {
            if (state == candidate) return true;
        }
        return false;
    }

    // change state
    void change_state(State new_state, std::size_t skip) {
        if (const std::optional<Component> component = component_of(state_)) {
            field(result_, *component) = make_component_string();
        }
        if (state_ != State::Init && new_state != State::Done) {
            if (is_one_of(state_, {State::Protocol, State::Authority, State::Username, State::Password}) &&
                is_one_of(new_state, {State::Port, State::Pathname, State::Search, State::Hash}) && !result_.hostname) {
                result_.hostname = std::string();
            }
            if (is_one_of(state_, {State::Protocol, State::Authority, State::Username, State::Password, State::Hostname,
                                   State::Port}) &&
                is_one_of(new_state, {State::Search, State::Hash}) && !result_.pathname) {
                result_.pathname.emplace(protocol_matches_special_scheme_ ? 1 : 0, '/');
            }
            if (is_one_of(state_, {State::Protocol, State::Authority, State::Username, State::Password, State::Hostname,
                                   State::Port, State::Pathname}) &&
                new_state == State::Hash && !result_.search) {
                result_.search = std::string();
            }
        }
        state_ = new_state;
        token_index_ += skip;
        component_start_ = token_index_;
        token_increment_ = 0;
    }

    // rewind
    void rewind() {
        token_index_ = component_start_;
        token_increment_ = 0;
    }

    // rewind and set state
    void rewind_and_set_state(State state) {
        rewind();
        state_ = state;
    }

    // get a safe token
    const Token& safe_token(std::size_t index) const {
        return index < tokens_.size() ? tokens_[index] : tokens_.back();
    }

    // is a non-special pattern char
    bool is_non_special_pattern_char(std::size_t index, std::string_view value) const {
        const Token& token = safe_token(index);
        if (token.value != value) return false;
        return token.type == TokenType::Char || token.type == TokenType::EscapedChar ||
               token.type == TokenType::InvalidChar;
    }

    bool is_protocol_suffix() const { return is_non_special_pattern_char(token_index_, ":"); }
    bool next_is_authority_slashes() const {
        return is_non_special_pattern_char(token_index_ + 1, "/") && is_non_special_pattern_char(token_index_ + 2, "/");
    }
    bool is_identity_terminator() const { return is_non_special_pattern_char(token_index_, "@"); }
    bool is_password_prefix() const { return is_non_special_pattern_char(token_index_, ":"); }
    bool is_port_prefix() const { return is_non_special_pattern_char(token_index_, ":"); }
    bool is_pathname_start() const { return is_non_special_pattern_char(token_index_, "/"); }
    bool is_hash_prefix() const { return is_non_special_pattern_char(token_index_, "#"); }
    bool is_ipv6_open() const { return is_non_special_pattern_char(token_index_, "["); }
    bool is_ipv6_close() const { return is_non_special_pattern_char(token_index_, "]"); }
    bool is_group_open() const { return tokens_[token_index_].type == TokenType::Open; }
    bool is_group_close() const { return tokens_[token_index_].type == TokenType::Close; }

    bool is_search_prefix() const {
        if (is_non_special_pattern_char(token_index_, "?")) return true;
        if (tokens_[token_index_].value != "?") return false;
        if (token_index_ == 0) return true;
        const TokenType previous = safe_token(token_index_ - 1).type;
        return previous != TokenType::Name && previous != TokenType::Regexp && previous != TokenType::Close &&
               previous != TokenType::Asterisk;
    }

    // make a component string
    std::string make_component_string() const {
        const std::size_t start = safe_token(component_start_).index;
        const std::size_t end = tokens_[token_index_].index;
        return std::string(input_.substr(start, end - start));
    }

    // compute protocol matches a special scheme flag
    base::Status<UrlPatternError> compute_protocol_matches_special_scheme() {
        auto protocol = CompiledComponent::compile(make_component_string(), canonicalize_protocol, kDefaultOptions);
        if (!protocol.ok()) return base::err(std::move(protocol).error());
        protocol_matches_special_scheme_ = matches_special_scheme(*protocol);
        return base::ok();
    }

    std::string_view input_;
    std::vector<Token> tokens_;
    UrlPatternInit result_;
    std::size_t component_start_ = 0;
    std::size_t token_index_ = 0;
    std::size_t token_increment_ = 1;
    int group_depth_ = 0;
    int hostname_ipv6_bracket_depth_ = 0;
    bool protocol_matches_special_scheme_ = false;
    State state_ = State::Init;
};

}  // namespace

base::Result<UrlPatternInit, UrlPatternError> parse_constructor_string(std::string_view input, UnnamedPort unnamed_port) {
    auto tokens = tokenize(input, TokenizePolicy::Lenient);
    if (!tokens.ok()) return base::err(std::move(tokens).error());
    return ConstructorStringParser(input, std::move(tokens).value()).run(unnamed_port);
}

}  // namespace support::urlpattern

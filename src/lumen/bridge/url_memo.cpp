#include "lumen/bridge/url_memo.hpp"

namespace lumen {

const support::url::Url* UrlMemo::read(std::string_view text) {
    if (!url_ || text != text_) {
        auto parsed = support::url::parse_url(text);
        if (!parsed) return nullptr;
        text_ = std::string(text);
        url_ = std::move(parsed).value();
    }
    return &*url_;
}

}  // namespace lumen

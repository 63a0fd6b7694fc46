#include "lumen/acl/origin_classifier.hpp"

#include "grant_fixtures.hpp"

#include <array>
#include <string_view>

#include <gtest/gtest.h>

namespace {

using lumen::acl::classify_page_origin;

constexpr std::array<std::string_view, 2> kCustomSchemes = {"lumen", "ipc"};

TEST(ClassifyPageOrigin, OwnOriginsOfTheCustomSchemesAreLocal) {
    const auto classifier = lumen::acl::custom_scheme_classifier(kCustomSchemes);
    struct Case {
        const char* page_url;
        bool local;
    };
    const Case cases[] = {
        {"http://lumen.localhost/", true},
        {"https://lumen.localhost/index.html?x#y", true},
        {"http://lumen.localhost:8080/", true},
        {"HTTP://LUMEN.LOCALHOST/", true},
        {"http://ipc.localhost/cmd", true},
        {"lumen://localhost/", true},
        {"lumen://localhost/assets/app.js", true},
        {"ipc://localhost/greet", true},
        {"http://localhost/", false},
        {"https://app.lumen.localhost/", false},
        {"https://lumen.localhost.evil.example/", false},
        {"lumen://elsewhere/", false},
        {"ftp://lumen.localhost/", false},
        {"https://app.mirelune.com/", false},
        {"about:blank", false},
    };
    for (const Case& c : cases) {
        const support::url::Url page = acl_test::url(c.page_url);
        const auto origin = classify_page_origin(classifier, page);
        EXPECT_EQ(origin.is_local(), c.local) << c.page_url;
        if (!origin.is_local()) {
            EXPECT_EQ(origin.remote_url(), &page) << c.page_url;
        }
    }
}

TEST(ClassifyPageOrigin, AnOwnOriginWithAPortTakesOnlyThatPort) {
    lumen::acl::OriginClassifier classifier;
    classifier.own_origins.push_back({"http", "localhost", 1430});
    EXPECT_TRUE(classify_page_origin(classifier, acl_test::url("http://localhost:1430/")).is_local());
    EXPECT_FALSE(classify_page_origin(classifier, acl_test::url("http://localhost:1431/")).is_local());
    EXPECT_FALSE(classify_page_origin(classifier, acl_test::url("http://localhost/")).is_local());
    EXPECT_FALSE(classify_page_origin(classifier, acl_test::url("https://localhost:1430/")).is_local());
}

}  // namespace

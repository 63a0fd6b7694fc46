#include "lumen/acl/label_pattern.hpp"

#include "support/glob/glob.hpp"

#include <gtest/gtest.h>

namespace {

// Plain labels are compared directly; every pattern must still decide as the glob does.
TEST(LabelPattern, DecidesAsTheGlobDoes) {
    const char* patterns[] = {"main", "Main", "main-2", "a b", "", "*", "m*n", "ma?n", "[mM]ain", "ma\\*in",
                              "m\xC3\xA4in", "!main", "main]"};
    const char* labels[] = {"main", "Main", "mainx", "xmain", "", "m", "ma*in", "main ", "m\xC3\xA4in", "a b",
                            "!main", "main]", "main-2", "ma\xFFn"};
    for (const char* text : patterns) {
        auto label_pattern = lumen::acl::LabelPattern::parse(text);
        auto glob = support::glob::parse_glob_pattern(text);
        ASSERT_EQ(label_pattern.ok(), glob.ok()) << text;
        if (!glob) continue;
        EXPECT_EQ(label_pattern->text(), text);
        for (const char* label : labels) {
            EXPECT_EQ(label_pattern->matches(label), glob->matches(label)) << text << " against " << label;
        }
    }
    EXPECT_TRUE(lumen::acl::LabelPattern::parse("main")->matches("main"));
    EXPECT_FALSE(lumen::acl::LabelPattern::parse("main")->matches("Main"));
}

}  // namespace

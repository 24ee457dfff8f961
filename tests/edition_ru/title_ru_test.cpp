// The Russian edition's start-up title: its own prefix and the first five title lines only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "universe/loading_banner.h"

TEST(RussianEdition, TitleUsesItsPrefixAndNeverTheSixthLine) {
    std::set<std::string> seen;
    std::srand(91);
    for (int i = 0; i < 400; ++i) {
        std::string t = titleText();
        ASSERT_EQ(t.rfind("Tovrels: ", 0), 0u) << t;
        ASSERT_EQ(t.substr(t.size() - 3), "...") << t;
        ASSERT_EQ(t.find("Ulvarine"), std::string::npos);
        seen.insert(t);
    }
    EXPECT_EQ(seen.size(), 5u);
}

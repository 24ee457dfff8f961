// Tests of the Russian edition's compass target names (code page 866; the keys stay the same).
#include <gtest/gtest.h>

#include "units/compass_targets.h"

TEST(CompassTargetsRussian, EditionNamesAreTheRussianOnes) {
    auto w3 = compass_targets_of(3, 0);
    ASSERT_EQ(w3.size(), 3u);
    EXPECT_STREQ(w3[0]->name, "Spobs");
    EXPECT_STREQ(compass_edition_name(*w3[0]), "\x91\xAF\xAE\xA1\xE1");  // "Спобс"
    EXPECT_STREQ(w3[2]->name, "X2T");
    // "Коридор на Трилл"
    EXPECT_STREQ(compass_edition_name(*w3[2]), "\x8A\xAE\xE0\xA8\xA4\xAE\xE0 \xAD\xA0 \x92\xE0\xA8\xAB\xAB");
}

// The Russian edition presets the language flag of the menus, the interface and the data files.
#include <gtest/gtest.h>

#include "game/language_flags.h"

TEST(LanguageFlag, RussianEditionPresetsRussianTexts) { EXPECT_EQ(russianTexts, 1); }

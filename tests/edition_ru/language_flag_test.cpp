// The Russian edition presets the language flag of the menus, the interface and the data files.
#include <gtest/gtest.h>

#include "core/language_flags.h"

TEST(LanguageFlag, RussianEditionPresetsRussianTexts) { EXPECT_EQ(russianTexts, 1); }

#include "world/ai_message.h"
#include "interface/aci_operations.h"
#include "interface/aci_prompt.h"
#include "network/net_connect.h"

// The Russian edition shows the built-in texts in code page 866 without any switch at run time.
TEST(LanguageFlag, RussianEditionShowsTheTaskResultInCodePage866) {
    net_game_on = 0;
    aciPrompt.alloc(16);
    show_tabutask_result(-2);
    aiMessageQueue.quant();
    ASSERT_EQ(aciPrompt.count, 2);
    EXPECT_EQ(aciPrompt.strings[0], "\x92\xA0\xA1\xE3\xE2\xA0\xE1\xAA \xAF\xE0\xAE\xA2\xA0\xAB\xA5\xAD");
    EXPECT_EQ(aciPrompt.strings[1], "\x93\xA4\xA0\xE7\xA0 -2");
    aiMessageQueue.clear();
    aciPrompt.free();
}

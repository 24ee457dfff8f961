// The English edition's own values (the test programs link the English edition switch).
#include <gtest/gtest.h>

#include <string>

#include "core/edition.h"

TEST(EnglishEdition, PresetsAndTheValuesThatDiffer) {
    EXPECT_EQ(gameEdition.russian, 0);
    EXPECT_EQ(std::string(gameEdition.dialogueFile), "diagen_eng.text");
    EXPECT_EQ(gameEdition.lastTrackDuration, 60);
    EXPECT_EQ(gameEdition.finalTrackDuration, 211);
}

#include "core/language_flags.h"

TEST(LanguageFlag, EnglishEditionPresetsEnglishTexts) { EXPECT_EQ(russianTexts, 0); }

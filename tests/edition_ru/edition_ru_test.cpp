// The Russian edition's own values, linked against the Russian edition switch.
#include <gtest/gtest.h>

#include <string>

#include "core/edition.h"

TEST(RussianEdition, PresetsAndTheValuesThatDiffer) {
    EXPECT_EQ(gameEdition.russian, 1);
    EXPECT_EQ(std::string(gameEdition.dialogueFile), "diagen.text");
    EXPECT_EQ(gameEdition.lastTrackDuration, 200);
    EXPECT_EQ(gameEdition.finalTrackDuration, 351);
}

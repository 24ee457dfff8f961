// The interface's built-in texts: the table holds the set of the language selected, English by default.
#include <gtest/gtest.h>

#include <string>

#include "interface/aci_texts.h"
#include "interface/interface_state.h"

namespace {

// Compares a sample of the built-in texts with the table three times: as it stands at first, after
// selecting set 1, and after going back to set 0. The first pass calls no selection, so it relies
// on English being in place already. The last pass shows that a selection replaces the earlier set
// in both directions. The Russian strings are bytes of code page 866, compared unconverted.
TEST(AciTexts, EachLanguageFillsTheTableWithItsSet) {
    struct Case {
        aciTextId id;
        const char* english;
        const char* russian;  // code page 866
    } cases[] = {
        {ACI_TEXT_ON, "ON", "\x82\xaa\xab."},
        {ACI_TEXT_OFF, "OFF", "\x82\xeb\xaa\xab."},
        {ACI_TEXT_COST, "Cost: ", "\x96\xa5\xad\xa0: "},
        {ACI_TEXT_NOT_ENOUGH_CASH, "Not enough cash", "\x8d\xa5\xa4\xae\xe1\xe2\xa0\xe2\xae\xe7\xad\xae \xa4\xa5\xad\xa5\xa3"},
        {ACI_TEXT_PUT_THIS, "Put this", "\x8f\xae\xab\xae\xa6\xa8\xe2\xec"},
        {ACI_TEXT_CHECKPOINT, "Checkpoint", "\x9d\xe2\xa0\xaf"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(aciText(c.id), c.english) << c.id;
    aciSelectTexts(1);
    for (const Case& c : cases)
        EXPECT_STREQ(aciText(c.id), c.russian) << c.id;
    aciSelectTexts(0);
    for (const Case& c : cases)
        EXPECT_STREQ(aciText(c.id), c.english) << c.id;
    EXPECT_STREQ(aciText(ACI_TEXT_ITEMS_OFF), "Pick-up items OFF");
    EXPECT_STREQ(aciText(ACI_TEXT_WEAPONS_OFF), "Pick-up weapons OFF");
}

}  // namespace

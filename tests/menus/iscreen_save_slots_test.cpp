// The main menu's save-slot list over a small "Loading screen": names and info lines from the saved games' heads,
// empty and locked slots, the automatic save's slot 8, and game command 6 that fills the list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/sample_ingame_menu.h"
#include "fixtures/save_slot_writer.h"
#include "fixtures/scb_writer.h"
#include "fixtures/tempdir.h"
#include "menus/hfont.h"
#include "menus/iscreen_game.h"
#include "menus/iscreen_game_commands.h"
#include "menus/iscreen_load.h"
#include "menus/iscreen_records.h"
#include "menus/iscreen_save_slots.h"

namespace {

using fixtures::ScbElementKind;
using fixtures::ScbWriter;

// Slots 0 to 8 with a name field and, except slot 3, an info field, each in an object of its own.
std::vector<uint8_t> loadingScreen() {
    ScbWriter w;
    w.numFonts(0);
    w.screen("Loading screen");
    // Slots sit 40 pixels apart, from y 20 for slot 0 to y 340 for slot 8. Every field starts as
    // "x", so a later "EMPTY SLOT" or empty text shows that the fill wrote there.
    for (int i = 0; i < 9; ++i) {
        w.object("Slot" + std::to_string(i)).x(100).y(40 * i + 20);
        w.element(ScbElementKind::STRING).id("SlotStr" + std::to_string(i)).sizeX(200).sizeY(20).string("x").close();
        w.close();
        // Leaving out one info field gives the fill a slot where only the name can be shown.
        if (i == 3) continue;
        w.object("SlotTime" + std::to_string(i)).x(400).y(40 * i + 20);
        w.element(ScbElementKind::STRING).id("SlotStrTime" + std::to_string(i)).sizeX(200).sizeY(20).string("x").close();
        w.close();
    }
    w.close();
    w.defaultScr("Loading screen").end();
    return w.plainFile();
}

// Loads the built screen into the global menu script for each test; the helpers read the fields
// back through those globals, so they see what the fill left there.
class SaveSlots : public ::testing::Test {
protected:
    void SetUp() override {
        fixtures::writeSampleIngameMenu(dir.path());
        ASSERT_TRUE(font.load("resource/actint/640x480/hfonts/font00.fnc").ok());
        iscreen_hfonts[0] = &font;
        // The font count is 0 while the script, which declares no fonts, is loaded, and becomes 1
        // afterwards so that entry 0 can be used to measure texts.
        iscreen_hfont_count = 0;
        const XLoadStatus s = iscreen_load_script_bytes("slots.scb", loadingScreen());
        ASSERT_TRUE(s.ok()) << s.message << " " << s.subject;
        iscreen_hfont_count = 1;
        iscreen_select_ui_texts();
    }
    void TearDown() override {
        iscreen_free_script();
        // The table points at a member of this fixture, so the entry is cleared before the font is
        // destroyed.
        iscreen_hfonts[0] = nullptr;
        iscreen_hfont_count = 1;
    }
    // The STRING element of that name and whether its object is locked.
    static iScrStringElement* element(const std::string& name) {
        // The walk covers the whole screen and stays null when no element has the name. The two
        // helpers below dereference the result unchecked, so they may be given only names that
        // exist: "SlotStrTime3" does not.
        iScrStringElement* found = nullptr;
        iscreen_each<iScrObject>(iscreen_screen_named("Loading screen")->objects, [&](iScrObject* o) {
            iscreen_each<iScrElement>(o->elements, [&](iScrElement* e) {
                if (e->name == name) found = static_cast<iScrStringElement*>(e);
            });
        });
        return found;
    }
    static std::string text(const std::string& name) { return element(name)->text; }
    // The lock is on the owning object, not the element; as each field has its own object, a
    // slot's name and info can be locked separately.
    static bool locked(const std::string& name) { return element(name)->owner->flags & ISCR_OBJ_LOCKED; }

    // The order of these members matters: the directory must exist before the change into it, and
    // is destroyed after it.
    fixtures::TempDir dir;
    fixtures::ScopedChdir cd{dir.path()};
    HFont font;
};

TEST_F(SaveSlots, WithoutTheFolderEverySlotIsEmptyAndLocked) {
    iscreen_game_command(6, 0);
    for (int i = 0; i < 9; ++i) {
        const std::string n = std::to_string(i);
        EXPECT_EQ(text("SlotStr" + n), "EMPTY SLOT") << i;
        EXPECT_TRUE(locked("SlotStr" + n)) << i;
        EXPECT_GT(element("SlotStr" + n)->sizeX, 0) << i;  // measured in the relief font
        // A new text has a new width, so its object must also be marked for laying out again.
        EXPECT_EQ(element("SlotStr" + n)->owner->flags & ISCR_OBJ_RELAYOUT, ISCR_OBJ_RELAYOUT) << i;
        if (i == 3) continue;
        EXPECT_EQ(text("SlotStrTime" + n), "") << i;
        EXPECT_TRUE(locked("SlotStrTime" + n)) << i;
    }
}

TEST_F(SaveSlots, SavedGamesShowTheirNamesAndInfoLines) {
    fixtures::writeSaveSlotHead(dir.path(), 5, "RUN", "Podish, 2:10:00:00");
    fixtures::writeSaveSlotHead(dir.path(), 8, "AUTOSAVE", "Podish, 1:00:05:09", false);
    fixtures::writeSaveSlotHead(dir.path(), 1, "NOINFO", "");
    // The name must still be filled in although this slot has no info field.
    fixtures::writeSaveSlotHead(dir.path(), 3, "NOFIELD", "Podish, 1:00:00:00");
    fixtures::writeSaveSlotHead(dir.path(), 2, std::string(200, 'L'), std::string(60, 'I'));
    // Shorter than the lengths of its header word: an empty slot.
    std::vector<uint8_t> shortHead = fixtures::saveSlotHead("SIXSIX", "INFO");
    // The head is cut only at its end, so its length alone makes slot 6 empty.
    shortHead.resize(shortHead.size() - 2);
    fixtures::writeFile(dir.file("savegame/save06.dat"), shortHead);
    iscreen_fill_save_slots();
    struct Case {
        int slot;
        const char* name;
        const char* info;
        bool nameLocked, infoLocked;
    };
    // Slot 1 has a name but no info, so only its info is locked. Slot 6 has a short file and slot
    // 0 none, with the same result.
    for (const Case& c : {Case{5, "RUN", "Podish, 2:10:00:00", false, false},
                          Case{8, "AUTOSAVE", "Podish, 1:00:05:09", false, false},
                          Case{1, "NOINFO", "", false, true}, Case{6, "EMPTY SLOT", "", true, true},
                          Case{0, "EMPTY SLOT", "", true, true}}) {
        const std::string n = std::to_string(c.slot);
        EXPECT_EQ(text("SlotStr" + n), c.name) << c.slot;
        EXPECT_EQ(locked("SlotStr" + n), c.nameLocked) << c.slot;
        EXPECT_EQ(text("SlotStrTime" + n), c.info) << c.slot;
        EXPECT_EQ(locked("SlotStrTime" + n), c.infoLocked) << c.slot;
    }
    // Slot 3 is checked outside the table, whose loop also reads an info field.
    EXPECT_EQ(text("SlotStr3"), "NOFIELD");
    // Longer texts are cut to the elements' 49 characters.
    EXPECT_EQ(text("SlotStr2"), std::string(49, 'L'));
    EXPECT_EQ(text("SlotStrTime2"), std::string(49, 'I'));
}

TEST_F(SaveSlots, WithoutTheScreenNothingHappens) {
    // TearDown frees the script again, so freeing must also work when none is loaded.
    iscreen_free_script();
    iscreen_fill_save_slots();
    EXPECT_EQ(iscreen_screen_named("Loading screen"), nullptr);
}

}  // namespace

// Opening the menu map by the menus' mode and language, and the fatal records of the map, the fonts and the
// scratch buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/language_flags.h"
#include "fixtures/child.h"
#include "fixtures/menu_map_writer.h"
#include "fixtures/tempdir.h"
#include "menus/hfont.h"
#include "menus/imap.h"
#include "menus/iscreen_bump.h"
#include "menus/iscreen_game.h"
#include "menus/menu_map_case.h"
#include "menus/relief_filters.h"
#include "menus/sfont.h"
#include "menus/menus_state.h"

using namespace menus_test;

namespace {

// The whole log text of a fatal record with an empty subject: "MEMOUT...", 480000 and -1 give
// "Abbort: MEMOUT... code:480000 val:-1", a line break and "Subj:". It is compared exactly, so the
// spelling must stay.
std::string record(const char* message, int code, int value) {
    return std::string("Abbort: ") + message + " code:" + std::to_string(code) + " val:" + std::to_string(value) +
           "\nSubj:";
}

TEST(MenuMapOpen, DescriptionChosenByTownModeAndLanguage) {
    fixtures::TempDir dir;
    fixtures::makeDirs(dir.path() + "/resource/iscreen");
    fixtures::MenuMapDescription d = identityRamps();
    const fixtures::MenuMapRows rows(64, 30, 0);
    for (const char* name : {"mainmenu", "mainmenu2", "town"}) {
        // Each description names a map of its own, so the two paths checked below show which
        // description was opened and that its own map was followed.
        d.fileName = std::string(name) + "_map";
        fixtures::writeMenuMap(dir.path() + "/resource/iscreen", name, d, rows);
    }
    fixtures::ScopedChdir here(dir.path());
    // The last case sets the language flag as well and still expects the town's description: the
    // town mode comes before the language.
    const struct {
        int town, russian;
        const char* description;
        const char* map;
    } cases[] = {
        {0, 0, "resource/iscreen/mainmenu.ini", "resource/iscreen/mainmenu_map.vmp"},
        {0, 1, "resource/iscreen/mainmenu2.ini", "resource/iscreen/mainmenu2_map.vmp"},
        {1, 1, "resource/iscreen/town.ini", "resource/iscreen/town_map.vmp"},
    };
    // The town's path is taken from this global, so it has to be set before the case that opens
    // the town.
    iscreen_town_map_path = "resource/iscreen/town.ini";
    for (auto c : cases) {
        iscreen_in_town = c.town;
        russianTexts = c.russian;
        imap_open();
        EXPECT_EQ(imapMap->descriptionPath, c.description);
        EXPECT_EQ(imapMap->mapPath, c.map);
        // identityRamps leaves powerY at 6, and 1 << 6 = 64 lines.
        EXPECT_EQ(imapMap->heightLines.size(), 64u);
        imapMap->free();
    }
    russianTexts = 0;
}

// Each case ends its process, so it runs in a child and is judged by exit code and log.
TEST(MenuMapOpen, FatalRecordsOfTheMapFontsAndScratchBuffer) {
    fixtures::TempDir dir;
    fixtures::makeDirs(dir.path() + "/resource/iscreen");
    fixtures::MenuMapDescription d = identityRamps();
    // Makes the "map" case fail on its height; the other cases never open the map.
    d.powerY = 16;
    fixtures::writeMenuMap(dir.path() + "/resource/iscreen", "mainmenu", d, fixtures::MenuMapRows(1));
    const struct {
        const char* what;
        // A plain function pointer, so the lambdas below can capture nothing and must build their
        // own data.
        void (*run)();
        std::string log;
    } cases[] = {
        {"map", [] { imap_open(); }, record("Incorrect Y-Size", 1, -1)},
        {"relief font", [] { hfont_text_width("A", 0, 0); }, record("MISSING FONT...", 1, -1)},
        {"bitmap font", [] { sfont_text_width("A", 0, 0); }, record("MISSING FONT...", 1, -1)},
        {"closed scratch", [] {
             // Four samples would fit easily; the request fails because no iscreen_bump_open came
             // before it.
             std::vector<uint8_t> pic(4, 128);
             relief_blur(2, 2, pic.data(), 1);
         },
         record("MEMOUT...", 480000, -1)},
        {"full scratch", [] {
             iscreen_bump_open();
             // With 400000 bytes held, a picture of 300 * 300 = 90000 samples would bring the
             // total to 490000. The record carries 480000 here and in the closed case, whatever
             // was asked for.
             iscreen_bump_take(400000);
             std::vector<uint8_t> pic(300 * 300, 128);
             relief_blur(300, 300, pic.data(), 1);
         },
         record("MEMOUT...", 480000, -1)},
    };
    for (const auto& c : cases) {
        const fixtures::ChildResult r = fixtures::runInChild(c.run, dir.path());
        EXPECT_EQ(r.exitCode, 1) << c.what;
        EXPECT_EQ(r.log, c.log) << c.what;
    }
}

// iscreen_bump_give takes a size and no pointer, so blocks must be given back last first with the
// sizes they were taken with: 150 - 50 = 100, then 100 - 100 = 0.
TEST(MenuMapOpen, ScratchBufferIsTakenAndGivenBackInStackOrder) {
    iscreen_bump_open();
    uint8_t* a = iscreen_bump_take(100);
    uint8_t* b = iscreen_bump_take(50);
    EXPECT_EQ(a, iscreen_bump_buffer);
    EXPECT_EQ(b, iscreen_bump_buffer + 100);
    EXPECT_EQ(iscreen_bump_count, 150);
    iscreen_bump_give(50);
    iscreen_bump_give(100);
    EXPECT_EQ(iscreen_bump_count, 0);
    // The largest request that does not reach the end.
    EXPECT_EQ(iscreen_bump_take(iscreenBumpSize - 1), iscreen_bump_buffer);
    iscreen_bump_close();
    EXPECT_EQ(iscreen_bump_buffer, nullptr);
}

}  // namespace

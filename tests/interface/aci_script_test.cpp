// The interface script loader: endings, block order, option placement, value rules of the blocks, the checked index
// operands, the keyword look-up and the sample tree's two scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "fixtures/dialogue_writer.h"
#include "fixtures/aci_picture_writer.h"
#include "fixtures/aci_scb_writer.h"
#include "fixtures/le_bytes.h"
#include "fixtures/scb_writer.h"
#include "fixtures/tempdir.h"
#include "fixtures/sample_actint.h"
#include "fixtures/sample_items.h"
#include "fixtures/sample_tree.h"
#include "interface/aci_button.h"
#include "interface/aci_counter.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_location.h"
#include "interface/aci_operations.h"
#include "interface/aci_ml.h"
#include "interface/aci_scheme.h"
#include "interface/aci_script.h"
#include "interface/fnc_menu.h"
#include "interface/info_panel.h"
#include "interface/interface_state.h"
#include "interface/inv_matrix.h"

namespace {

using fixtures::AciScbWriter;

class AciScript : public ::testing::Test {
protected:
    void TearDown() override {
        aciFreeScript();
    }
    // Loads the script (ended with 8383) and returns the loader's status.
    XLoadStatus load(AciScbWriter& w, bool end = true) {
        if (end)
            w.end();
        else
            w.finishWithoutEnd();
        return aciLoadScriptBytes("aci.scb", w.plainFile());
    }
    actIntDispatcher& d() { return *aciCurrentDispatcher; }
};

template <class T>
std::vector<int> idsFromHead(const aciElementList& list) {
    std::vector<int> ids;
    for (aciElement* e = list.head; e; e = e->next)
        ids.push_back(static_cast<T*>(e)->id);
    return ids;
}

TEST_F(AciScript, AScriptEndingIn8383AndOneThatJustEndsBothLoad) {
    for (bool end : {true, false}) {
        AciScbWriter w;
        w.button(fixtures::AciInvButton).idNumber(7).close();
        w.counter(fixtures::AciInfCounter).idNumber(2).close();
        ASSERT_TRUE(load(w, end)) << end;
        EXPECT_EQ(idsFromHead<aciButton>(d().invButtons), std::vector<int>{7});
        EXPECT_EQ(idsFromHead<aciCounter>(d().infCounters), std::vector<int>{2});
        EXPECT_EQ(d().intButtons.count, 0);
    }
}

TEST_F(AciScript, AnOptionOfAnotherBlockIsMisplacedWithItsWordAsSubject) {
    AciScbWriter w;
    w.counter(fixtures::AciIntCounter).vspace(3).close();
    const XLoadStatus s = load(w);
    ASSERT_FALSE(s);
    EXPECT_STREQ(s.message, "Misplaced option...");
    EXPECT_EQ(s.subject, "vspace");
    EXPECT_EQ(s.value, 17 + 3 * 4);  // the reader's offset after the word (signature and flag, then 3 tokens)
    EXPECT_EQ(aciCurrentDispatcher, nullptr);  // nothing of the interface survives
}

TEST_F(AciScript, TheClosingBraceAtTopLevelOnlyEndsTheIScreenSection) {
    AciScbWriter bad;
    bad.rawValue(0);
    XLoadStatus s = load(bad);
    ASSERT_FALSE(s);
    EXPECT_STREQ(s.message, "Misplaced \"}\"...");

    // Inside the section the matrices, items, panels and counters go to the town lists, cell_size sets the town size.
    AciScbWriter w;
    w.iscreenSection().cellSize(30);
    w.invMatrix(4, 9).close();
    w.invItem("crate").idNumber(5).close();
    w.infoPanel().idNumber(3).close();
    w.counter(fixtures::AciIntCounter).idNumber(6).close();
    w.close();
    w.invMatrix(8, 2).close();
    w.cellSize(18);
    ASSERT_TRUE(load(w));
    EXPECT_EQ(idsFromHead<invMatrix>(d().townMatrices), std::vector<int>{4});
    EXPECT_EQ(idsFromHead<invMatrix>(d().matrixTemplates), std::vector<int>{8});
    EXPECT_EQ(idsFromHead<invItem>(d().townItems), std::vector<int>{5});
    EXPECT_EQ(idsFromHead<InfoPanel>(d().townInfoPanels), std::vector<int>{3});
    EXPECT_EQ(idsFromHead<aciCounter>(d().townCounters), std::vector<int>{6});
    EXPECT_EQ(aciTownCellSize, 30);
    EXPECT_EQ(aciDrivingCellSize, 18);
}

TEST_F(AciScript, TheModeInventoryAndInfoKeysFillTheDispatchersThreeKeyLists) {
    AciScbWriter w;
    w.modeKey(59).invKey(43).infoKey(60).modeKey(61).curMatrix(3);
    w.iscreenSection().infoKey(62).close();
    ASSERT_TRUE(load(w));
    struct Case {
        const aciKeyList* list;
        int code;
        int held;
    };
    const Case cases[] = {
        {&d().modeKeys, 59, 1}, {&d().modeKeys, 61, 1}, {&d().modeKeys, 43, 0},
        {&d().invKeys, 40, 1},  {&d().invKeys, 43, 1},  {&d().invKeys, 59, 0},
        {&d().infoKeys, 60, 1}, {&d().infoKeys, 62, 1}, {&d().infoKeys, 40, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.list->contains(c.code), c.held) << c.code;
    EXPECT_EQ(d().modeKeys.list.count, 2);
    EXPECT_EQ(d().invKeys.list.count, 2);  // Return from the start, then 43
    EXPECT_EQ(d().infoKeys.list.count, 2);
    EXPECT_EQ(d().curMatrix, nullptr);  // cur_matrix is read and has no effect
}

TEST_F(AciScript, ButtonsWrittenABCDAreVisitedDCBA) {
    AciScbWriter w;
    for (int id : {1, 2, 3, 4})
        w.button(fixtures::AciIntButton).idNumber(id).close();
    ASSERT_TRUE(load(w));
    EXPECT_EQ(idsFromHead<aciButton>(d().intButtons), (std::vector<int>{4, 3, 2, 1}));
    EXPECT_EQ(d().get_button(3)->id, 3);
    EXPECT_EQ(d().get_button(9), nullptr);
}

TEST_F(AciScript, MatrixGridsGiveSlotNumbersMinusOneAndTypeZeroAsAny) {
    AciScbWriter w;
    w.invMatrix(1, 2).msizeX(3).msizeY(1).idText("Hold");
    w.matrix({{1, 0, 1}}).close();
    w.slotNums({{0, 3, 1}}).close();
    w.slotTypes({{0, 2, 1}}).close();
    w.numAviIds(2).avi(1, "hold.avi");
    w.close();
    ASSERT_TRUE(load(w));
    const invMatrix* m = d().get_matrix(1);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->type, 2);
    EXPECT_EQ(m->name, "Hold");
    ASSERT_EQ(m->cells.size(), 3u);
    const int present[] = {1, 0, 1}, numbers[] = {-1, 2, 0}, types[] = {-1, 2, 1};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(m->cells[k].present, present[k]) << k;
        EXPECT_EQ(m->cells[k].slotNumber, numbers[k]) << k;
        EXPECT_EQ(m->cells[k].slotType, types[k]) << k;
    }
    EXPECT_EQ(m->videos, (std::vector<std::string>{"", "hold.avi"}));
}

TEST_F(AciScript, EventsAreStoredPlus16PartDataReorderedAndNoneInAnyCaseIsNoTemplate) {
    AciScbWriter w;
    w.button(fixtures::AciIntButton).idNumber(1).event(5, 9).close();
    w.invItem("gun").idNumber(3).eventCode(2).partData(5, 6, 7, 8).prmTemplate("none").close();
    w.invItem("crate").idNumber(4).prmTemplate("%d kg").close();
    w.fncMenu().menuType(2).fncMenuItem().function(1).event(4, 11).close().close();
    ASSERT_TRUE(load(w));
    EXPECT_EQ(d().get_button(1)->eventCode, 21);
    EXPECT_EQ(d().get_button(1)->eventValue, 9);
    const invItem* gun = d().get_item(3);
    EXPECT_EQ(gun->eventCode, 18);
    EXPECT_EQ(gun->partData, (std::vector<int32_t>{5, 7, 6, 8}));
    EXPECT_FALSE(gun->hasParamTemplate);
    EXPECT_TRUE(d().get_item(4)->hasParamTemplate);
    EXPECT_EQ(d().get_item(4)->paramTemplate, "%d kg");
    const fncMenu* menu = d().get_menu(2);
    ASSERT_NE(menu, nullptr);
    auto* entry = static_cast<fncMenuItem*>(menu->items.head);
    ASSERT_NE(entry->event, nullptr);
    EXPECT_EQ(entry->event->code, 20);
    EXPECT_EQ(entry->event->value, 11);
}

TEST_F(AciScript, AnItemsMenuBelongsToTheItemAndOutsideTownsToTheDrivingMenus) {
    AciScbWriter w;
    w.invItem("gun").idNumber(3).fncMenu().menuType(7).close().close();
    w.iscreenSection();
    w.invItem("crate").idNumber(4).fncMenu().menuType(8).close().close();
    w.close();
    ASSERT_TRUE(load(w));
    ASSERT_NE(d().get_item(3)->menu, nullptr);
    EXPECT_EQ(d().get_item(3)->menu, d().get_menu(7));
    EXPECT_TRUE(d().get_menu(7)->flags & FM_ITEM_MENU);
    ASSERT_NE(d().get_town_item(4)->menu, nullptr);
    EXPECT_EQ(d().get_menu(8), nullptr);
    EXPECT_EQ(d().get_town_menu(8), nullptr);
}

TEST_F(AciScript, ASecondAviIdForOneIndexAndAnIndexPastTheCountAreBad) {
    struct Case {
        int first, second;
    } cases[] = {{0, 0}, {0, 2}};
    for (const Case& c : cases) {
        AciScbWriter w;
        w.invItem("gun").numAviIds(2).avi(c.first, "a").avi(c.second, "b").close();
        const XLoadStatus s = load(w);
        ASSERT_FALSE(s) << c.second;
        EXPECT_STREQ(s.message, "Bad AVI_ID number...");
    }
    AciScbWriter before;
    before.invMatrix(1, 1).avi(0, "a").close();
    const XLoadStatus s = load(before);
    ASSERT_FALSE(s);
    EXPECT_STREQ(s.message, "Null matrix numAviIDs...");
}

// A script cut after the index of an "avi_id" that would be bad (the index is taken already) fails with the
// reader's record for the name it could not read, not with a bad index.
TEST_F(AciScript, AScriptCutInsideAnAviIdFailsWithTheReadersRecord) {
    AciScbWriter w;
    w.invItem("gun").numAviIds(2).avi(0, "a").avi(0, "b").close();
    w.end();
    std::vector<uint8_t> bytes = w.plainFile();
    const uint8_t name[] = {'b', 0};
    const auto at = std::search(bytes.begin(), bytes.end(), std::begin(name), std::end(name));
    ASSERT_NE(at, bytes.end());
    bytes.resize(static_cast<size_t>(at - bytes.begin()) - 4);  // before the name's length
    const XLoadStatus s = aciLoadScriptBytes("aci.scb", bytes);
    ASSERT_FALSE(s);
    EXPECT_STREQ(s.message, "Bad script string...");
}

TEST_F(AciScript, AWordThatIsNoKeywordIsUnknownAndSkipWordsAreSkipped) {
    AciScbWriter w;
    w.lineFeed().bcellName().maxVal().doorId().rawValue(200).button(fixtures::AciIntButton).idNumber(2).close();
    ASSERT_TRUE(load(w));
    EXPECT_EQ(d().intButtons.count, 1);

    AciScbWriter bad;
    bad.unknown();
    const XLoadStatus s = load(bad);
    ASSERT_FALSE(s);
    EXPECT_STREQ(s.message, "Unknown keyword...");
    EXPECT_FALSE(s.hasSubject);
}

// The index operands are checked against their tables; each out-of-range one fails with "Bad index" and its word.
TEST_F(AciScript, IndexOperandsOutsideTheirTablesFail) {
    struct Case {
        const char* word;
        void (*write)(AciScbWriter&);
    } cases[] = {
        {"color", [](AciScbWriter& w) { w.numColSchemes(1).colSchemeLen(56).colorScheme(0).color(56, 3).close(); }},
        {"color_scheme", [](AciScbWriter& w) { w.numColSchemes(2).colSchemeLen(56).colorScheme(2).close(); }},
        {"offs_x", [](AciScbWriter& w) { w.ibsObj(1).offsX(4, 1).close(); }},
        {"link", [](AciScbWriter& w) { w.worldMap().worldData(0, 'A', 0).link(13).close().close(); }},
        {"exclude_item", [](AciScbWriter& w) { w.locationData(1).excludeItem(79).close(); }},
        {"s_id", [](AciScbWriter& w) { w.locationData(1).sId(3, "x").close(); }},
        {"id", [](AciScbWriter& w) { w.locationData(1).idName(20, "x").close(); }},
        {"map_name", [](AciScbWriter& w) { w.mapName(13, "map.bmp"); }},
        {"pos", [](AciScbWriter& w) { w.locationData(1).numGateShutters(1).gateShutter(0).pos(4, 0, 0).close().close(); }},
        {"speech_level", [](AciScbWriter& w) { w.mlDataSet().speechLevel(4, 1).close(); }},
        {"item_prm", [](AciScbWriter& w) {
             w.iscreenSection().invItem("gun").idNumber(3).close().close();
             w.itemPrm(3, 0, "0123456789");
         }},
    };
    for (const Case& c : cases) {
        AciScbWriter w;
        c.write(w);
        const XLoadStatus s = load(w);
        ASSERT_FALSE(s) << c.word;
        EXPECT_STREQ(s.message, "Bad index...") << c.word;
        EXPECT_EQ(s.subject, c.word);
    }
}

// Values that the loader shifts (slot numbers minus 1, event codes plus 16, kinds and classes less their first
// word) are refused with "Bad index" and their word when the shifted value is no int.
TEST_F(AciScript, ValuesWhoseShiftLeavesTheIntRangeFail) {
    constexpr int32_t least = INT32_MIN, most = INT32_MAX;
    struct Case {
        const char* word;
        void (*write)(AciScbWriter&);
    } cases[] = {
        {"slot_nums", [](AciScbWriter& w) {
             w.invMatrix(1, 2).msizeX(2).msizeY(1).matrix({{1, 1}}).close().slotNums({{1, least}}).close().close();
         }},
        {"event", [](AciScbWriter& w) { w.button(fixtures::AciIntButton).idNumber(1).event(most, 9).close(); }},
        {"event", [](AciScbWriter& w) { w.invItem("gun").idNumber(3).eventCode(most - 15).close(); }},
        {"event", [](AciScbWriter& w) { w.fncMenu().menuType(2).fncMenuItem().event(most, 1).close().close(); }},
        {"Button", [](AciScbWriter& w) { w.rawValue(10).rawValue(least); }},
        {"counter", [](AciScbWriter& w) { w.rawValue(67).rawValue(least); }},
        {"class", [](AciScbWriter& w) { w.invItem("gun").rawValue(21).rawValue(least).close(); }},
    };
    for (const Case& c : cases) {
        AciScbWriter w;
        c.write(w);
        const XLoadStatus s = load(w);
        ASSERT_FALSE(s) << c.word;
        EXPECT_STREQ(s.message, "Bad index...") << c.word;
        EXPECT_EQ(s.subject, c.word);
    }
    // The last values that still shift into the range load.
    AciScbWriter w;
    w.button(fixtures::AciIntButton).idNumber(1).event(most - 16, 9).close();
    w.invMatrix(1, 2).msizeX(1).msizeY(1).matrix({{1}}).close().slotNums({{least + 1}}).close().close();
    ASSERT_TRUE(load(w));
    EXPECT_EQ(d().get_button(1)->eventCode, most);
    EXPECT_EQ(d().get_matrix(1)->cells[0].slotNumber, least);
}

TEST_F(AciScript, ParameterTextsAndTheLocationsColourSchemeEndingAfterItsNumber) {
    AciScbWriter w;
    w.iscreenSection().invMatrix(2, 6).close().invItem("gun").idNumber(3).close().close();
    w.mechPrm(0, 6, 1, "fast").itemPrm(3, 4, "123456789");
    w.numColSchemes(2).colSchemeLen(56).colorScheme(1).color(55, 9).close();
    w.locationData(4).names("Podish", "Podish town").locationColorScheme(7).excludeItem(78).sId(2, "door").close();
    ASSERT_TRUE(load(w));
    EXPECT_EQ(d().get_town_matrix(2)->params,
              (std::vector<std::string>{"", "fast", "", "", "", "", ""}));
    EXPECT_EQ(d().get_town_item(3)->params, (std::vector<std::string>{"", "", "", "", "123456789"}));
    ASSERT_EQ(aciColorSchemes.size(), 2u);
    EXPECT_TRUE(aciColorSchemes[0].empty());
    EXPECT_EQ(aciColorSchemes[1][55], 9);
    const aciLocationInfo* l = aciFindLocation(d().locations, 4);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->colourScheme, 7);
    EXPECT_EQ(l->exclude[78], 1);
    EXPECT_EQ(l->screenObjectNames[2], "door");
    EXPECT_EQ(d().get_location_id("Podish"), 4);

    AciScbWriter missing;
    missing.mechPrm(0, 6, 1, "fast");
    const XLoadStatus s = load(missing);
    ASSERT_FALSE(s);
    EXPECT_STREQ(s.message, "Bad matrix ID...");
}

TEST_F(AciScript, ShutterBlocksGiveTheLocationItsShuttersWithTheCodedPointsResolved) {
    fixtures::TempDir dir;
    const std::string gate = dir.file("gate.bmp");
    fixtures::writeFile(gate, fixtures::encodeRawBmp(200, 100, std::vector<uint8_t>(200 * 100, 5)));
    AciScbWriter w;
    w.locationData(2).numGateShutters(2).numMatrixShutters(1, 1);
    w.gateShutter(1).pos(0, -1001, -1003).pos(1, -1003, -1003).pos(2, -1002, 7).pos(3, 12, -1002).delta(6, 3);
    w.nameText(gate).close();
    w.matrixShutter(1, 0).pos(1, -5, -1001).delta(1, 9).nameText(gate).close();
    w.close();
    ASSERT_TRUE(load(w));
    const aciLocationInfo* l = aciFindLocation(d().locations, 2);
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(l->gateShutters.size(), 2u);
    const aciShutter& s = l->gateShutters[1];
    EXPECT_EQ(s.sizeX, 200);
    EXPECT_EQ(s.sizeY, 100);
    const int xs[4] = {-200, 300, 600, 12}, ys[4] = {250, 250, 7, 500};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s.pointX[i], xs[i]) << i;
        EXPECT_EQ(s.pointY[i], ys[i]) << i;
    }
    EXPECT_EQ(s.dx, 6);
    EXPECT_EQ(s.fname, gate);
    EXPECT_TRUE(s.pixels.empty());  // loaded by the town screens
    ASSERT_EQ(l->matrixShutters[0].size(), 1u);
    EXPECT_EQ(l->matrixShutters[0][0].pointX[1], -5);  // other negative values stay
    EXPECT_EQ(l->matrixShutters[0][0].pointY[1], -100);
    EXPECT_EQ(l->matrixShutters[0][0].dy, 9);

    AciScbWriter missing;
    missing.locationData(1).numGateShutters(1).gateShutter(0).nameText(dir.file("none.bmp")).close().close();
    const XLoadStatus f = load(missing);
    ASSERT_FALSE(f);
    EXPECT_STREQ(f.message, "CREATE/OPEN FAILURE");

    // "delta 0 0" on a wing that must slide from the left edge to the centre is the script's error.
    AciScbWriter still;
    still.locationData(1).numGateShutters(1).gateShutter(0).pos(0, -1001, 0).pos(1, -1003, 0).delta(0, 0);
    still.nameText(gate).close().close();
    const XLoadStatus z = load(still);
    ASSERT_FALSE(z);
    EXPECT_STREQ(z.message, "Bad shutter delta...");
    EXPECT_EQ(z.subject, gate);
}

TEST_F(AciScript, TheKeywordLookUpIsExactAndANullTextFails) {
    EXPECT_EQ(aciFindKeyword("}"), 0);
    EXPECT_EQ(aciFindKeyword("Button"), 10);
    EXPECT_EQ(aciFindKeyword("button"), -1);
    EXPECT_EQ(aciFindKeyword("map_data"), 154);
    EXPECT_EQ(aciFindKeyword("prm_template"), 152);
    XLoadStatus s;
    EXPECT_EQ(aciFindKeyword(nullptr, &s), -1);
    EXPECT_STREQ(s.message, "Null ID pointer...");
}

TEST_F(AciScript, TheSampleTreesScriptsBuildThePanel) {
    fixtures::TempDir dir;
    fixtures::ScopedChdir cwd{dir.path()};
    fixtures::writeSampleInterfaceLayout(dir.path(), fixtures::sampleUniverse());  // the shutters' pictures
    for (bool russian : {false, true}) {
        ASSERT_TRUE(aciLoadScriptBytes("aci_hi.scb", fixtures::sampleInterfaceScript(fixtures::sampleUniverse(), russian)));
        EXPECT_EQ(idsFromHead<aciButton>(d().intButtons), (std::vector<int>{3, 2, 1}));
        EXPECT_EQ(idsFromHead<aciCounter>(d().intCounters), std::vector<int>{1});
        EXPECT_EQ(idsFromHead<InfoPanel>(d().infoPanels), (std::vector<int>{5, 4, 2}));
        EXPECT_NE(d().mainInfo, nullptr);
        // The location screen's phrase panel (2) and the shop's panel of the chosen goods (3), the last read first.
        EXPECT_EQ(idsFromHead<InfoPanel>(d().townInfoPanels), (std::vector<int>{3, 2}));
        EXPECT_NE(d().get_menu(0), nullptr);
        // The worlds box opens the worlds menu (the interface's type 11) as its submenu over the box; the worlds
        // menu offers "Stay" and each world by its code 1000 + the world's number.
        const fncMenu* box = d().get_menu(fixtures::sampleWorldsBoxMenuType);
        const fncMenu* worlds = d().get_menu(ACI_WORLDS_MENU);
        ASSERT_NE(box, nullptr);
        ASSERT_NE(worlds, nullptr);
        EXPECT_EQ(d().get_menu(1), nullptr);
        ASSERT_EQ(box->items.count, 1);
        const fncMenuItem* opener = static_cast<const fncMenuItem*>(box->items.head);
        EXPECT_EQ(opener->flags & FM_ITEM_SUBMENU, FM_ITEM_SUBMENU);
        EXPECT_EQ(opener->submenuID, ACI_WORLDS_MENU);
        EXPECT_EQ(worlds->flags & FM_SUBMENU, FM_SUBMENU);
        EXPECT_EQ(worlds->activeTime, 200);
        EXPECT_EQ(d().get_menu(0)->activeTime, 200);
        EXPECT_EQ(d().get_menu(fixtures::sampleRadarMenuType)->activeTime, 200);
        std::vector<int> codes;
        for (const aciElement* e = worlds->items.tail; e; e = aciNextLinked(e)) {
            const auto* it = static_cast<const fncMenuItem*>(e);
            codes.push_back(it->function);
            if (it->function >= 1000) {
                ASSERT_NE(it->event, nullptr);
                EXPECT_EQ(it->event->code, 54);
                EXPECT_EQ(it->event->value, it->function - 1000);
            }
            if (e == worlds->items.head)
                break;
        }
        std::vector<int> expected{0};
        for (int i = 0; i < static_cast<int>(fixtures::sampleUniverse().worlds.size()); ++i)
            expected.push_back(1000 + i);
        EXPECT_EQ(codes, expected);
        EXPECT_NE(d().get_menu(fixtures::sampleRadarMenuType), nullptr);
        EXPECT_NE(d().worldMap, nullptr);
        EXPECT_EQ(d().pictures.outlines.size(), 2u);
        EXPECT_EQ(d().pictures.curID, 1);
        EXPECT_EQ(aciColorSchemes.size(), 2u);
        EXPECT_NE(aciFindLocation(d().locations, 0), nullptr);
        EXPECT_NE(aciFindLocation(d().locations, 1), nullptr);
        EXPECT_EQ(d().get_location_id("Lampasso"), 1);
        // Every item type has a template under its code and its alternate code: the letters of the goods, the
        // guns' and the ammunition's control codes, and both codes of the task letter.
        // Each edition shows its own names (the Russian ones in code page 866).
        for (const auto& [code, english, russianName, weapon] :
             std::vector<std::tuple<int, const char*, const char*, bool>>{
                 {'A', "Pellets", "Дробь", false}, {2, "Spitter", "Плевун", true}, {6, "Longshot", "Дальнобой", true},
                 {1, "Crabgun", "Крабомет", true}, {11, "RocketPack", "Ракеты", false}, {'G', "Letter", "Письмо", false},
                 {'H', "Letter", "Письмо", false}, {'Y', "Cirt", "Цирт", false}}) {
            const invItem* t = d().get_item(code);
            ASSERT_NE(t, nullptr) << code;
            const std::string name = russian ? fixtures::toCp866(russianName) : english;
            EXPECT_EQ(t->name, name);
            EXPECT_EQ(t->classType == ACI_WEAPON, weapon) << name;
        }
        // Each town's two gate wings, 200 x 300, centred in height, closed in the middle and opening off the edges.
        const aciLocationInfo* podish = aciFindLocation(d().locations, 0);
        ASSERT_EQ(podish->gateShutters.size(), 2u);
        const aciShutter& left = podish->gateShutters[0];
        EXPECT_EQ(left.pointX[0], 200);
        EXPECT_EQ(left.pointY[0], 150);
        EXPECT_EQ(left.pointX[1], -200);
        EXPECT_EQ(podish->gateShutters[1].pointX[1], 800);
        aciShutter wing = left;
        ASSERT_TRUE(wing.load());
        wing.set_dir(0);
        int steps = 1;
        while (!wing.quant())
            ++steps;
        EXPECT_EQ(steps, 20);  // 400 pixels in steps of 20
        EXPECT_EQ(wing.x, -200);
        aciFreeScript();
    }
}

// Every town of the sample universe (each escave) is entered onto a square of its own: its own screen, folder and
// palette, and a scene (chosen by the location's number) with the keeper's talking head from that folder.
TEST_F(AciScript, EverySampleTownHasItsOwnSquareAndKeeper) {
    fixtures::TempDir dir;
    fixtures::ScopedChdir cwd{dir.path()};
    const fixtures::UniversePrmSet universe = fixtures::sampleUniverse();
    fixtures::writeSampleInterfaceLayout(dir.path(), universe);
    ASSERT_TRUE(aciLoadScriptBytes("aci_hi.scb", fixtures::sampleInterfaceScript(universe, false)));
    ASSERT_NE(iMLDispatcher, nullptr);
    const struct {
        const char* town;
        const char* folder;
    } towns[] = {{"Podish", "resource/iscreen/ldata/l0"},
                 {"Lampasso", "resource/iscreen/ldata/l1"},
                 {"VigBoo", "resource/iscreen/ldata/l2"}};
    ASSERT_EQ(universe.escaves.size(), std::size(towns));
    for (const auto& t : towns) {
        SCOPED_TRACE(t.town);
        const int id = d().get_location_id(t.town);
        ASSERT_GE(id, 0);
        const aciLocationInfo* location = aciFindLocation(d().locations, id);
        ASSERT_NE(location, nullptr);
        EXPECT_EQ(location->screenID, t.town);
        EXPECT_EQ(location->paletteName, std::string(t.folder) + "/escave.pal");
        const iML_DataSet* scene = iMLDispatcher->select_set(id);
        ASSERT_NE(scene, nullptr);
        bool head = false;
        for (const auto& data : scene->data) head = head || data->name == std::string(t.folder) + "/head.ml3";
        EXPECT_TRUE(head);
    }
    iMLDispatcher->select_set(-1);
    aciFreeScript();
}

}  // namespace

// Damaged scripts found by fuzzing, as raw tokens: each ends in the loader's record or loads what is sound, and
// everything the loader built is freed once (the run's leak and memory checks see the rest).
std::vector<uint8_t> rawTokens(std::initializer_list<int32_t> values, const char* stringAfterFirst = nullptr,
                               std::initializer_list<int32_t> rest = {}) {
    std::vector<uint8_t> out;
    for (int32_t v : values)
        fixtures::putLE32(out, static_cast<uint32_t>(v));
    if (stringAfterFirst) {
        fixtures::putLE32(out, static_cast<uint32_t>(std::strlen(stringAfterFirst)));
        out.insert(out.end(), stringAfterFirst, stringAfterFirst + std::strlen(stringAfterFirst) + 1);
    }
    for (int32_t v : rest)
        fixtures::putLE32(out, static_cast<uint32_t>(v));
    return out;
}

TEST_F(AciScript, DamagedScriptsEndInTheLoadersRecordWithEveryObjectFreedOnce) {
    struct Case {
        const char* name;
        std::vector<uint8_t> tokens;
        const char* subject;  // the refused word
    } cases[] = {
        // The scheme table given anew while scheme 0 is open: the open scheme's bytes would go to the freed table.
        {"scheme table replaced while open", rawTokens({72, 2, 73, 56, 74, 0, 72, 0, 75, 5}), "num_col_schemes"},
        // The section opened inside an item whose menu already went to the driving menus.
        {"section opened inside an item", rawTokens({7}, "", {8, 0, 76, 0}), "iscreen_section"},
        // A second menu block on one item: an item has one menu.
        {"second menu of a town item", rawTokens({76, 7}, "", {8, 0, 8, 0}), "fncMenu"},
    };
    for (const Case& c : cases) {
        const XLoadStatus s = aciLoadScriptBytes("aci.scb", fixtures::scbFile(c.tokens, false));
        ASSERT_FALSE(s) << c.name;
        EXPECT_STREQ(s.message, "Misplaced option...") << c.name;
        EXPECT_EQ(s.subject, c.subject) << c.name;
        EXPECT_EQ(aciCurrentDispatcher, nullptr) << c.name;
    }
}

TEST_F(AciScript, AnEntryMarkedNoDeleteOutlivesItsMenuAndIsFreedWithTheInterface) {
    // The menu's own destruction keeps the entry; the interface that loaded it frees it, also when the script ends
    // inside the menu block.
    const XLoadStatus s = aciLoadScriptBytes("aci.scb", fixtures::scbFile(rawTokens({8, 9, 123, 0}), false));
    ASSERT_TRUE(s);
    ASSERT_NE(aciCurrentDispatcher, nullptr);
    AciScbWriter w;
    w.fncMenu().menuType(4).fncMenuItem().function(2).noDelete().close().close();
    ASSERT_TRUE(load(w));
    fncMenu* m = d().get_menu(4);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->items.count, 1);
    auto* entry = static_cast<fncMenuItem*>(m->items.head);
    EXPECT_TRUE(entry->flags & FM_ITEM_NO_DELETE);
    m->clear_entries();  // the menu lets go of it; the entry stays alive for the interface to free
    EXPECT_EQ(entry->function, 2);
}

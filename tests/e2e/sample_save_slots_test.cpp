// Saved games on the sample tree, from the player's side, in two processes on one tree. The first: from NEW GAME in
// Podish the player buys the gun, presses Escape, clicks the second slot, types a name, saves and quits to the main
// menu; "Load game" lists the slot (a golden of the list) and a click on it resumes the game in Podish with the
// world, cash, hold, clock and every vehicle's place as they were saved; that entry into Podish writes the
// automatic save; the player leaves the town, pauses and quits. The second process resumes slot 8 from its main
// menu, finds the same game, and the automatic save its own entry writes holds the same body bytes.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/current_world.h"
#include "core/edition.h"
#include "core/world_open.h"
#include "fixtures/golden_frame.h"
#include "fixtures/key_press.h"
#include "fixtures/sample_game_run.h"
#include "fixtures/sample_game_steps.h"
#include "fixtures/sample_ingame_menu.h"
#include "fixtures/sample_menu_script.h"
#include "fixtures/sample_shops.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_location.h"
#include "interface/aci_notice.h"
#include "interface/info_panel.h"
#include "interface/aci_save_game.h"
#include "interface/aci_scheme.h"
#include "menus/aci_slot_header.h"
#include "interface/aci_trade.h"
#include "interface/acs_engine.h"
#include "interface/acs_menu.h"
#include "interface/inv_matrix.h"
#include "lib/dozuve/xmouse.h"
#include "menus/imap.h"
#include "menus/iscreen_game.h"
#include "menus/iscreen_options.h"
#include "menus/iscreen_records.h"
#include "interface/iscreen_town.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "universe/ekt_bunch.h"
#include "universe/ekt_clock.h"
#include "universe/interface_lists.h"
#include "universe/universe_save.h"
#include "universe/universe_state.h"

namespace {

using fixtures::pushClick;

// What a resumed game must bring back: the Gamer's world, the cash, the goods and the car as the interface lists
// them, the hold (item and cell), the clock, and every vehicle's id, world and place.
std::string gameText() {
    std::string t = "world " + std::to_string(Gamer && Gamer->world ? Gamer->world->index : -1);
    t += " cash " + std::to_string(aciCash) + " goods";
    for (const ektActInt* r = aciGamerItems; r; r = ektNext(r)) t += " " + std::to_string(r->code);
    t += " car";
    for (const ektActInt* r = aciGamerCar; r; r = ektNext(r)) t += " " + std::to_string(r->code);
    t += " hold";
    const actIntDispatcher* d = aciCurrentDispatcher;
    for (const aciElement* e = d && d->curMatrix ? d->curMatrix->items.head : nullptr; e; e = e->next) {
        const auto* it = static_cast<const invItem*>(e);
        t += " " + std::to_string(it->id) + "@" + std::to_string(it->column) + "," + std::to_string(it->row);
    }
    t += " clock " + std::to_string(ektClock.day) + ":" + std::to_string(ektClock.hour) + ":" +
         std::to_string(ektClock.minute) + ":" + std::to_string(ektClock.second);
    return t + fixtures::universeTovrelsText();
}

// A click on an object of the in-game menu (its panel stands at (80, 60) of the frame).
void clickMenuObject(int id) {
    const fixtures::SampleIngameBox b = fixtures::sampleIngameMenuBox(id);
    pushClick(80 + b.x + b.w / 2 - xgrMouse.hotX, 60 + b.y + b.h / 2 - xgrMouse.hotY);
}

const char* menuField(int id) {
    const aciScreenDispatcher* d = aciScreenDispatcherPtr;
    const aciScreenObject* o = d ? d->find_object(id) : nullptr;
    return o && o->type == ACS_INPUT_FIELD ? static_cast<const aciScreenInputField*>(o)->str() : "-";
}

const char* screenName() {
    return iscreen_dispatcher && iscreen_dispatcher->curScreen ? iscreen_dispatcher->curScreen->name.c_str() : "-";
}

const char* elementText(const char* screen, const std::string& id) {
    const auto* e = static_cast<const iScrStringElement*>(iscreen_find_object(screen, id.c_str()));
    return e ? e->text : "-";
}

// The slot list as the script reads it: each slot's name and its place and time.
void printSlotList() {
    std::string t;
    for (int i = 0; i < 9; ++i)
        t += std::string(" [") + elementText(fixtures::sampleMenuLoadingScreen, "SlotStr" + std::to_string(i)) + "|" +
             elementText(fixtures::sampleMenuLoadingScreen, "SlotStrTime" + std::to_string(i)) + "]";
    std::printf("SCRIPT slots%s\n", t.c_str());
}

void endProgram() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

int pass = 0, stage = 0, waitUntil = 0;
void next(int after) {
    ++stage;
    waitUntil = pass + after;
}
// The menus show the main menu (not a town).
bool inMainMenu() { return iscreen_running && !iscreen_in_town; }
// A town's screens run with their gates open and without the in-game menu.
bool inTown() { return iscreen_running && iscreen_in_town && !iscreen_ingame_menu && !acsMenuActive; }

// Chooses the slot `slot` on the main menu's list: Down to "Load game", Return (the list is noted and its
// screenshot taken), then a click on the slot's name.
void loadFromMainMenu(int firstStage, int slot) {
    switch (stage - firstStage) {
    case 0: fixtures::pushKeyPress(SDL_SCANCODE_DOWN); next(10); break;
    case 1: fixtures::pushKeyPress(SDL_SCANCODE_RETURN); next(30); break;
    case 2:
        std::printf("SCRIPT list-screen %s\n", screenName());
        printSlotList();
        fixtures::pushKeyPress(SDL_SCANCODE_F11);
        next(10);
        break;
    case 3:
        fixtures::clickScreenObject("SlotStr" + std::to_string(slot) + " row");
        next(10);
        break;
    default: break;
    }
}

// Out of the town: once the vehicle drives, Escape pauses the game and QUIT leaves for the main menu, which is
// closed.
void leaveAndQuit(int firstStage) {
    const TovrelUnit* u = actionDispatcher.playerUnit;
    switch (stage - firstStage) {
    case 0:
        if (world_is_open && aciCurrentDispatcher && u && u->doorState == 1) next(10);
        break;
    case 1: fixtures::pushKeyPress(SDL_SCANCODE_ESCAPE); next(20); break;
    case 2:
        std::printf("SCRIPT paused %d\n", acsMenuActive);
        clickMenuObject(32);  // QUIT
        next(20);
        break;
    case 3:
        if (inMainMenu()) {
            std::printf("SCRIPT quit %d\n", world_is_open ? 1 : 0);
            endProgram();
            next(100000);
        }
        break;
    default: break;
    }
}

// ---- The named slot ----

// The bunches' rest timers at each automatic save, kept in the tree: the universe's loader draws them anew, so the
// second process puts them back before its entry saves the resumed game again.
const char* const BunchTimersFile = "bunch-timers.txt";
void autoSaveNotingTimers() {
    aciAutoSave();
    if (FILE* f = std::fopen(BunchTimersFile, "w")) {
        for (const ektBunch* b = BunchList; b; b = ektNext(b)) std::fprintf(f, "%d\n", b->timer);
        std::fclose(f);
    }
}
void autoSaveWithSavedTimers() {
    if (FILE* f = std::fopen(BunchTimersFile, "r")) {
        for (ektBunch* b = BunchList; b; b = ektNext(b))
            if (std::fscanf(f, "%d", &b->timer) != 1) break;
        std::fclose(f);
    }
    aciAutoSave();
}

int gunCode = -1;
int otherSlotStep = 0;
void namedSlotScript() {
    iscreen_town_autosave = autoSaveNotingTimers;  // set again after every start of a game
    ++pass;
    if (pass == 6000) {  // a run that is stuck ends here
        std::printf("SCRIPT stuck %d %d %d %s\n", stage, iscreen_in_town, iscreen_running, screenName());
        endProgram();
    }
    if (pass < waitUntil) return;
    actIntDispatcher* d = aciCurrentDispatcher;
    const std::string town = "Podish";
    switch (stage) {
    case 0:
        if (inMainMenu()) next(40);
        break;
    case 1: fixtures::pushKeyPress(SDL_SCANCODE_RETURN); next(10); break;  // "New game"
    case 2:
        if (inTown() && d) {
            fixtures::clickScreenObject(fixtures::sampleShopName(town, "trade"));
            next(30);
        }
        break;
    case 3: fixtures::clickScreenObject(fixtures::sampleShopName(town, "weapons")); next(15); break;
    case 4: fixtures::clickScreenObject(fixtures::sampleShopName(town, "buy")); next(15); break;
    case 5: {
        // The gun in hand goes to the first cell of the hold where it fits: paid and kept.
        const invItem* h = d ? d->itemInHand : nullptr;
        gunCode = h ? h->id : -1;
        const invMatrix* m = d ? d->curMatrix : nullptr;
        for (int r = 0; h && m && r < m->msizeY; ++r)
            for (int c = 0; c < m->msizeX; ++c)
                if (m->fits(c, r, *h)) {
                    const int s = aciCellSize;
                    const int px = c * s + (r % 2 ? s / 2 : 0) + s / 2 - (h->anchorX - h->picWidth / 2);
                    const int py = r * (s - s / 4) + s / 2 - (h->anchorY - h->picHeight / 2);
                    // The town's holds live in the menu map's coordinates, shown from the window's x less 800.
                    pushClick(m->x - (iscreen_window_x - 800) + px, m->y + py);
                    r = m->msizeY;
                    break;
                }
        next(15);
        break;
    }
    case 6: fixtures::clickScreenObject(fixtures::sampleShopName(town, "back")); next(30); break;
    case 7:
        std::printf("SCRIPT bought %d %d\n", gunCode, d && d->itemInHand ? 1 : 0);
        fixtures::pushKeyPress(SDL_SCANCODE_ESCAPE);
        next(20);
        break;
    case 8:
        std::printf("SCRIPT menu %d [%s] [%s]\n", acsMenuActive, menuField(16), menuField(17));
        clickMenuObject(17);  // the second slot's name field
        next(10);
        break;
    case 9:
        for (SDL_Scancode k : {SDL_SCANCODE_R, SDL_SCANCODE_U, SDL_SCANCODE_N, SDL_SCANCODE_1, SDL_SCANCODE_RETURN})
            fixtures::pushKeyPress(k);
        next(10);
        break;
    case 10:
        std::printf("SCRIPT named [%s]\n", menuField(17));
        std::printf("SCRIPT saved %s\n", gameText().c_str());
        clickMenuObject(30);  // SAVE
        next(15);
        break;
    case 11:
        if (otherSlotStep == 0) {
            std::printf("SCRIPT after-save [%s]\n", menuField(17));
            std::printf("SCRIPT save-button [%s]\n", menuField(30));
            // Another slot chosen to be named, and a letter typed there: SAVE reads its own word again.
            clickMenuObject(18);
            ++otherSlotStep;
            waitUntil = pass + 10;
            break;
        }
        if (otherSlotStep == 1) {
            fixtures::pushKeyPress(SDL_SCANCODE_X);
            ++otherSlotStep;
            waitUntil = pass + 10;
            break;
        }
        std::printf("SCRIPT other-slot [%s] save-button [%s]\n", menuField(18), menuField(30));
        fixtures::pushKeyPress(SDL_SCANCODE_RETURN);
        clickMenuObject(32);  // QUIT
        next(20);
        break;
    case 12:
        if (inMainMenu()) {
            std::printf("SCRIPT main-menu %d\n", world_is_open ? 1 : 0);
            next(20);
        }
        break;
    default:
        if (stage >= 13 && stage <= 16) {
            loadFromMainMenu(13, 1);
        } else if (stage == 17 && inTown()) {
            next(10);
        } else if (stage == 18) {
            std::printf("SCRIPT loaded %s\n", gameText().c_str());
            fixtures::stayInTowns = false;  // the town's entry wrote the automatic save; now out by the exit
            next(10);
        } else if (stage >= 19) {
            leaveAndQuit(19);
        }
        break;
    }
}

// ---- The automatic save, resumed by a second process ----

// Second process: "Load game", slot 8; the resumed game is noted in the town and the program closed.
void resumeScript() {
    iscreen_town_autosave = autoSaveWithSavedTimers;
    ++pass;
    if (pass == 6000) {
        std::printf("SCRIPT stuck %d %d %d %s\n", stage, iscreen_in_town, iscreen_running, screenName());
        endProgram();
    }
    if (pass < waitUntil) return;
    switch (stage) {
    case 0:
        if (inMainMenu()) next(40);
        break;
    case 1: case 2: case 3: case 4: loadFromMainMenu(1, 8); break;
    case 5:
        // Noted at once: the clock runs on while the player stays in the town.
        if (inTown()) {
            std::printf("SCRIPT resumed %s\n", gameText().c_str());
            next(10);
        }
        break;
    case 6: {
        // The length of the universe block that leads the body, as the save writes it.
        std::vector<uint8_t> universe;
        const int world = CurrentWorld;
        if (CurrentWorld < 0) CurrentWorld = aciSavedCurrentWorld;
        ektWriteUniverse(universe);
        CurrentWorld = world;
        std::printf("SCRIPT universe-block %zu\n", universe.size());
        endProgram();
        next(100000);
        break;
    }
    default: break;
    }
}

// The body of a saved game (after its plain head), unpacked from a copy of the file.
std::string savedBody(const std::string& file, const std::string& copy) {
    std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
    aciUnPackSave(copy.c_str());
    const std::string bytes = fixtures::readFile(copy);
    aciSlotHeader h;
    if (!aciReadSlotHeader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), h).ok()) return "<no head>";
    return bytes.substr(4 + static_cast<size_t>(h.name_length()) + static_cast<size_t>(h.info_length()));
}

// The offsets where two bodies differ, from `from` to `to`.
std::string differences(const std::string& a, const std::string& b, size_t from, size_t to) {
    std::string out;
    for (size_t i = from; i < to && i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i]) out += " " + std::to_string(i);
    return out;
}

bool has(const std::string& out, const std::string& line) { return out.find("SCRIPT " + line + "\n") != std::string::npos; }

std::string lineAfter(const std::string& out, const std::string& head) {
    const size_t at = out.find("SCRIPT " + head + " ");
    if (at == std::string::npos) return "<none>";
    const size_t from = at + 8 + head.size();
    return out.substr(from, out.find('\n', from) - from);
}

// A game line without its clock, and its clock in seconds (-1 without one).
std::string withoutClock(const std::string& text) {
    const size_t at = text.find(" clock ");
    if (at == std::string::npos) return text;
    const size_t end = text.find(' ', at + 7);
    return text.substr(0, at) + (end == std::string::npos ? "" : text.substr(end));
}
long clockSeconds(const std::string& text) {
    const size_t at = text.find(" clock ");
    int d = 0, h = 0, m = 0, s = 0;
    if (at == std::string::npos || std::sscanf(text.c_str() + at + 7, "%d:%d:%d:%d", &d, &h, &m, &s) != 4) return -1;
    return ((d * 24L + h) * 60 + m) * 60 + s;
}

TEST(SampleSaveSlots, ANamedSlotIsSavedListedAndResumedAndASecondProcessResumesTheAutomaticSaveOfThatGame) {
    fixtures::TempDir dir;
    fixtures::writeSampleTree(dir.path());
    fixtures::stayInTowns = true;
    const fixtures::ChildResult r = fixtures::runSampleGame(dir.path(), namedSlotScript);
    fixtures::stayInTowns = false;
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.log, "") << r.out;
    // The gun bought and in the hold, not in hand.
    EXPECT_TRUE(has(r.out, "bought 2 0")) << r.out;
    // The edition's texts: "EMPTY SLOT", "AUTOSAVE" and Podish's name.
    const std::string empty = gameEdition.russian ? "\x91\xa2\xae\xa1\xae\xa4\xad\xae" : "EMPTY SLOT";
    const std::string autosave = gameEdition.russian ? "\x80\xa2\xe2\xae\xa7\xa0\xaf\xa8\xe1\xec" : "AUTOSAVE";
    const std::string podish = gameEdition.russian ? "\x8f\xae\xa4\xa8\xe8" : "Podish";
    // Escape opened the town's menu with the first slot being edited.
    EXPECT_TRUE(has(r.out, "menu 1 [_] [" + empty + "]") || has(r.out, "menu 1 [ ] [" + empty + "]")) << r.out;
    // The keys give the characters of the unshifted keys.
    EXPECT_TRUE(has(r.out, "named [run1]")) << r.out;
    EXPECT_TRUE(has(r.out, "after-save [run1]")) << r.out;
    // The button clicked says the game is saved ("ЗАПИСАНО" in the Russian set).
    EXPECT_TRUE(has(r.out, std::string("save-button [") +
                               (gameEdition.russian ? "\x87\x80\x8F\x88\x91\x80\x8D\x8E" : "SAVED") + "]"))
        << r.out;
    // Choosing another slot and typing its name puts SAVE's own word back.
    const std::string saveWord = gameEdition.russian ? "\x87\x80\x8f\x88\x91\x80\x92\x9c" : "SAVE";
    EXPECT_TRUE(has(r.out, "other-slot [x_] save-button [" + saveWord + "]") ||
                has(r.out, "other-slot [x ] save-button [" + saveWord + "]"))
        << r.out;
    EXPECT_TRUE(has(r.out, "main-menu 0")) << r.out;
    // "Load game" shows the list: the named slot and the automatic save of the entry with their place and time.
    EXPECT_TRUE(has(r.out, "list-screen Loading screen")) << r.out;
    // The named slot shows the clock as it was saved (it ran while the player shopped in the town), the automatic
    // save that of the new game's entry.
    const std::string saved = lineAfter(r.out, "saved");
    int day = -1, hour = -1, minute = -1, sec = -1;
    const size_t clockAt = saved.find(" clock ");
    ASSERT_NE(clockAt, std::string::npos) << saved;
    ASSERT_EQ(std::sscanf(saved.c_str() + clockAt + 7, "%d:%d:%d:%d", &day, &hour, &minute, &sec), 4) << saved;
    EXPECT_GT(minute * 60 + sec, 0) << saved;
    char savedTime[32];
    std::snprintf(savedTime, sizeof savedTime, "%d:%02d:%02d:%02d", day, hour, minute, sec);
    const auto slotList = [&](const char* autosaveTime) {
        std::string list = "[" + empty + "|] [run1|" + podish + ", " + savedTime + "]";
        for (int i = 2; i < 8; ++i) list += " [" + empty + "|]";
        return list + " [" + autosave + "|" + podish + ", " + autosaveTime + "]";
    };
    EXPECT_EQ(lineAfter(r.out, "slots"), slotList("1:00:00:00")) << r.out;
    // The chosen slot resumed the game as it was saved: the cash less the gun's price (500 less the
    // 300 beebs Podish asks for a Spitter), the gun in its cell beside the car's own gun in the first weapon slot.
    EXPECT_EQ(saved.substr(0, 51), "world 0 cash 200 goods 2 2 car 0 hold 2@2,2 2@1,0 c") << saved;
    // The clock, resumed from the saved one, has run on while the player stood in the town.
    EXPECT_EQ(withoutClock(lineAfter(r.out, "loaded")), withoutClock(saved)) << r.out;
    EXPECT_GE(clockSeconds(lineAfter(r.out, "loaded")), clockSeconds(saved)) << r.out;
    // Out of the town and quit: the resumed game's entry into Podish had written the automatic save.
    EXPECT_TRUE(has(r.out, "paused 1")) << r.out;
    EXPECT_TRUE(has(r.out, "quit 0")) << r.out;
    fixtures::expectGoldenShot(dir.file("Tovrels0000.bmp"),
                               gameEdition.russian ? "sample_save_slots_ru.bmp" : "sample_save_slots_en.bmp", r.out);

    // A second process on the same tree (its own game state from the program's start) resumes slot 8 from the
    // main menu: the game of the named slot, as it was.
    const std::string slot8 = dir.file("savegame/save08.dat");
    ASSERT_TRUE(std::filesystem::exists(slot8)) << r.out;
    const std::string firstBody = savedBody(slot8, dir.file("first08.dat"));
    pass = stage = waitUntil = 0;
    const fixtures::ChildResult second = fixtures::runSampleGame(dir.path(), resumeScript);
    EXPECT_EQ(second.exitCode, 0) << second.out;
    EXPECT_EQ(second.log, "") << second.out;
    // The resumed game's entry into Podish wrote the automatic save with the named slot's time.
    EXPECT_EQ(lineAfter(second.out, "slots"), slotList(savedTime)) << second.out;
    EXPECT_NE(second.out.find("acsLoadData\n"), std::string::npos) << second.out;
    EXPECT_EQ(withoutClock(lineAfter(second.out, "resumed")), withoutClock(saved)) << second.out;
    EXPECT_GE(clockSeconds(lineAfter(second.out, "resumed")), clockSeconds(saved)) << second.out;

    // Its entry into Podish saved the resumed game again: the same body bytes.
    const std::string secondBody = savedBody(slot8, dir.file("second08.dat"));
    ASSERT_GT(firstBody.size(), 100u);
    ASSERT_EQ(secondBody.size(), firstBody.size());
    const size_t universe = std::strtoul(lineAfter(second.out, "universe-block").c_str(), nullptr, 10);
    ASSERT_GT(universe, 0u) << second.out;
    ASSERT_LT(universe, firstBody.size());
    // The universe block (its bunches' rest timers put back as they were saved), then the lists, interface,
    // objects and dialogue blocks: exact.
    EXPECT_EQ(differences(firstBody, secondBody, 0, universe), "");
    EXPECT_EQ(differences(firstBody, secondBody, universe, firstBody.size()), "");
}

// ---- Saves that cannot be written ----

// The shop panel's lines, top first.
std::string shopPanelLines() {
    const actIntDispatcher* d = aciCurrentDispatcher;
    const InfoPanel* p = d ? d->get_info_panel(3, 1) : nullptr;
    std::string t;
    for (const aciElement* e = p ? p->lines.head : nullptr; e; e = e->next)  // newest first
        t = std::string("|") + static_cast<const InfoPanelLine*>(e)->text + t;
    return t;
}

std::string slot1Bytes;
// NEW GAME on a tree whose automatic save's file leads to /dev/full: the town says so and the game goes on. In
// the town's menu the player saves slot 2 ("run1"), then the disk is full for that slot too: SAVE leaves the game
// running, the slot says "NOT SAVED" and its file stays as it was; QUIT, "Load game" and a click on the slot
// resume the game it holds.
void fullDiskScript() {
    ++pass;
    if (pass == 6000) {
        std::printf("SCRIPT stuck %d %d %d %s\n", stage, iscreen_in_town, iscreen_running, screenName());
        endProgram();
    }
    if (pass < waitUntil) return;
    switch (stage) {
    case 0:
        if (inMainMenu()) next(40);
        break;
    case 1: fixtures::pushKeyPress(SDL_SCANCODE_RETURN); next(10); break;  // "New game"
    case 2:
        if (inTown()) {
            std::printf("SCRIPT town-panel [%s]\n", shopPanelLines().c_str());
            std::printf("SCRIPT autosave-file %d\n", std::filesystem::exists("savegame/save08.dat") ? 1 : 0);
            fixtures::pushKeyPress(SDL_SCANCODE_ESCAPE);
            next(20);
        }
        break;
    case 3: clickMenuObject(17); next(10); break;  // the second slot's name field
    case 4:
        for (SDL_Scancode k : {SDL_SCANCODE_R, SDL_SCANCODE_U, SDL_SCANCODE_N, SDL_SCANCODE_1, SDL_SCANCODE_RETURN})
            fixtures::pushKeyPress(k);
        next(10);
        break;
    case 5: clickMenuObject(30); next(15); break;  // SAVE
    case 6:
        std::printf("SCRIPT first-save [%s] [%s]\n", menuField(17), menuField(30));
        slot1Bytes = fixtures::readFile("savegame/save01.dat");
        std::filesystem::create_symlink("/dev/full", "savegame/save01.dat.tmp");
        clickMenuObject(30);  // SAVE onto the full disk
        next(15);
        break;
    case 7:
        std::printf("SCRIPT failed-save [%s] [%s] menu %d\n", menuField(17), menuField(30), acsMenuActive);
        std::printf("SCRIPT kept %d\n", !slot1Bytes.empty() && fixtures::readFile("savegame/save01.dat") == slot1Bytes);
        fixtures::pushKeyPress(SDL_SCANCODE_ESCAPE);  // back to the town
        next(20);
        break;
    case 8:
        if (inTown()) {
            std::printf("SCRIPT goes-on %d\n", iscreen_running ? 1 : 0);
            fixtures::pushKeyPress(SDL_SCANCODE_ESCAPE);
            next(20);
        }
        break;
    case 9: clickMenuObject(32); next(20); break;  // QUIT
    case 10:
        if (inMainMenu()) next(20);
        break;
    default:
        if (stage >= 11 && stage <= 14) {
            loadFromMainMenu(11, 1);
        } else if (stage == 15 && inTown()) {
            std::printf("SCRIPT resumed %s\n", gameText().c_str());
            endProgram();
            next(100000);
        }
        break;
    }
}

TEST(SampleSaveSlots, ASaveOntoAFullDiskSaysSoLeavesTheGameRunningAndThePreviousSaveLoads) {
    fixtures::TempDir dir;
    fixtures::writeSampleTree(dir.path());
    std::filesystem::create_directories(dir.file("savegame"));
    std::filesystem::create_symlink("/dev/full", dir.file("savegame/save08.dat.tmp"));
    pass = stage = waitUntil = 0;
    fixtures::stayInTowns = true;
    const fixtures::ChildResult r = fixtures::runSampleGame(dir.path(), fullDiskScript);
    fixtures::stayInTowns = false;
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.log, "") << r.out;
    EXPECT_FALSE(has(r.out, "stuck")) << r.out;
    const bool ru = gameEdition.russian;
    const std::string notSaved = ru ? "\x8D\x85 \x87\x80\x8F\x88\x91\x80\x8D\x8E" : "NOT SAVED";
    const std::string autosave = ru ? "\x80\xa2\xe2\xae\xa7\xa0\xaf\xa8\xe1\xec" : "AUTOSAVE";
    // The automatic save of the entry: not written, and the town's shop panel says so.
    EXPECT_TRUE(has(r.out, "town-panel [|" + autosave + "|" + notSaved + "]")) << r.out;
    EXPECT_TRUE(has(r.out, "autosave-file 0")) << r.out;
    EXPECT_NE(r.out.find(notSaved + " CREATE/OPEN FAILURE File name:savegame/save08.dat"), std::string::npos) << r.out;
    // The first save of slot 2 is written; the second, onto the full disk, is not: the slot says so, the menu stays
    // open, the file is the first save's and the game goes on in the town.
    EXPECT_TRUE(has(r.out, std::string("first-save [run1] [") + (ru ? "\x87\x80\x8F\x88\x91\x80\x8D\x8E" : "SAVED") +
                               "]"))
        << r.out;
    const std::string failed = lineAfter(r.out, "failed-save");
    EXPECT_EQ(failed.substr(0, notSaved.size() + 4), "[" + notSaved + "] [") << r.out;
    const size_t buttonAt = notSaved.size() + 4;
    const std::string button = failed.substr(buttonAt, failed.find(']', buttonAt) - buttonAt);
    EXPECT_NE(button, ru ? "\x87\x80\x8F\x88\x91\x80\x8D\x8E" : "SAVED") << r.out;  // the button's own text again
    EXPECT_EQ(failed.substr(failed.size() - 7), " menu 1") << r.out;
    EXPECT_TRUE(has(r.out, "kept 1")) << r.out;
    EXPECT_TRUE(has(r.out, "goes-on 1")) << r.out;
    // "Load game" lists the slot's first save and resumes it in Podish.
    EXPECT_NE(lineAfter(r.out, "slots").find("[run1|"), std::string::npos) << r.out;
    EXPECT_EQ(lineAfter(r.out, "resumed").substr(0, 8), "world 0 ") << r.out;
    EXPECT_FALSE(std::filesystem::exists(dir.file("savegame/save01.dat.tmp")));
}

}  // namespace

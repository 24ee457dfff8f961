// The whole game as a new user meets it, on the sample tree, headless, on a clock of the test's own: the title
// screen, NEW GAME by keys, out of Podish by its exit and along the road (the panel while driving); the car has its
// own gun in the hold's first weapon slot from the start; a rival leaves Podish on its track and passes, and key 1
// fires that gun at it (the shot's burst); the car drives by the bound keys to the passage gate north-west of Podish and
// through it into Glorx, and on to Lampasso's gate (the square as the gate opens); in the shop a gun is bought with
// the mouse into a free weapon slot, where it is mounted once the car drives again, and the goods picked up on the
// road are sold; back on the square, clicks on "Talk" and "Ask" ask Mother Quay about her first subject (her head
// speaking), and Tab pages on to her errand, a choice a new driver can answer: "Talk" shows the choices, "Ask" takes
// the first, she answers it and her next words follow from the answer; out by the town's exit (both guns mounted)
// and backed in again by the keys, where Escape opens the in-game menu:
// the game is saved under a typed name, QUIT. Nothing sets the car down or mounts a gun by script. A second process
// ends through the leave key on the exit picture (and, once the main menu's LOAD GAME lists the slots, resumes the
// saved game first). Every milestone is a golden screenshot of the edition.
//
// With TOVRELS_WATCH set the same run opens its window on the display and every wait of the game really waits
// (the goldens are not compared then): tools/watch_game.sh runs it so for a person to watch.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <utility>

#include "core/current_world.h"
#include "core/edition.h"
#include "core/world_open.h"
#include "terrain/vmap.h"
#include "fixtures/dialogue_writer.h"
#include "fixtures/golden_frame.h"
#include "fixtures/key_press.h"
#include "fixtures/road_planner.h"
#include "fixtures/sample_actint.h"
#include "fixtures/sample_game_run.h"
#include "fixtures/sample_game_steps.h"
#include "fixtures/sample_ingame_menu.h"
#include "fixtures/sample_menu_script.h"
#include "fixtures/sample_shops.h"
#include "fixtures/sample_talk_steps.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "world/effects/effect_dispatcher.h"
#include "world/effects/explosion.h"
#include "world/effects/fireball.h"
#include "game/flow/game_rto.h"
#include "game/flow/picture_screen.h"
#include "game/flow/rto_steps.h"
#include "game/view/game_view.h"
#include "media/screenshot.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_dialogue_bar.h"
#include "interface/aci_location.h"
#include "interface/aci_scheme.h"
#include "interface/aci_save_game.h"
#include "menus/aci_slot_header.h"
#include "interface/aci_trade.h"
#include "lib/dozuve/xmouse.h"
#include "interface/acs_engine.h"
#include "interface/aci_ml.h"
#include "interface/acs_menu.h"
#include "interface/fnc_menu.h"
#include "interface/info_panel.h"
#include "interface/inv_matrix.h"
#include "lib/zurur/xrto.h"
#include "menus/iml_object.h"
#include "lib/dozuve/xgraph.h"
#include "menus/iscreen_game.h"
#include "menus/iscreen_records.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "units/unit_items.h"
#include "universe/diagen_model.h"
#include "universe/ekt_actors.h"
#include "universe/interface_lists.h"
#include "universe/universe_state.h"
#include "universe/world_table.h"
#include "world/bullet_object.h"
#include "world/vlc_tables.h"

namespace {

// Steps that hang on parts still being finished: selling the goods in the shop (on: the shop as it stands sells
// them), and the main menu's LOAD GAME with its list of save slots (off: the second process then ends by the leave
// key in the main menu). Switch each on when its part is in.
constexpr bool SellingCargoIsBuilt = true;
constexpr bool LoadGameFromSlotsIsBuilt = true;

// The slot the game is saved into and the name typed for it.
constexpr int SaveSlot = 0;
constexpr const char* SaveName = "quay";

using fixtures::heldKeys;
using fixtures::panelText;

bool watching() { return std::getenv("TOVRELS_WATCH") != nullptr; }

// How many times faster than the game's own pace a watched run goes ("TOVRELS_WATCH_PACE", a whole number from 1
// to 16; 1 when unset or not such a number).
int watchPace() {
    const char* text = std::getenv("TOVRELS_WATCH_PACE");
    if (!text) return 1;
    char* end = nullptr;
    const long pace = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && pace >= 1 && pace <= 16 ? static_cast<int>(pace) : 1;
}

// A screenshot of a milestone: its label first, then the program's own line with the file's name.
void shot(const char* label) {
    std::printf("SCRIPT shot %s\n", label);
    makeScreenShot();
}

void quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

// The in-game menu's panel stands at (80, 60) of the frame, in a town as while driving.
void clickMenuObject(int id) {
    const fixtures::SampleIngameBox b = fixtures::sampleIngameMenuBox(id);
    fixtures::pushClick(80 + b.x + b.w / 2, 60 + b.y + b.h / 2);
}

TovrelUnit* player() { return actionDispatcher.playerUnit; }

// The first rival (a computer-driven vehicle) in view leaving a gate.
TovrelUnit* rivalLeaving() {
    for (BaseObject* p = actionDispatcher.tail; p; p = p->older) {
        auto* u = static_cast<TovrelUnit*>(p);
        if ((u->Status & STATUS_COMPUTER_DRIVEN) && u->tovrel && u->inView && (u->doorState == 5 || u->doorState == 6))
            return u;
    }
    return nullptr;
}
bool onMap(const TovrelUnit* u) {
    for (BaseObject* p = actionDispatcher.tail; p; p = p->older)
        if (p == u) return true;
    return false;
}

// The effects on the map (explosions, fire balls, particles).
int effectCount() {
    int n = 0;
    for (BaseObject* e = effectDispatcher.tail; e; e = e->older) ++n;
    return n;
}

// The stages of the first process, in the order a player meets them.
enum Stage {
    MainMenu, LeavingPodish, Driving, WaitRival, Firing, ToGlorx, IntoLampasso, LampassoGate, Shop, ShopWeapons,
    ShopBuy, ShopPay, SellCargo, ShopBack, Talk, TalkAsk, TalkHead, Errand, ErrandChoices, ErrandAsk, ErrandAnswer,
    ErrandAfter, LeaveLampasso, BackIntoLampasso, LetterShop, LetterGoods, LetterList, LetterPick, LetterBuy, LetterPut,
    LetterBack, LeaveAgain, ThirdIntoLampasso, JobDone, JobTake, JobSell, JobPaid, SaveMenu, TypeName, Save, Quit, BackInMenu, Done
};
Stage stage = MainMenu;
// Passes of the script (a pass is not always a frame: at the game's own pace several passes may draw none) and,
// on the road, the frames the stage has drawn.
int pass = 0, stagePass = 0, frames = 0, stageFrame = 0;
void next(Stage s) {
    stage = s;
    stagePass = 0;
    stageFrame = 0;
}

// What the run noted on its way.
TovrelUnit* rival = nullptr;
int rivalX = 0, rivalY = 0;
int effectsBefore = 0, rocketsBefore = 0, hitFrame = -1;
int gunCode = -1, cashBefore = 0, cargoCode = -1, cargoBefore = -1;
std::string lastPanel;
bool asked = false;
int errandTabs = 0;
// The game's clock (milliseconds) when NEW GAME is chosen.
int newGameAt = 0;

// The guns mounted in the player's active positions.
int mountedGuns() {
    int n = 0;
    for (const StuffObject* item : actionDispatcher.activeItems) n += item && item->deviceClass == 0;
    return n;
}

// The drive by the bound keys (fixtures/road_planner.h): the way planned over the whole map around the gates that
// are not the drive's target, steered toward and planned again when the car has gone off it.
fixtures::RoadDrive drive;
// The gate a drive goes into, by name, and its point in the open world (copied from its table when the drive
// starts, so that nothing of a world's table is read after that world has closed).
std::string gateName;
fixtures::MapPoint gatePoint;
bool haveGate = false;
bool findGate(const char* name) {
    gateName = name;
    haveGate = fixtures::sensorPoint(name, gatePoint);
    return haveGate;
}
void steerAlong(const TovrelUnit* u) { fixtures::roadDriveStep(drive, u); }
// Into the gate found last, which faces east: by a point east of it, then through it.
void driveIntoGate(std::vector<fixtures::MapPoint> before = {}) {
    fixtures::startRoadDrive(drive, fixtures::intoGateFromEast(gatePoint, std::move(before)), gateName);
}
// Podish's gates catch a car whose centre comes within about 53 of them, farther than the planner's berth: on the
// way to the passage each gate but the target gets a ring of points around it, so that the way keeps clear of them.
// (Each town entered on the way costs passes, and the drives that went back and forth by the gates tipped the car
// over: the hop key held while it lay on its side spent its energy, and a car whose energy is low sheds the hold's
// newest items one by one, the salt among them.)
void keepClearOfGates() {
    const size_t gates = drive.avoid.size();
    for (size_t i = 0; i < gates; ++i)
        for (const auto& [dx, dy] : {std::pair{24, 0}, {-24, 0}, {0, 24}, {0, -24}, {17, 17}, {17, -17}, {-17, 17}, {-17, -17}})
            drive.avoid.push_back({drive.avoid[i].x + dx, drive.avoid[i].y + dy});
}
// Into the nearer of Lampasso's two gates (they lie one above the other: the nearer by rows).
void nearerLampassoGate(const TovrelUnit* u) {
    fixtures::MapPoint g0, g1;
    const bool first = fixtures::sensorPoint("Lampasso_gate0", g0), second = fixtures::sensorPoint("Lampasso_gate1", g1);
    haveGate = false;
    if (first || second)
        findGate(first && (!second || std::abs(g0.y - u->y) < std::abs(g1.y - u->y)) ? "Lampasso_gate0" : "Lampasso_gate1");
    if (haveGate) driveIntoGate();
}
// Frames the car backs straight off the passage's gate in Glorx before it drives to the town.
constexpr int BackOffPassage = 40;
void letGo() {
    fixtures::letGoOfDriveKeys();
    heldKeys[SDL_SCANCODE_1] = 0;
}

using fixtures::clickHoldCell;

// Podish, before the road: Tab pages Old Bream's talk past his gift to his word on the salt Lampasso buys; then the
// shop: "Trade", "Goods", "List", the salt's entry (its down arrow scrolls to it), and three crates bought with the
// mouse, each by "Buy" and a click on a free place of the hold; "Back", and the town's exit (the runs' common leave).
constexpr int SaltCrates = 3;
int roadGood = -1;      // the code of the road's goods sold to keep a place for the letter
bool detoured = false;  // driven into a town on the way to the passage and out again
int podishStep = 0, podishWait = 0, podishTabs = 0, podishScrolls = 0, saltBought = 0, saltCode = -1;
std::string podishLastPanel;
std::string saltName() { return gameEdition.russian ? fixtures::toCp866("Соль") : std::string("Salt"); }
void clickPodish(const char* what) { fixtures::clickScreenObject(fixtures::sampleShopName("Podish", what)); }
void podishScript() {
    actIntDispatcher* d = aciCurrentDispatcher;
    if (!d || ++podishWait < 8 || fixtures::buttonEventRunning() ||
        (podishStep == 0 && fixtures::keepersHeadSpeaks()))
        return;
    podishWait = 0;
    InfoPanel* phrase = d->get_info_panel(2, 1);
    switch (podishStep) {
    case 0:  // Tab until Bream's word on the salt (his gift comes on the way)
        if (panelText(phrase) != podishLastPanel) {
            podishLastPanel = panelText(phrase);
            std::printf("SCRIPT podish-talk %d %s\n", aciCash, podishLastPanel.c_str());
        }
        if (podishLastPanel.find(gameEdition.russian ? fixtures::toCp866("соль") : std::string("salt")) != std::string::npos ||
            podishTabs == 10) {
            std::printf("SCRIPT podish-salt-word %d %s\n", aciCash, podishLastPanel.c_str());
            ++podishStep;
        } else {
            fixtures::pushKeyPress(SDL_SCANCODE_TAB);
            ++podishTabs;
        }
        break;
    case 1: clickPodish("trade"); ++podishStep; break;
    case 2: clickPodish("goods"); ++podishStep; break;
    case 3: clickPodish("list"); ++podishStep; break;
    case 4: {  // the salt's entry in the shop's menu (its down arrow scrolls to it)
        std::string names;
        const fixtures::TownMenuStep step = fixtures::clickTownMenuEntry(saltName(), podishScrolls, &names);
        if (step == fixtures::TownMenuStep::Clicked) {
            ++podishStep;
        } else if (step == fixtures::TownMenuStep::Missing) {
            std::printf("SCRIPT podish-no-salt%s\n", names.c_str());
            podishStep = 7;
        }
        break;
    }
    case 5: {  // "Buy": a crate into the hand
        const auto* t = dynamic_cast<const invItem*>(aciShopEntry);
        saltCode = t ? t->id : -1;
        clickPodish("buy");
        ++podishStep;
        break;
    }
    case 6: {  // a free place of the hold (the cells of the crate's own kind), from the bottom row up: the top rows
               // stay free for what the road gives (a gun picked up goes into the first place it fits from the top)
        const invItem* h = d->itemInHand;
        bool put = false;
        for (int r = d->curMatrix ? d->curMatrix->msizeY - 1 : -1; h && r >= 0 && !put; --r)
            for (int c = 0; c < d->curMatrix->msizeX && !put; ++c)
                if (d->curMatrix->cell(c, r)->slotType == h->slotType && d->curMatrix->fits(c, r, *h)) {
                    clickHoldCell(c, r);
                    put = true;
                }
        ++saltBought;
        podishStep = saltBought < SaltCrates && put ? 5 : 7;
        break;
    }
    case 7:
        std::printf("SCRIPT podish-bought %d %d %d\n", saltCode, fixtures::holdCount(saltCode), aciCash);
        std::printf("SCRIPT podish-passes %d\n", pass);
        clickPodish("back");
        ++podishStep;
        break;
    case 8:  // out by the exit (the runs' common leave)
        fixtures::stayInTowns = false;
        ++podishStep;
        break;
    default: break;
    }
}

const std::string Town = "Lampasso";
std::string shopName(const char* what) { return fixtures::sampleShopName(Town, what); }

// Lampasso's gate: the interface's entry into the town draws the gate's wings closed over the square and fades
// the town's palette in; the wings then slide open within one pass of the loop. The run photographs the gate as it
// is about to open.
bool gateShot = false;
void enterLocationWatchingTheGate() {
    gameFlowDefaultSteps().aciEnterLocation();
    const actIntDispatcher* d = aciCurrentDispatcher;
    const aciLocationInfo* l = d ? d->curLocation : nullptr;
    const aciShutter* s = l && !l->gateShutters.empty() ? &l->gateShutters[0] : nullptr;
    if (!gateShot && stage == IntoLampasso && s) {
        gateShot = true;
        std::printf("SCRIPT gate %d %d %d\n", aciCurLocationID, s->x, s->targetX);
        shot("gate");
    }
}

// The keeper's phrase panel.
InfoPanel* phrasePanel() { return aciCurrentDispatcher ? aciCurrentDispatcher->get_info_panel(2, 1) : nullptr; }

// The town part: Lampasso's gate opens (a screenshot halfway), the shop, the talk, the exit.
void lampassoScript() {
    actIntDispatcher* d = aciCurrentDispatcher;
    if (!d) return;
    switch (stage) {
    case LampassoGate:  // the gate has opened: the square
        std::printf("SCRIPT lampasso %d %d\n", aciCurLocationID, gateShot ? 1 : 0);
        next(Shop);
        break;
    case Shop:  // the square, then "Trade"
        if (stagePass < 60) break;
        std::printf("SCRIPT square %d %d", aciCash, d->curMatrix ? d->curMatrix->items.count : -1);
        for (const aciElement* e = d->curMatrix ? d->curMatrix->items.head : nullptr; e; e = e->next)
            std::printf(" %d", static_cast<const invItem*>(e)->id);
        std::printf("\n");
        fixtures::clickScreenObject(shopName("trade"));
        // With the salt: the crates sold first (the room they leave takes the gun); without it the gun first.
        next(SellingCargoIsBuilt && saltCode >= 0 ? SellCargo : ShopWeapons);
        break;
    case ShopWeapons:
        if (stagePass < 30) break;
        std::printf("SCRIPT shop %d %d\n", d->flags & ACI_TRADE ? 1 : 0, iscreen_window_x);
        fixtures::clickScreenObject(shopName("weapons"));
        next(ShopBuy);
        break;
    case ShopBuy: {
        if (stagePass < 15) break;
        const auto* t = dynamic_cast<const invItem*>(aciShopEntry);
        gunCode = t ? t->id : -1;
        cashBefore = aciCash;
        std::printf("SCRIPT chosen %d %d\n", aciShopMode, gunCode);
        fixtures::clickScreenObject(shopName("buy"));
        next(ShopPay);
        break;
    }
    case ShopPay: {
        if (stagePass == 15) {
            const invItem* h = d->itemInHand;
            int column = -1, row = -1;
            for (int r = 0; h && d->curMatrix && r < d->curMatrix->msizeY && column < 0; ++r)
                for (int c = 0; c < d->curMatrix->msizeX && column < 0; ++c)
                    if (d->curMatrix->cell(c, r)->slotType == h->slotType && d->curMatrix->fits(c, r, *h)) {
                        column = c;
                        row = r;
                    }
            // Into a free weapon slot (a cell of the gun's slot type, drawn in the slots' colours), where it fires;
            // when the guns picked up on the road hold all three, into a free place of the hold, where it is carried.
            for (int r = 0; h && d->curMatrix && r < d->curMatrix->msizeY && column < 0; ++r)
                for (int c = 0; c < d->curMatrix->msizeX && column < 0; ++c)
                    if (d->curMatrix->fits(c, r, *h)) {
                        column = c;
                        row = r;
                    }
            std::printf("SCRIPT in-hand %d %d %d\n", h ? h->id : -1, column, row);
            if (column >= 0) clickHoldCell(column, row);
        }
        if (stagePass == 30) {
            std::printf("SCRIPT bought %d %d %d\n", d->itemInHand ? 1 : 0, cashBefore - aciCash, fixtures::holdCount(gunCode));
            shot("shop");
            next(SellingCargoIsBuilt && saltCode < 0 ? SellCargo : ShopBack);
        }
        break;
    }
    case SellCargo:
        // Two of the crates of salt bought in Podish (Lampasso asks for them: fresh, they fetch more than Podish
        // asked) are taken from the hold into the hand and sold; the third is kept for Quay's letter of work.
        if (stagePass == 30) {
            cashBefore = aciCash;
            cargoCode = saltCode;
            // Without the salt (the Russian run), the first of the goods picked up on the road.
            for (const aciElement* e = d->curMatrix ? d->curMatrix->items.head : nullptr; e && cargoCode < 0; e = e->next)
                if (static_cast<const invItem*>(e)->id != gunCode) cargoCode = static_cast<const invItem*>(e)->id;
            cargoBefore = fixtures::holdCount(cargoCode);
        }
        if (stagePass == 30 || (stagePass == 60 && saltCode >= 0)) {
            for (const aciElement* e = d->curMatrix ? d->curMatrix->items.head : nullptr; e; e = e->next) {
                const auto* it = static_cast<const invItem*>(e);
                if (it->id == cargoCode) {
                    clickHoldCell(it->column, it->row);
                    break;
                }
            }
        }
        if (stagePass == 45 || (stagePass == 75 && saltCode >= 0)) fixtures::clickScreenObject(shopName("sell"));
        if (stagePass == 90) {
            std::printf("SCRIPT sold-cargo %d %d %d %d\n", cargoCode, aciCash - cashBefore, fixtures::holdCount(cargoCode),
                        cargoBefore);
            if (saltCode < 0) next(ShopBack);
        }
        // With the salt, three of the road's goods are sold too: the hold keeps a place for Quay's letter.
        if (stagePass >= 100 && stagePass < 190 && (stagePass - 100) % 30 == 0 && saltCode >= 0) {
            roadGood = -1;
            int cargoSlot = -1;  // the kind of cell the crates lie in: the cargo's, not a gun's
            for (const aciElement* e = d->curMatrix ? d->curMatrix->items.head : nullptr; e; e = e->next)
                if (static_cast<const invItem*>(e)->id == saltCode) cargoSlot = static_cast<const invItem*>(e)->slotType;
            for (const aciElement* e = d->curMatrix ? d->curMatrix->items.head : nullptr; e; e = e->next) {
                const auto* it = static_cast<const invItem*>(e);
                if (it->id != saltCode && it->id != gunCode && it->slotType == cargoSlot) {
                    roadGood = it->id;
                    clickHoldCell(it->column, it->row);
                    break;
                }
            }
        }
        if (stagePass >= 115 && stagePass < 190 && (stagePass - 115) % 30 == 0 && saltCode >= 0 && roadGood >= 0)
            fixtures::clickScreenObject(shopName("sell"));
        if (stagePass == 200 && saltCode >= 0) {
            std::printf("SCRIPT sold-road-good %d %d\n", roadGood, roadGood >= 0 ? fixtures::holdCount(roadGood) : -1);
            next(ShopWeapons);  // then a gun, into the room the crates left
        }
        break;
    case ShopBack:
        fixtures::clickScreenObject(shopName("back"));
        next(Talk);
        break;
    case Talk:  // back on the square: "Talk" fills the dialogue bar with the subjects
        if (stagePass < 40 || fixtures::buttonEventRunning()) break;
        lastPanel = panelText(d->get_info_panel(2, 1));
        fixtures::clickTalk(Town);
        next(TalkAsk);
        break;
    case TalkAsk:  // "Ask" about the subject the bar shows (the first); the answer comes into the phrase panel
        if (!asked && stagePass >= 20 && !fixtures::buttonEventRunning()) {
            std::printf("SCRIPT subject %s\n",
                        d->dialogueBar && d->dialogueBar->subject_text() ? d->dialogueBar->subject_text() : "-");
            fixtures::clickAsk(Town);
            asked = true;
        } else if (asked && (panelText(d->get_info_panel(2, 1)) != lastPanel || stagePass > 400)) {
            lastPanel = panelText(d->get_info_panel(2, 1));
            std::printf("SCRIPT answer %s\n", lastPanel.c_str());
            next(TalkHead);
        }
        break;
    case TalkHead:  // the screenshot while the head's mouth is wide open
        if (stagePass < 400 && !(iml_object_running(fixtures::sampleHeadSlot) &&
                                 iml_object_frame(fixtures::sampleHeadSlot) == 2))
            break;
        std::printf("SCRIPT head %d %d\n", iml_object_running(fixtures::sampleHeadSlot),
                    iml_object_frame(fixtures::sampleHeadSlot));
        shot("head");
        next(Errand);
        break;
    case Errand: {  // Tab pages the talk on to Quay's errand, whose phrase opens a choice table
        InfoPanel* p = phrasePanel();
        if (stagePass < 40 || fixtures::keepersHeadSpeaks() || fixtures::buttonEventRunning()) break;
        if (diagenChoiceOpen) {
            std::printf("SCRIPT errand %s\n", panelText(p).c_str());
            next(ErrandChoices);
        } else if (errandTabs++ < 6) {
            fixtures::pushKeyPress(SDL_SCANCODE_TAB);
            stagePass = 0;
        } else {
            std::printf("SCRIPT no-errand %s\n", panelText(p).c_str());
            next(LeaveLampasso);
        }
        break;
    }
    case ErrandChoices:  // the choices in the dialogue bar ("Talk" when the choice table has not filled it)
        if (stagePass < 20 || fixtures::keepersHeadSpeaks() || fixtures::buttonEventRunning()) break;
        if (!d->dialogueBar || !(d->dialogueBar->flags & DB_PREPARED)) fixtures::clickTalk(Town);
        next(ErrandAsk);
        break;
    case ErrandAsk:  // "Ask" takes the choice the bar shows (the first)
        if (stagePass < 20 || fixtures::buttonEventRunning()) break;
        std::printf("SCRIPT errand-choice %s\n",
                    d->dialogueBar && d->dialogueBar->subject_text() ? d->dialogueBar->subject_text() : "-");
        lastPanel = panelText(phrasePanel());
        fixtures::clickAsk(Town);
        next(ErrandAnswer);
        break;
    case ErrandAnswer:  // Quay's answer to it
        if ((panelText(phrasePanel()) == lastPanel || diagenChoiceOpen) && stagePass < 400) break;
        lastPanel = panelText(phrasePanel());
        std::printf("SCRIPT errand-answer %d %s\n", dgLastChoice, lastPanel.c_str());
        next(ErrandAfter);
        break;
    case ErrandAfter:  // Tab: the talk goes on by the answer
        if (stagePass == 40) fixtures::pushKeyPress(SDL_SCANCODE_TAB);
        if (stagePass > 40 && (panelText(phrasePanel()) != lastPanel || stagePass > 400)) {
            std::printf("SCRIPT errand-after %s\n", panelText(phrasePanel()).c_str());
            std::printf("SCRIPT errand-at %d\n", (fixtures::sampleGameNow - newGameAt) / 1000);
            shot("errand");
            next(LeaveLampasso);
        }
        break;
    case LeaveLampasso:  // the town's exit key, again now and then (a press taken while an event ran is lost)
        if (stagePass % 100 == 1) fixtures::pushKeyPress(static_cast<SDL_Scancode>(fixtures::sampleTownExitKey));
        break;
    default: break;
    }
}

// Quay's job. The second visit: her words on the salt sold, then the shop: "Trade", "Goods", "List", her letter's
// entry, "Buy" and a free place of the hold; out by the exit (the letter carried out makes its task active) and
// backed in again. The third visit: the crate kept is delivered on arrival (the letter turns 'H'), Quay thanks, and
// the letter taken into the hand and sold fetches the task's reward.
int letterScrolls = 0, letterCode = -1, jobCash = 0;
std::string letterName() { return gameEdition.russian ? fixtures::toCp866("Письмо") : std::string("Letter"); }
// The hold's task letter of the given code letter ('G' offered or active, 'H' done), else null.
const invItem* heldLetter(int codeLetter) {
    const actIntDispatcher* d = aciCurrentDispatcher;
    for (const aciElement* e = d && d->curMatrix ? d->curMatrix->items.head : nullptr; e; e = e->next) {
        const auto* it = static_cast<const invItem*>(e);
        const auto* r = static_cast<const ektActInt*>(it->universeItem);
        if (r && r->code == codeLetter && (r->param2 & 0xFFFF) < TaskCount) return it;  // a letter of a task
    }
    return nullptr;
}
void jobScript() {
    actIntDispatcher* d = aciCurrentDispatcher;
    if (!d) return;
    switch (stage) {
    case LetterShop:  // Quay's first words of the visit
        if (stagePass < 60 || fixtures::keepersHeadSpeaks() || fixtures::buttonEventRunning() ||
            (panelText(phrasePanel()).empty() && stagePass < 600))
            break;
        std::printf("SCRIPT work-word %s\n", panelText(phrasePanel()).c_str());
        fixtures::clickScreenObject(shopName("trade"));
        next(LetterGoods);
        break;
    case LetterGoods:
        if (stagePass < 30 || fixtures::buttonEventRunning()) break;
        fixtures::clickScreenObject(shopName("goods"));
        next(LetterList);
        break;
    case LetterList:
        if (stagePass < 20 || fixtures::buttonEventRunning()) break;
        fixtures::clickScreenObject(shopName("list"));
        next(LetterPick);
        break;
    case LetterPick: {  // the letter's entry in the shop's menu (its down arrow scrolls to it)
        if (stagePass < 20 || fixtures::buttonEventRunning()) break;
        stagePass = 0;
        std::string names;
        const fixtures::TownMenuStep step = fixtures::clickTownMenuEntry(letterName(), letterScrolls, &names);
        if (step == fixtures::TownMenuStep::Clicked) {
            std::printf("SCRIPT letter-list%s\n", names.c_str());
            next(LetterBuy);
        } else if (step == fixtures::TownMenuStep::Missing) {
            std::printf("SCRIPT no-letter%s\n", names.c_str());
            next(LetterBack);
        }
        break;
    }
    case LetterBuy:
        if (stagePass < 20 || fixtures::buttonEventRunning()) break;
        if (const auto* t = dynamic_cast<const invItem*>(aciShopEntry)) letterCode = t->id;
        cashBefore = aciCash;
        fixtures::clickScreenObject(shopName("buy"));
        next(LetterPut);
        break;
    case LetterPut: {  // a free place of the hold
        if (stagePass == 20) {
            const invItem* h = d->itemInHand;
            const auto* r = h ? static_cast<const ektActInt*>(h->universeItem) : nullptr;
            std::printf("SCRIPT letter-in-hand %d %d\n", h ? h->id : -1, r ? r->param2 : -1);
            bool put = false;
            for (int row = 0; h && d->curMatrix && row < d->curMatrix->msizeY && !put; ++row)
                for (int c = 0; c < d->curMatrix->msizeX && !put; ++c)
                    if (d->curMatrix->cell(c, row)->slotType == h->slotType && d->curMatrix->fits(c, row, *h)) {
                        clickHoldCell(c, row);
                        put = true;
                    }
        }
        if (stagePass == 40) {
            std::printf("SCRIPT letter-taken %d %d %d\n", d->itemInHand ? 1 : 0, cashBefore - aciCash,
                        heldLetter('G') ? 1 : 0);
            shot("letter");
            next(LetterBack);
        }
        break;
    }
    case LetterBack:
        if (stagePass < 20 || fixtures::buttonEventRunning()) break;
        fixtures::clickScreenObject(shopName("back"));
        next(LeaveAgain);
        break;
    case LeaveAgain:  // the town's exit key, again now and then
        if (stagePass % 100 == 1) fixtures::pushKeyPress(static_cast<SDL_Scancode>(fixtures::sampleTownExitKey));
        break;
    case JobDone:  // the third visit: the crate delivered on arrival, Quay's thanks
        if (stagePass < 60 || fixtures::keepersHeadSpeaks() || fixtures::buttonEventRunning() ||
            (panelText(phrasePanel()).empty() && stagePass < 600))
            break;
        std::printf("SCRIPT thanks-word %s\n", panelText(phrasePanel()).c_str());
        std::printf("SCRIPT job-done %d %d %d\n", heldLetter('H') ? 1 : 0, fixtures::holdCount(saltCode),
                    (fixtures::sampleGameNow - newGameAt) / 1000);
        jobCash = aciCash;
        fixtures::clickScreenObject(shopName("trade"));
        next(JobTake);
        break;
    case JobTake:  // the done letter into the hand
        if (stagePass < 30 || fixtures::buttonEventRunning()) break;
        if (const invItem* l = heldLetter('H')) clickHoldCell(l->column, l->row);
        next(JobSell);
        break;
    case JobSell:
        if (stagePass < 20 || fixtures::buttonEventRunning()) break;
        fixtures::clickScreenObject(shopName("sell"));
        next(JobPaid);
        break;
    case JobPaid:  // the reward in the cash
        if (stagePass == 20) {
            std::printf("SCRIPT job-paid %d %d %d\n", aciCash - jobCash, heldLetter('H') ? 1 : 0,
                        (fixtures::sampleGameNow - newGameAt) / 1000);
            shot("job_paid");
        }
        if (stagePass == 40) fixtures::clickScreenObject(shopName("back"));
        if (stagePass == 60) next(SaveMenu);
        break;
    default: break;
    }
}

// Typing the slot's name: a key press every few passes.
size_t typed = 0;

void saveScript() {
    switch (stage) {
    case SaveMenu:  // the town's square, then Escape
        if (stagePass == 60) fixtures::pushKeyPress(SDL_SCANCODE_ESCAPE);
        if (stagePass == 80) {
            std::printf("SCRIPT ingame-menu %d %d %d\n", iscreen_ingame_menu, acsMenuActive, acsSaveSlot);
            shot("ingame_menu");
            next(TypeName);
        }
        break;
    case TypeName:
        if (stagePass % 4 == 0) {
            if (typed < std::strlen(SaveName)) {
                fixtures::pushKeyPress(SDL_GetScancodeFromKey(static_cast<SDL_Keycode>(SaveName[typed])));
                ++typed;
            } else {
                next(Save);
            }
        }
        break;
    case Save:
        if (stagePass == 5) clickMenuObject(30);  // SAVE
        if (stagePass == 30) {
            aciSlotHeader h;
            const bool read = static_cast<bool>(aciReadSlotFile(SaveSlot, h));
            std::printf("SCRIPT saved %d [%s]\n", read ? 1 : 0, read ? h.name.c_str() : "");
            std::printf("SCRIPT saved-game %d %d\n", aciCurLocationID, aciCash);
            clickMenuObject(32);  // QUIT
            next(Quit);
        }
        break;
    case Quit:
        if (iscreen_running && !iscreen_in_town) {
            std::printf("SCRIPT main-menu %d\n", world_is_open ? 1 : 0);
            next(BackInMenu);
        } else if (stagePass > 600) {
            std::printf("SCRIPT quit-stuck\n");
            next(BackInMenu);
        }
        break;
    default: break;
    }
}

void firstRun() {
    ++pass;
    ++stagePass;
    if (pass == 24000) {  // a run that is stuck ends here with what it reached (Podish's talk and shop take about 2000)
        std::printf("SCRIPT stuck %d %d %d %d %d %d %d %d\n", stage, iscreen_in_town, iscreen_running, CurrentWorld,
                    world_is_open, frameCount, stageFrame, stagePass);
        quit();
    }
    switch (stage) {
    case MainMenu:
        if (pass == 1) {
            gameFlowSteps.aciEnterLocation = enterLocationWatchingTheGate;
            std::printf("SCRIPT video %s\n", SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none");
        }
        if (stagePass == 30) shot("title");
        if (stagePass == 35 && watching()) {
            // On a real display the pointer rests where the window opened, and the main menu chooses the entry under
            // it as soon as it moves: it is put on "New game" first.
            if (const iScrObject* o = fixtures::screenObject("New game"))
                SDL_WarpMouseInWindow(xgrScreen.window, o->x - iscreen_window_x + o->sizeX / 2, o->y + o->sizeY / 2);
        }
        if (stagePass >= 40 && !fixtures::buttonEventRunning()) {
            // "New game", the first entry, once it is the chosen one.
            const iScrScreen* s = iscreen_dispatcher ? iscreen_dispatcher->curScreen : nullptr;
            const iScrObject* newGame = fixtures::screenObject("New game");
            if (newGame && s->selected == newGame) {
                fixtures::pushKeyPress(SDL_SCANCODE_RETURN);
                newGameAt = fixtures::sampleGameNow;
                next(LeavingPodish);
            }
        }
        return;
    case LeavingPodish:  // Podish's salt, its exit (the runs' common town leave) and the vehicle at its gate
        if (iscreen_in_town && iscreen_running && !world_is_open) podishScript();
        if (world_is_open && player() && player()->doorState == 1) {
            fixtures::stayInTowns = true;
            std::printf("SCRIPT out-of-podish %d %d %d\n", player()->x, player()->y, aciCash);
            next(Driving);
        }
        return;
    default: break;
    }
    if (iscreen_in_town && iscreen_running) {
        if (stage == IntoLampasso) {
            letGo();
            next(LampassoGate);
        }
        if (stage == BackIntoLampasso) {
            letGo();
            std::printf("SCRIPT next-town %d %d\n", aciCurLocationID, CurrentWorld);
            const aciLocationInfo* l = aciCurrentDispatcher ? aciCurrentDispatcher->curLocation : nullptr;
            std::printf("SCRIPT arrived-in %s\n", l ? l->name.c_str() : "-");
            next(LetterShop);
        }
        if (stage == ThirdIntoLampasso) {
            letGo();
            const aciLocationInfo* l = aciCurrentDispatcher ? aciCurrentDispatcher->curLocation : nullptr;
            std::printf("SCRIPT third-visit %d %d %s\n", aciCurLocationID, CurrentWorld, l ? l->name.c_str() : "-");
            next(JobDone);
        }
        if (stage == ToGlorx && stagePass % 100 == 1) {
            // Driven into a town on the way: out again by its exit.
            fixtures::pushKeyPress(static_cast<SDL_Scancode>(fixtures::sampleTownExitKey));
            std::printf("SCRIPT detour %d %d\n", aciCurLocationID, fixtures::holdCount(saltCode));
            detoured = true;
        }
        if (stage >= LampassoGate && stage <= LeaveLampasso) lampassoScript();
        else if (stage >= LetterShop && stage <= JobPaid) jobScript();
        else if (stage >= SaveMenu) saveScript();
        return;
    }
    if (stage == Quit || stage == BackInMenu) {
        saveScript();
        if (stage == BackInMenu && stagePass == 10) quit();
        return;
    }
    if (!world_is_open || frameCount == frames) return;
    frames = frameCount;
    ++stageFrame;
    TovrelUnit* u = player();
    if (!u) return;
    switch (stage) {
    case Driving:  // along the road east of the gate (over the item lying there); the panel while driving
        heldKeys[SDL_SCANCODE_UP] = stageFrame < 50;
        if (stageFrame == 30) shot("driving");
        if (stageFrame == 70) {
            std::printf("SCRIPT drove %d %d %d\n", u->x, u->y, u->cargoCount);
            next(WaitRival);
        }
        break;
    case WaitRival:  // a rival leaves Podish on its track and passes by more than its own length
        if (!rival && (rival = rivalLeaving())) {
            std::printf("SCRIPT rival-leaving %d %d %d\n", rival->x, rival->y, rival->doorState);
        } else if (rival && rival->doorState == 1 && rivalX == 0) {
            rivalX = rival->x;
            rivalY = rival->y;
        } else if (rival && rivalX) {
            const int dx = fixtures::wrappedDelta(rival->x - rivalX, 2048), dy = fixtures::wrappedDelta(rival->y - rivalY, 1024);
            if (dx * dx + dy * dy > 4 * rival->ymax_real * rival->ymax_real) {
                std::printf("SCRIPT rival-passed %d %d %d\n", rival->trackLink.state, stageFrame, mountedGuns());
                effectsBefore = effectCount();
                next(Firing);
            }
        }
        if (stageFrame > 4000 && stage == WaitRival) {
            std::printf("SCRIPT no-rival\n");
            next(ToGlorx);
        }
        break;
    case Firing: {  // once the rival is near, key 1 fires the gun taken from the road (its first weapon slot)
        if (!onMap(rival)) {
            std::printf("SCRIPT rival-gone\n");
            next(ToGlorx);
            break;
        }
        const bool near = rival->inView && std::abs(fixtures::wrappedDelta(rival->x - u->x, 2048)) < 250 &&
                          std::abs(fixtures::wrappedDelta(rival->y - u->y, 1024)) < 250;
        if (hitFrame < 0) {
            heldKeys[SDL_SCANCODE_1] = near;
            // A shot that ends bursts where it ends (at the rival when it reaches it).
            const int effects = effectCount();
            if (rocketsBefore > bulletList.count && effects > effectsBefore) {
                hitFrame = stageFrame;
                letGo();
            }
            rocketsBefore = bulletList.count;
            effectsBefore = effects;
        } else if (stageFrame == hitFrame + 2) {
            // The shot's burst.
            std::printf("SCRIPT hit %d %d %d\n", rival->inView, effectCount() > 0 ? 1 : 0,
                        std::abs(fixtures::wrappedDelta(rival->x - u->x, 2048)) < 250 ? 1 : 0);
            shot("explosion");
            next(ToGlorx);
        }
        if (stage == Firing && stageFrame > 600) {
            std::printf("SCRIPT no-hit\n");
            next(ToGlorx);
        }
        break;
    }
    case ToGlorx:  // by the bound keys to the passage gate north-west of Podish and into it
        if (stageFrame == 3) {
            letGo();
            findGate("F2G_gate");
            std::printf("SCRIPT passage-gate %d %d\n", haveGate ? gatePoint.x : -1, haveGate ? gatePoint.y : -1);
            // North first, over the map's top edge (its rows wrap), west along it and back over the edge to the
            // passage gate: the way keeps well clear of Podish's gates, which catch a car that passes them.
            if (haveGate) driveIntoGate({{u->x, 980}, {200, 990}, {gatePoint.x + 110, 30}});
            keepClearOfGates();
        }
        if (detoured && haveGate && CurrentWorld == 0 && u->doorState == 1) {
            // Out of the town again by its gate: the way to the passage is planned anew from there.
            detoured = false;
            letGo();
            driveIntoGate({{200, 130}, {240, 990}, {200, 990}, {gatePoint.x + 110, 30}});
            keepClearOfGates();
        }
        if (haveGate && stageFrame > 3 && CurrentWorld == 0 && u->doorState == 1) steerAlong(u);
        if (u->doorState != 1) letGo();  // going into the passage
        if (haveGate && CurrentWorld == 0 && stageFrame % 500 == 0)
            std::printf("SCRIPT on-the-way %d %d %d %d %zu\n", u->x, u->y, u->heading, u->doorState, drive.next);
        if (stageFrame > 3 && CurrentWorld == 1 && u->doorState == 1) {
            std::printf("SCRIPT glorx %d %d %d\n", CurrentWorld, u->x, u->y);
            std::printf("SCRIPT arrival-heading %d\n", u->heading);
            // Out of the passage's gate first (it faces the way back): backed straight off it, west toward Lampasso,
            // then into the nearer of the town's gates.
            nearerLampassoGate(u);
            next(IntoLampasso);
        }
        if (stage == ToGlorx && stageFrame > 6000) {
            std::printf("SCRIPT passage-not-reached %d %d %d\n", u->x, u->y, u->doorState);
            quit();
            next(Done);
        }
        break;
    case IntoLampasso:
    case BackIntoLampasso:
    case ThirdIntoLampasso:
        if (stage != IntoLampasso && stageFrame < 120) {
            // Just out of the gate, facing away from it: backed off it a short way (a car held backing for the whole
            // time gathers speed and ends some hundreds of cells west, from where the way back can pass other towns'
            // gates), then driven back in.
            const int off = (u->x - gatePoint.x) & MAP_WIDTH_MASK;
            heldKeys[SDL_SCANCODE_DOWN] = u->doorState == 1 && std::min(off, MAP_WIDTH - off) < 100;
            break;
        }
        if (stage != IntoLampasso && stageFrame == 120) letGo();
        if (stage == IntoLampasso && stageFrame < BackOffPassage) {
            heldKeys[SDL_SCANCODE_DOWN] = u->doorState == 1;
            break;
        }
        if (stage == IntoLampasso && stageFrame == BackOffPassage) {
            letGo();
            nearerLampassoGate(u);
        }
        if (haveGate && stageFrame > 2 && u->doorState == 1) steerAlong(u);
        if (haveGate && stageFrame % 500 == 0)
            std::printf("SCRIPT on-the-way %d %d %d %d %zu\n", u->x, u->y, u->heading, u->doorState, drive.next);
        if (stageFrame > 8000) {
            std::printf("SCRIPT gate-not-reached %d %d %d\n", u->x, u->y, u->doorState);
            quit();
            next(Done);
        }
        break;
    case LeaveLampasso:  // out of Lampasso's gate, the guns mounted; then back in by the gate the car left by
    case LeaveAgain:     // the same with Quay's letter carried out (its task now active)
        if (u->doorState == 1) {
            std::printf("SCRIPT %s %d %d %d %d\n", stage == LeaveLampasso ? "out-of-lampasso" : "out-again", CurrentWorld,
                        aciCash, u->cargoCount, mountedGuns());
            nearerLampassoGate(u);
            next(stage == LeaveLampasso ? BackIntoLampasso : ThirdIntoLampasso);
        }
        break;
    default: break;
    }
}

// The second process: the main menu, LOAD GAME and the slot list (once built), the resumed game, then the leave
// key (F10) and the exit picture.
int secondPass = 0, picturePass = 0;
bool left = false, exitPictureStarted = false;
void secondRun() {
    ++secondPass;
    if (secondPass == 6000) {
        std::printf("SCRIPT stuck-second %d %d %d %d %d %d\n", iscreen_in_town, iscreen_running, world_is_open ? 1 : 0,
                    player() ? player()->doorState : -1, left ? 1 : 0, fixtures::stayInTowns ? 1 : 0);
        quit();
    }
    if (left) {
        // The exit picture's object starts (the world stays open under it until the program ends); the leave key
        // is held until then, as a pass of the script is not always a frame.
        rtoInitTrace = [](int id, int) {
            if (id == RTO_SHOW_IMAGE_ID) exitPictureStarted = true;
        };
        if (exitPictureStarted) heldKeys[SDL_SCANCODE_F10] = 0;
        // The exit picture waits for a key.
        if (exitPictureStarted) {
            if (++picturePass == 20) {
                const auto* show = static_cast<const ShowImageRTO*>(rto_get(RTO_SHOW_IMAGE_ID));
                std::printf("SCRIPT exit-picture %s\n", show ? show->Names[0] : "none");
                shot("exit_picture");
            }
            if (picturePass % 40 == 39) fixtures::pushKeyPress(SDL_SCANCODE_RETURN);
        }
        return;
    }
    if (LoadGameFromSlotsIsBuilt) {
        // "Load game" is the main menu's second entry: Down and Return show the slot list (a screenshot), a click
        // on the saved slot's row resumes the game in Lampasso (a screenshot after a while); the town is left by its
        // exit and, once the vehicle drives, the leave key is held.
        // The slot list is waited for by its row (at the game's own pace the screens change over many passes).
        static int resumed = 0, driving = 0, listShown = 0, lastKeyPass = 30;
        static bool loadChosen = false;
        if (iscreen_running && !iscreen_in_town && !world_is_open && resumed == 0) {
            fixtures::stayInTowns = true;
            const std::string row = "SlotStr" + std::to_string(SaveSlot) + " row";
            // Down until "Load game" is the chosen entry, then Return.
            if (!loadChosen && secondPass >= lastKeyPass + 10) {
                if (const int pressed = fixtures::keyTowardMenuEntry("Load game")) {
                    loadChosen = pressed == 2;
                    lastKeyPass = secondPass;
                }
            }
            if (loadChosen && fixtures::screenObject(row)) ++listShown;
            if (listShown == 30) shot("slot_list");
            if (listShown == 40) fixtures::clickScreenObject(row);
            return;
        }
        if (iscreen_in_town && iscreen_running && ++resumed == 60) {
            std::printf("SCRIPT resumed %d %d\n", aciCurLocationID, aciCash);
            shot("resumed");
            fixtures::stayInTowns = false;
        }
        if (resumed >= 60 && world_is_open && player() && player()->doorState == 1 && ++driving == 10) {
            heldKeys[SDL_SCANCODE_F10] = 1;
            left = true;
        }
        return;
    }
    if (secondPass == 30) {
        heldKeys[SDL_SCANCODE_F10] = 1;
        left = true;
    }
}

// The line after "SCRIPT <key> ", or "(none)".
std::string line(const std::string& out, const std::string& key) {
    const size_t at = out.find("SCRIPT " + key + " ");
    if (at == std::string::npos) return "(none)";
    const size_t from = at + 8 + key.size();
    return out.substr(from, out.find('\n', from) - from);
}
bool has(const std::string& out, const std::string& key) { return out.find("SCRIPT " + key) != std::string::npos; }

// The screenshot file the program named after "SCRIPT shot <label>".
std::string shotFile(const std::string& out, const std::string& label) {
    const size_t at = out.find("SCRIPT shot " + label + "\n");
    if (at == std::string::npos) return "";
    const size_t name = out.find("ScreenShot name:", at);
    if (name == std::string::npos) return "";
    return out.substr(name + 16, out.find('\n', name) - name - 16);
}

void expectShot(const fixtures::TempDir& dir, const fixtures::ChildResult& r, const std::string& label) {
    const std::string file = shotFile(r.out, label);
    EXPECT_NE(file, "") << label << "\n" << r.out;
    if (file.empty() || watching()) return;
    fixtures::expectGoldenShot(dir.file(file),
                               "full_game_" + label + (gameEdition.russian ? "_ru.bmp" : "_en.bmp"), r.out);
}

// A process of the run ended by itself, status 0, with an empty "logfile.txt", never stuck and never missing a
// screen object it clicked.
void expectCleanEnd(const fixtures::ChildResult& r) {
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.log, "") << r.out;
    EXPECT_FALSE(has(r.out, "stuck")) << r.out;
    EXPECT_FALSE(has(r.out, "no-object")) << r.out;
}

// What the run went through, for the person watching it.
void showMilestones(const std::string& out) {
    for (size_t at = out.find("SCRIPT "); at != std::string::npos; at = out.find("SCRIPT ", at + 1))
        std::printf("  %s\n", out.substr(at + 7, out.find('\n', at) - at - 7).c_str());
}

TEST(FullGame, ANewUserPlaysFromTheTitleScreenToTheExitPicture) {
    fixtures::TempDir dir;
    fixtures::writeSampleTree(dir.path());
    fixtures::sampleGameRealPace = watching();
    fixtures::sampleGamePace = watchPace();
    fixtures::sampleGamePaceCarry = 0;
    std::srand(1);
    fixtures::stayInTowns = true;  // Podish is left by the run's own steps, once the salt is bought
    const fixtures::ChildResult r = fixtures::runSampleGame(dir.path(), firstRun);
    fixtures::stayInTowns = false;
    expectCleanEnd(r);
    // Headless, or in a window on the display while a person watches.
    if (watching()) {
        EXPECT_NE(line(r.out, "video"), "dummy") << r.out;
        showMilestones(r.out);
    } else {
        EXPECT_EQ(line(r.out, "video"), "dummy") << r.out;
    }
    // In Podish Tab pages Old Bream's talk past his gift to his word on the salt Lampasso buys; three crates bought
    // with the mouse from the gift (Podish's price is below what Lampasso pays for fresh crates).
    {
        EXPECT_NE(line(r.out, "podish-salt-word").find(gameEdition.russian ? fixtures::toCp866("Лампассо") : "Lampasso"),
                  std::string::npos)
            << r.out;
        int saltCode = -1, crates = -1, podishCash = -1;
        ASSERT_EQ(std::sscanf(line(r.out, "podish-bought").c_str(), "%d %d %d", &saltCode, &crates, &podishCash), 3)
            << r.out;
        EXPECT_EQ(crates, 3) << r.out;
        EXPECT_LT(podishCash, 3500) << r.out;
    }
    // Out of Podish with the keeper's gift, along the road over the item lying there.
    EXPECT_NE(line(r.out, "out-of-podish"), "(none)") << r.out;
    EXPECT_NE(line(r.out, "drove"), "(none)") << r.out;
    // A rival left Podish's gate and passed on its track (a lane piece or a node); the shot at it exploded.
    EXPECT_TRUE(has(r.out, "rival-leaving ")) << r.out;
    int trackState = -1, waited = -1, guns = -1;
    ASSERT_EQ(std::sscanf(line(r.out, "rival-passed").c_str(), "%d %d %d", &trackState, &waited, &guns), 3) << r.out;
    EXPECT_TRUE(trackState == 5 || trackState == 6) << r.out;
    EXPECT_EQ(guns, 1) << r.out;  // the car's own gun, in the first weapon slot
    EXPECT_EQ(line(r.out, "hit"), "1 1 1") << r.out;  // in view, the burst on the map, the rival near
    // Into Lampasso's gate in Glorx; the shop sold a gun, paid from the cash, into the hold.
    // Through the passage gate by the keys: out in Glorx at the gate of the way back, east of Lampasso.
    EXPECT_EQ(line(r.out, "passage-gate"), "10 20") << r.out;
    EXPECT_EQ(line(r.out, "glorx"), "1 384 320") << r.out;
    EXPECT_NE(line(r.out, "gate"), "(none)") << r.out;
    EXPECT_EQ(line(r.out, "lampasso").substr(1), " 1") << r.out;
    EXPECT_TRUE(has(r.out, "bought 0 ")) << r.out;
    if (SellingCargoIsBuilt) {
        // One of the goods picked up on the road sold: the cash up, one fewer of them in the hold.
        int code = -1, earned = -1, left = -1, before = -1;
        ASSERT_EQ(std::sscanf(line(r.out, "sold-cargo").c_str(), "%d %d %d %d", &code, &earned, &left, &before), 4)
            << r.out;
        EXPECT_GT(earned, 0) << r.out;
        EXPECT_EQ(before, 3) << r.out;  // the three crates bought in Podish
        EXPECT_EQ(left, 1) << r.out;    // two sold, one kept
    }
    // Mother Quay's answer about the first subject while her head speaks.
    EXPECT_EQ(line(r.out, "subject"), gameEdition.russian ? fixtures::toCp866("Рейтинги") : "Ratings") << r.out;
    EXPECT_EQ(line(r.out, "answer"), gameEdition.russian
                                         ? fixtures::toCp866("Рейтинги говорят городам, как ты гоняешь и доставляешь.")
                                         : "Ratings tell the towns how well you race and deliver.")
        << r.out;
    EXPECT_EQ(line(r.out, "head"), "1 2") << r.out;
    // Quay's errand: a choice (event values 12 and 13) that a new driver, with no rating, can answer; the first
    // choice taken, she answers it, and the talk goes on by the answer.
    EXPECT_FALSE(has(r.out, "no-errand")) << r.out;
    EXPECT_EQ(line(r.out, "errand"), gameEdition.russian
                                         ? fixtures::toCp866("Садовнику Огу в Огороде, на востоке Глоркса, нужен мёд для ульев. "
                                                             "Отвезёшь ему две банки?")
                                         : "Gardener Og in Ogorod, east across Glorx, wants honey for his hives. Will you "
                                           "carry him two jars?")
        << r.out;
    EXPECT_EQ(line(r.out, "errand-choice"), gameEdition.russian ? fixtures::toCp866("Отвезти мёд") : "Carry the honey")
        << r.out;
    EXPECT_EQ(line(r.out, "errand-answer"),
              gameEdition.russian ? "22 " + fixtures::toCp866("Хорошо: банки ждут в моей лавке, и Ог им обрадуется.")
                                  : "22 Good: the jars wait in my shop, and Og will be glad of them.")
        << r.out;
    // Within ten minutes of game time from NEW GAME.
    EXPECT_LE(std::atoi(line(r.out, "errand-at").c_str()), 600) << r.out;
    EXPECT_NE(line(r.out, "errand-at"), "(none)") << r.out;
    EXPECT_EQ(line(r.out, "errand-after"),
              gameEdition.russian ? fixtures::toCp866("Кей пишет имя Ога на банках.") : "Quay writes Og's name on the jars.")
        << r.out;
    {
        // Quay's job, within ten minutes of game time from NEW GAME. Back in Lampasso (two crates delivered): her word
        // on the letter of work; the letter bought from the shop's goods into the hold (a task of Lampasso's); out of the
        // town (the task active) and backed in with the third crate: the crate delivered on arrival, the letter done
        // ('H'), her thanks, and the letter sold for the task's reward of 1500.
        EXPECT_EQ(line(r.out, "work-word"),
                  gameEdition.russian ? fixtures::toCp866("Соль разошлась. Моё письмо с работой лежит в лавке: вынеси его, "
                                                          "привези мне ещё ящик соли, и оно стоит 1500 бибсов.")
                                      : "The salt sold well. My letter of work lies in the shop: carry it out, bring me one more "
                                        "crate of salt, and it is worth 1500 beebs.")
            << r.out;
        int letterP2 = -1;
        ASSERT_EQ(std::sscanf(line(r.out, "letter-in-hand").c_str(), "%*d %d", &letterP2), 1) << r.out;
        EXPECT_EQ(letterP2, 5) << r.out;  // the sample's task 5: Lampasso's salt
        EXPECT_EQ(line(r.out, "letter-taken").substr(0, 2), "0 ") << r.out;
        EXPECT_EQ(line(r.out, "thanks-word"),
                  gameEdition.russian ? fixtures::toCp866("Ящик пришёл вовремя. Продай мне письмо обратно, и 1500 бибсов твои.")
                                      : "The crate came in time. Sell me back the letter, and the 1500 beebs are yours.")
            << r.out;
        int doneLetter = -1, cratesLeft = -1, doneAt = -1, paid = -1, lettersLeft = -1, paidAt = -1;
        ASSERT_EQ(std::sscanf(line(r.out, "job-done").c_str(), "%d %d %d", &doneLetter, &cratesLeft, &doneAt), 3) << r.out;
        EXPECT_EQ(doneLetter, 1) << r.out;
        EXPECT_EQ(cratesLeft, 0) << r.out;
        ASSERT_EQ(std::sscanf(line(r.out, "job-paid").c_str(), "%d %d %d", &paid, &lettersLeft, &paidAt), 3) << r.out;
        EXPECT_EQ(paid, 1500) << r.out;
        EXPECT_EQ(lettersLeft, 0) << r.out;
        EXPECT_LE(paidAt, 600) << r.out;
    }
    // Out of Lampasso and back in; Escape opened the in-game menu; the game saved under the typed name; QUIT
    // left for the main menu.
    // The gun bought went into a weapon slot: out of the town both guns are mounted.
    int world = -1, cash = -1, cargo = -1;
    guns = -1;
    ASSERT_EQ(std::sscanf(line(r.out, "out-of-lampasso").c_str(), "%d %d %d %d", &world, &cash, &cargo, &guns), 4)
        << r.out;
    EXPECT_GE(guns, 2) << r.out;  // three when the road gave two guns
    EXPECT_TRUE(has(r.out, "next-town ")) << r.out;
    // The drive back ended in Lampasso itself (not in a passage gate beside it).
    EXPECT_EQ(line(r.out, "arrived-in"), "Lampasso") << r.out;
    EXPECT_EQ(line(r.out, "saved"), std::string("1 [") + SaveName + "]") << r.out;
    EXPECT_EQ(line(r.out, "main-menu"), "0") << r.out;
    for (const char* label :
         {"title", "driving", "explosion", "gate", "shop", "head", "errand", "ingame_menu", "letter", "job_paid"})
        expectShot(dir, r, label);

    // The second process on the same tree.
    const fixtures::ChildResult s = fixtures::runSampleGame(dir.path(), secondRun);
    fixtures::sampleGameRealPace = false;
    expectCleanEnd(s);
    if (watching()) showMilestones(s.out);
    EXPECT_EQ(line(s.out, "exit-picture"), gameEdition.russian ? "img/img8.bmp" : "img/img6.bmp") << s.out;
    if (LoadGameFromSlotsIsBuilt) {
        // The slot resumed the game in Lampasso with the cash it was saved with.
        EXPECT_EQ(line(s.out, "resumed"), line(r.out, "saved-game")) << s.out;
        expectShot(dir, s, "slot_list");
        expectShot(dir, s, "resumed");
    }
    expectShot(dir, s, "exit_picture");
}

}  // namespace

// Life in the sample towns, played from NEW GAME: in Podish every call the menus' town step makes is filled and
// the universe's clock moves while the player stays (half rate: one game second every second step); a passenger
// from Podish to B-Zone goes into the hold as a purchase does, the player drives into B-Zone's gate, the passenger
// is paid and its cell cleared, and the town opens; then through the passage to Glorx and into Lampasso, whose
// keeper offers a deal with a choice table: the choices come into the dialogue bar, "Ask" takes the first, the
// keeper answers and the talk goes on with the deal done (the ratings sold). Headless, on a clock of its own.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/current_world.h"
#include "core/edition.h"
#include "core/world_open.h"
#include "fixtures/key_press.h"
#include "fixtures/sample_actint.h"
#include "fixtures/sample_game_run.h"
#include "fixtures/sample_game_steps.h"
#include "fixtures/sample_menu_script.h"
#include "fixtures/sample_talk_steps.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "game/view/game_view.h"
#include "interface/aci_dialogue_bar.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_ml.h"
#include "interface/aci_operations.h"
#include "interface/aci_trade.h"
#include "interface/fnc_menu.h"
#include "interface/info_panel.h"
#include "interface/inv_matrix.h"
#include "menus/iml_object.h"
#include "menus/iscreen_game.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "universe/diagen_model.h"
#include "universe/ekt_actors.h"
#include "universe/ekt_clock.h"
#include "universe/ekt_setup.h"
#include "universe/ekt_shop.h"
#include "universe/ekt_values.h"
#include "universe/interface_lists.h"
#include "universe/universe_state.h"
#include "world/sensor_data.h"
#include "world/vlc_tables.h"

namespace {

using fixtures::heldKeys;
using fixtures::panelText;

// Universe steps watched in Podish.
constexpr int TownSteps = 200;
// The words of the Gamer's record behind the dialogue's KER_RATING and PIP_RATING.
constexpr int KerWord = 3, PipWord = 4;

enum Stage { Menu, InPodish, LeavingPodish, ToBZone, InBZone, ToPassage, ToLampasso, InLampasso, Done };
Stage stage = Menu;
int stagePass = 0, menuPass = 0, pass = 0, frames = -1, stageFrame = 0, setDownFrame = 0;
const SensorDataType* gate = nullptr;

void next(Stage s) {
    stage = s;
    stagePass = 0;
    stageFrame = 0;
}

TovrelUnit* player() { return actionDispatcher.playerUnit; }

void letGo() {
    for (SDL_Scancode k : {SDL_SCANCODE_UP, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT}) heldKeys[k] = 0;
}
void setDownEastOf(const SensorDataType* s, int distance) {
    if (TovrelUnit* u = player()) u->place(16, s->x + distance, s->y, 0, 0, 2048, 0);
}
void steerInto(const SensorDataType* s) {
    const TovrelUnit* u = player();
    if (!u) return;
    const double a = fixtures::steerAngle(u, s->x - 40, s->y);
    heldKeys[SDL_SCANCODE_UP] = 1;
    heldKeys[SDL_SCANCODE_RIGHT] = a > 0.1;
    heldKeys[SDL_SCANCODE_LEFT] = a < -0.1;
}
void quit() {
    letGo();
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    next(Done);
}

// The calls of the menus' step into the rest of the game, by name: the ones still empty.
std::string emptyHooks() {
    const iScreenGameCalls& g = iscreen_game_calls;
    const std::pair<const char*, bool> hooks[] = {
        {"acsQuant", g.acsQuant != nullptr},         {"acsQuit", g.acsQuit != nullptr},
        {"acsEntryScreen", g.acsEntryScreen != nullptr}, {"setAcsEntryScreen", g.setAcsEntryScreen != nullptr},
        {"chatIsOpen", g.chatIsOpen != nullptr},     {"chatKey", g.chatKey != nullptr},
        {"chatMouse", g.chatMouse != nullptr},       {"chatQuant", g.chatQuant != nullptr},
        {"chatOpen", g.chatOpen != nullptr},         {"chatClose", g.chatClose != nullptr},
        {"universeQuant", g.universeQuant != nullptr}, {"netQuant", g.netQuant != nullptr},
        {"escaveQuant", g.escaveQuant != nullptr},   {"emptyEventRing", g.emptyEventRing != nullptr},
        {"mlKeyTrap", g.mlKeyTrap != nullptr},       {"fncKeyTrap", g.fncKeyTrap != nullptr},
        {"mlFlush", g.mlFlush != nullptr},           {"mlRedraw", g.mlRedraw != nullptr},
        {"townSoundOn", g.townSoundOn != nullptr},   {"playTownSound", g.playTownSound != nullptr},
        {"closeGate", g.closeGate != nullptr},       {"openGate", g.openGate != nullptr},
        {"escaveClose", g.escaveClose != nullptr},   {"itemInHand", g.itemInHand != nullptr},
        {"saveScreen", g.saveScreen != nullptr},     {"townScreenId", g.townScreenId != nullptr},
    };
    std::string out;
    for (const auto& [name, set] : hooks)
        if (!set) out += std::string(" ") + name;
    return out.empty() ? " none" : out;
}

// The town step's universe call, counted: the clock before the first and after the last watched step.
void (*universeStep)() = nullptr;
int townSteps = 0, clockBefore = 0;
std::string rivalsBefore;
void countedUniverseStep() {
    if (townSteps < TownSteps && iscreen_in_town) {
        if (townSteps == 0) {
            clockBefore = ektClock.tick;
            rivalsBefore = fixtures::universeTovrelsText();
        }
        ++townSteps;
        universeStep();
        if (townSteps == TownSteps)
            std::printf("SCRIPT town-clock %d %d %d\n", townSteps, ektClock.tick - clockBefore,
                        fixtures::universeTovrelsText() != rivalsBefore ? 1 : 0);
        return;
    }
    universeStep();
}

// Podish's passenger to B-Zone, bought: its record in the Gamer's list and its item in the hold.
int passengerCode = -1, cashBefore = 0;
void buyPassenger() {
    ektTown* from = ektFindByName(EscaveList, "Podish");
    ektTown* to = ektFindByName(SpotList, "B-Zone");
    actIntDispatcher* d = aciCurrentDispatcher;
    if (!from || !to || !d || !d->curMatrix) {
        std::printf("SCRIPT no-passenger\n");
        return;
    }
    const int words = static_cast<int>((static_cast<uint32_t>(ektTownNumber(to)) << 16) |
                                       static_cast<uint32_t>(ektTownNumber(from)));
    passengerCode = ektSetItemType(31, 0, words);
    int x = -1, y = -1;
    if (!d->get_town_item(passengerCode) || !aciPutItem(passengerCode, -1, -1) ||
        !aciGetItemCellByType(passengerCode, x, y)) {
        std::printf("SCRIPT no-passenger %d\n", passengerCode);
        return;
    }
    ektActInt* r = ektNewActInt(passengerCode, 1, 1, 0, words);
    r->ui[0] = x;
    r->ui[1] = y;
    ektLink(aciGamerItems, r);
    for (aciElement* e = d->curMatrix->items.head; e; e = e->next) {
        auto* it = static_cast<invItem*>(e);
        if (it->id == passengerCode && it->column == x && it->row == y) it->universeItem = r;
    }
    std::printf("SCRIPT bought-passenger %d %d %d %d\n", passengerCode, ektTownNumber(to), x, y);
}

int holdItems() {
    const actIntDispatcher* d = aciCurrentDispatcher;
    return d && d->curMatrix ? d->curMatrix->items.count : -1;
}

int gamerRecords(int code) {
    int n = 0;
    for (const ektActInt* r = aciGamerItems; r; r = ektNext(r)) n += r->code == code;
    return n;
}

// Lampasso's talk.
constexpr int ButtonWait = 20, MaxWait = 400;
int talk = 0, talkStart = 0, phrases = 0;
std::string lastText, offerText;
bool headBusy() {
    return iMLDispatcher && (iMLDispatcher->channels[0].count || iml_object_running(fixtures::sampleHeadSlot));
}
void nextTalk() {
    ++talk;
    talkStart = pass;
}

void lampassoScript() {
    actIntDispatcher* d = aciCurrentDispatcher;
    InfoPanel* p = d ? d->get_info_panel(2, 1) : nullptr;
    if (!d || !p) return;
    const bool late = pass - talkStart > MaxWait;
    const bool settled = (!headBusy() && !fixtures::buttonEventRunning()) || late;
    const aciDialogueBar* bar = d->dialogueBar;
    int32_t* w = GamerResult.words;
    switch (talk) {
    case 0:  // Tab for the keeper's next phrase until the offer opens its choice table (a few phrases at most)
        if (pass - talkStart < 60 || !settled) break;
        if (diagenChoiceOpen) {
            if (offerText.empty()) offerText = panelText(p);
            nextTalk();
            talk = 2;
            break;
        }
        if (++phrases > 4) {
            std::printf("SCRIPT no-offer\n");
            quit();
            break;
        }
        lastText = panelText(p);
        fixtures::pushKeyPress(SDL_SCANCODE_TAB);
        nextTalk();
        break;
    case 1:  // the phrase shown
        if (panelText(p) == lastText && !late) break;
        std::printf("SCRIPT phrase %d %s\n", diagenChoiceOpen, panelText(p).c_str());
        if (diagenChoiceOpen) offerText = panelText(p);
        talk = 0;
        talkStart = pass;
        break;
    case 2:  // the choices in the bar ("Talk" when the dialogue's own request has not built them)
        if (!settled || pass - talkStart < ButtonWait) break;
        if (!bar || !(bar->flags & DB_PREPARED)) fixtures::pressTalk();
        nextTalk();
        break;
    case 3: {  // "Ask" about the choice the bar shows
        if (!settled || pass - talkStart < ButtonWait) break;
        const fncMenu* m = bar ? bar->subjectMenu : nullptr;
        std::printf("SCRIPT offer 1 %s\n", offerText.c_str());
        std::printf("SCRIPT choices %d %d %s\n", bar ? bar->menus.count : -1, m ? m->items.count : -1,
                    bar && bar->subject_text() ? bar->subject_text() : "-");
        lastText = panelText(p);
        fixtures::pressAsk();
        nextTalk();
        break;
    }
    case 4:  // the keeper's answer
        if ((panelText(p) == lastText || diagenChoiceOpen) && !late) break;
        lastText = panelText(p);
        std::printf("SCRIPT answered %d %d %s\n", diagenChoiceOpen, dgLastChoice, lastText.c_str());
        nextTalk();
        break;
    case 5:  // Tab: the talk goes on
        if (!settled || pass - talkStart < ButtonWait) break;
        fixtures::pushKeyPress(SDL_SCANCODE_TAB);
        nextTalk();
        break;
    case 6:
        if (panelText(p) == lastText && !late) break;
        std::printf("SCRIPT after-deal %d %d %s\n", w[KerWord], w[PipWord], panelText(p).c_str());
        quit();
        break;
    default: break;
    }
}

void scriptPass() {
    ++pass;
    if (pass == 30000 && stage != Done) {
        std::printf("SCRIPT stuck %d %d %d\n", stage, talk, iscreen_in_town);
        quit();
    }
    if (stage == Menu) {
        fixtures::stayInTowns = true;
        if (iscreen_running && !iscreen_in_town && ++menuPass == 40) fixtures::pushKeyPress(SDL_SCANCODE_RETURN);
        if (iscreen_in_town && iscreen_running) {
            std::printf("SCRIPT hooks-empty%s\n", emptyHooks().c_str());
            universeStep = iscreen_game_calls.universeQuant;
            if (universeStep) iscreen_game_calls.universeQuant = countedUniverseStep;
            next(InPodish);
        }
        return;
    }
    ++stagePass;
    if (stage == InPodish) {
        if (!universeStep && stagePass == 1) std::printf("SCRIPT town-clock 0 0 0\n");
        if ((!universeStep || townSteps >= TownSteps) && stagePass > 20) {
            buyPassenger();
            fixtures::stayInTowns = false;
            next(LeavingPodish);
        }
        return;
    }
    if (stage == InBZone) {
        if (stagePass == 30) {
            std::printf("SCRIPT b-zone %d %d %d %d\n", aciCash - cashBefore, fixtures::holdCount(passengerCode),
                        gamerRecords(passengerCode), holdItems());
            fixtures::stayInTowns = false;
            gate = nullptr;
            next(ToPassage);
        }
        return;
    }
    if (stage == InLampasso) {
        if (iscreen_in_town && iscreen_running) lampassoScript();
        return;
    }
    if (iscreen_in_town && iscreen_running) {
        if (stage == ToBZone) {
            letGo();
            std::printf("SCRIPT into-b-zone %s\n", CurrentTownName.c_str());
            next(InBZone);
        } else if (stage == ToLampasso) {
            letGo();
            next(InLampasso);
        }
        return;
    }
    if (!world_is_open || frameCount == frames) return;
    frames = frameCount;
    ++stageFrame;
    TovrelUnit* u = player();
    if (!u) return;
    switch (stage) {
    case LeavingPodish:
        if (u->doorState != 1) break;
        gate = find_sensor("B-Zone_gate0");
        std::printf("SCRIPT out-of-podish %d %d\n", gate ? gate->x : -1, gate ? gate->y : -1);
        if (!gate) {
            quit();
            break;
        }
        setDownEastOf(gate, 60);
        next(ToBZone);
        break;
    case ToBZone:
        cashBefore = aciCash;  // the last frame before the entry
        if (stageFrame > 2) steerInto(gate);
        if (stageFrame % 200 == 0) setDownEastOf(gate, 60);
        if (stageFrame > 1200) {
            std::printf("SCRIPT b-zone-not-reached %d %d %d\n", u->x, u->y, u->doorState);
            quit();
        }
        break;
    case ToPassage:
        if (stageFrame == 1) fixtures::stayInTowns = true;
        if (CurrentWorld == 0 && u->doorState == 1 && !gate) {
            gate = find_sensor("F2G_gate");
            std::printf("SCRIPT out-of-b-zone %d\n", gate ? 1 : 0);
            if (gate) setDownEastOf(gate, 60);
            setDownFrame = stageFrame;
        }
        if (gate && CurrentWorld == 0 && stageFrame > setDownFrame + 10 && u->doorState != 9) steerInto(gate);
        if (u->doorState == 9) letGo();
        if (gate && CurrentWorld == 0 && stageFrame % 300 == 0) setDownEastOf(gate, 60);
        if (CurrentWorld == 1 && u->doorState == 1) {
            // Ratings to sell: the keeper's offer needs one of them.
            GamerResult.words[KerWord] = 7;
            GamerResult.words[PipWord] = 3;
            gate = find_sensor("Lampasso_gate1");
            std::printf("SCRIPT glorx %d\n", gate ? 1 : 0);
            if (!gate) {
                quit();
                break;
            }
            setDownEastOf(gate, 70);
            next(ToLampasso);
        }
        if (stage == ToPassage && stageFrame > 1500) {
            std::printf("SCRIPT passage-not-reached %d %d %d\n", u->x, u->y, u->doorState);
            quit();
        }
        break;
    case ToLampasso:
        if (stageFrame > 2) steerInto(gate);
        if (stageFrame % 200 == 0) setDownEastOf(gate, 70);
        if (stageFrame > 1200) {
            std::printf("SCRIPT lampasso-not-reached %d %d %d\n", u->x, u->y, u->doorState);
            quit();
        }
        break;
    default: break;
    }
}

std::string line(const std::string& out, const std::string& key) {
    const size_t at = out.find("SCRIPT " + key + " ");
    if (at == std::string::npos) return "(none)";
    const size_t from = at + 8 + key.size();
    return out.substr(from, out.find('\n', from) - from);
}

TEST(SampleTownLife, TimeRunsInTownsAPassengerIsDeliveredAndAChoiceIsAnswered) {
    fixtures::TempDir dir;
    fixtures::writeSampleTree(dir.path());
    const fixtures::ChildResult r = fixtures::runSampleGame(dir.path(), scriptPass);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.log;
    EXPECT_EQ(r.out.find("aciInitShopItems"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("SCRIPT stuck"), std::string::npos) << r.out;

    // Every call of the town step is filled after the game's set-up.
    EXPECT_EQ(line(r.out, "hooks-empty"), "none") << r.out;
    // 200 town steps: 100 game seconds (the half rate of a town).
    EXPECT_EQ(line(r.out, "town-clock").substr(0, 7), "200 100") << r.out;

    // The passenger bound for B-Zone (a spot without tasks: 0x8000 + its place after the three escaves).
    int code = -1, number = -1, x = -1, y = -1;
    ASSERT_EQ(std::sscanf(line(r.out, "bought-passenger").c_str(), "%d %d %d %d", &code, &number, &x, &y), 4)
        << r.out;
    EXPECT_EQ(number, 0x8003);
    EXPECT_EQ(line(r.out, "into-b-zone"), "B-Zone") << r.out;
    // At B-Zone: paid 6000 at the entry, its cell cleared, no record left; the town opened.
    int paid = -1, inHold = -1, records = -1, holdItems = -1;
    ASSERT_EQ(std::sscanf(line(r.out, "b-zone").c_str(), "%d %d %d %d", &paid, &inHold, &records, &holdItems), 4)
        << r.out;
    EXPECT_EQ(paid, 6000) << r.out;
    EXPECT_EQ(inHold, 0) << r.out;
    EXPECT_EQ(records, 0) << r.out;

    // Lampasso after it: the offer opens a choice table, the bar lists the two choices and shows the first, the
    // keeper answers it, the table closes, and the next phrase is the deal's: the ratings are sold.
    EXPECT_EQ(line(r.out, "glorx"), "1") << r.out;
    const std::string offer = line(r.out, "offer");
    EXPECT_EQ(offer.substr(0, 2), "1 ") << r.out;
    int menus = -1, choices = -1;
    ASSERT_EQ(std::sscanf(line(r.out, "choices").c_str(), "%d %d", &menus, &choices), 2) << r.out;
    EXPECT_EQ(menus, 1) << r.out;
    EXPECT_EQ(choices, 2) << r.out;
    int open = -1, choice = -1;
    ASSERT_EQ(std::sscanf(line(r.out, "answered").c_str(), "%d %d", &open, &choice), 2) << r.out;
    EXPECT_EQ(open, 0) << r.out;
    EXPECT_EQ(choice, 10) << r.out;
    const std::string after = line(r.out, "after-deal");
    EXPECT_EQ(after.substr(0, 4), "0 0 ") << r.out;
    if (!gameEdition.russian) {
        EXPECT_EQ(line(r.out, "choices").substr(4), "Take the deal") << r.out;
        EXPECT_EQ(offer.substr(2), "Quay leans closer: your KER and PIP ratings for five thousand beebs?") << r.out;
        EXPECT_EQ(line(r.out, "answered"), "0 10 Quay counts the beebs into your hand.") << r.out;
        EXPECT_EQ(after.substr(4), "A deal is a deal. The ratings are hers now.") << r.out;
    }
}

}  // namespace

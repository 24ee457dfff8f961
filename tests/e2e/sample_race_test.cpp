// Podish's summer race on the sample tree: from NEW GAME the program enters the first town, Podish, in its spring.
// There the Gamer's LUCK is set full by the test, so that luck grants it a place (a new game's 15 rarely does), and
// the player talks with Old Bream: Tab pages his talk to the race, which he tells a lucky driver of with a choice;
// "Talk" and "Ask" by the mouse take its first answer, "Wait for the race", whose event value is the dialogue's cycle
// command: the universe runs on by its own clock until the race, the next cycle, begins while the Gamer is in Podish.
// The race goods are offered at Podish's prices, the Gamer is registered with a place, and rivals join the race (at
// its start those resting in Podish with a car that may race, later others on their own step while goods are left)
// with its goods and the race's destination, B-Zone, as their order; the player takes the goods by the mouse
// ("Trade" hands them over as the trade screen opens, a click puts them into the hold) and leaves. On the road the
// Gamer's departure has given the start signal: after their start delay the racers drive out of Podish's gates
// toward B-Zone (a screenshot of the first), headless, on a clock of the test's own; the screenshot is kept as a
// golden.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/world_open.h"
#include "fixtures/golden_frame.h"
#include "fixtures/key_press.h"
#include "fixtures/sample_actint.h"
#include "fixtures/sample_game_run.h"
#include "fixtures/sample_game_steps.h"
#include "fixtures/sample_shop_steps.h"
#include "fixtures/sample_shops.h"
#include "fixtures/sample_talk_steps.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "game/flow/rto_steps.h"
#include "game/view/game_view.h"
#include "interface/aci_dialogue_bar.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_ml.h"
#include "interface/aci_trade.h"
#include "menus/iml_object.h"
#include "interface/aci_panel_displays.h"
#include "menus/iscreen_game.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "world/items_dispatcher.h"
#include "universe/cycle_game.h"
#include "universe/diagen_model.h"
#include "universe/ekt_actors.h"
#include "universe/ekt_items.h"
#include "universe/ekt_quant.h"
#include "universe/ekt_setup.h"
#include "universe/ekt_shop.h"
#include "universe/ekt_travel_util.h"
#include "universe/interface_lists.h"
#include "universe/universe_state.h"

namespace {

// Podish's race: its cycle, the race goods (type 34) and the destination spot B-Zone at (700, 800).
constexpr int RaceCycle = 1, RaceGoods = 34, DestX = 700, DestY = 800;
// The dialogue's command that waits for the next cycle with a game the Gamer can join: the event value of the
// keeper's answer "Wait for the race".
constexpr int WaitForGameCommand = 6;
// Frames on the road before the test gives up; frames a racer is followed after it left a gate.
constexpr int LastFrame = 2500, FollowFrames = 300;

ektEscave* podish() { return ektFindByName(EscaveList, "Podish"); }
ektCycleGame* raceGame() {
    ektEscave* e = podish();
    return e && e->bunch ? e->bunch->cycles[RaceCycle].game : nullptr;
}

int carried(const ektItem* cargo, int type) {
    int n = 0;
    for (const ektItem* i = cargo; i; i = ektNext(i)) n += i->type == type;
    return n;
}

bool aimsAtDestination(const ektTovrel* t) {
    const ektCycleGame* g = raceGame();
    return g && t->orders[0].state == 1 && t->orders[0].target == static_cast<ektTarget*>(ektGameTown(g->destKind, g->destTown));
}

// The first town: the LUCK set by the test as the town opens (before the talk, whose race hears only a lucky
// driver).
bool raceWaited = false;
void waitForTheRace() {
    gameFlowDefaultSteps().iscreenEscaveOpen();
    if (raceWaited) return;
    raceWaited = true;
    ektEscave* e = podish();
    if (!e || !e->bunch) {
        std::printf("SCRIPT no-podish\n");
        return;
    }
    std::printf("SCRIPT cycle-before %d\n", e->bunch->currentCycle);
    LUCK = 100;
    std::printf("SCRIPT in-town %s %d\n", CurrentTownName.c_str(), Gamer ? Gamer->status : -1);
}

// The race as the keeper's answer left it: the cycle, the Gamer's registration and place, the offer and the racers.
void reportTheRace() {
    ektEscave* e = podish();
    if (!e || !e->bunch) return;
    const ektBunch* b = e->bunch;
    const ektCycleGame* g = raceGame();
    std::printf("SCRIPT race-start %d %d %d %d %d %d\n", b->currentCycle, g ? g->registration : -1,
                GamerResult.words[10], g ? g->goodsLeft : -1, g ? g->count : -1, g ? g->startSignal : -1);
    const ektActInt* offer = aciPendingItems;
    std::printf("SCRIPT offer %d %d %d %d %d\n", offer ? offer->code : -1, ektItemCode(RaceGoods),
                offer ? static_cast<int>(offer->price) : -1, offer ? static_cast<int>(offer->sellPrice) : -1,
                offer ? offer->param1 : -1);
    int racers = 0;
    for (ektElement* el = ElementList; el; el = el->next) {
        if (el->type != 2 || el == Gamer) continue;
        const auto* t = static_cast<const ektTovrel*>(el);
        if (t->status != EKT_STATUS_START_DELAY_ESCAVE && t->status != EKT_STATUS_RACE_START_ESCAVE) continue;
        ++racers;
        std::printf("SCRIPT racer %d %d %d %d %d\n", t->id, t->status, t->escave == e ? 1 : 0,
                    carried(t->cargo, RaceGoods), aimsAtDestination(t) ? 1 : 0);
    }
    std::printf("SCRIPT racers %d\n", racers);
}

// In Podish the player talks with the keeper and then takes the goods by the mouse, one step every `Wait` passes
// once no event of the screen runs: Tab pages the talk on to the keeper's race, whose phrase opens a choice table for
// a lucky driver; "Talk" shows the choices, "Ask" takes the first ("Wait for the race", event value 6: the days run
// on to the race); then "Trade" opens the trade screen, which hands the goods offered into the hand; a click puts
// them into a free cell of the hold; "Back", and out by the town's exit.
constexpr int Wait = 20, MaxTabs = 8;
int townStep = 0, townWait = 0, tabs = 0, answerWait = 0;
std::string lastPanel;
void clickShop(const char* what) { fixtures::clickScreenObject(fixtures::sampleShopName("Podish", what)); }
bool headBusy() {
    return iMLDispatcher && (iMLDispatcher->channels[0].count || iml_object_running(fixtures::sampleHeadSlot));
}
InfoPanel* phrasePanel() { return aciCurrentDispatcher ? aciCurrentDispatcher->get_info_panel(2, 1) : nullptr; }
const char* barSubject(const actIntDispatcher* d) {
    return d->dialogueBar && d->dialogueBar->subject_text() ? d->dialogueBar->subject_text() : "-";
}
void townScript() {
    const actIntDispatcher* d = aciCurrentDispatcher;
    if (!d || ++townWait < Wait || fixtures::buttonEventRunning() || headBusy()) return;
    townWait = 0;
    switch (townStep) {
    case 0:  // Tab until the keeper's phrase opens a choice table
        if (diagenChoiceOpen) {
            std::printf("SCRIPT race-talk %s\n", fixtures::panelText(phrasePanel()).c_str());
            ++townStep;
        } else if (tabs++ < MaxTabs) {
            fixtures::pushKeyPress(SDL_SCANCODE_TAB);
        } else {
            std::printf("SCRIPT no-race-talk %s\n", fixtures::panelText(phrasePanel()).c_str());
            townStep = 4;
        }
        break;
    case 1:  // the choices into the bar
        if (!d->dialogueBar || !(d->dialogueBar->flags & DB_PREPARED)) fixtures::clickTalk("Podish");
        ++townStep;
        break;
    case 2:  // the first choice asked
        std::printf("SCRIPT race-choice %s\n", barSubject(d));
        lastPanel = fixtures::panelText(phrasePanel());
        fixtures::clickAsk("Podish");
        ++townStep;
        break;
    case 3:  // the keeper's answer: the days have run on to the race
        if ((fixtures::panelText(phrasePanel()) == lastPanel || diagenChoiceOpen) && ++answerWait < 20) break;
        std::printf("SCRIPT race-answer %d %s\n", dgLastChoice, fixtures::panelText(phrasePanel()).c_str());
        reportTheRace();
        ++townStep;
        break;
    case 4: clickShop("trade"); ++townStep; break;
    case 5:
        std::printf("SCRIPT in-hand %d %d\n", d->itemInHand ? d->itemInHand->id : -1, aciPendingItems ? 1 : 0);
        fixtures::clickFreeHoldCell();
        ++townStep;
        break;
    case 6:
        std::printf("SCRIPT took %d %d\n", d->itemInHand ? 1 : 0, fixtures::holdCount(ektItemCode(RaceGoods)));
        clickShop("back");
        ++townStep;
        break;
    case 7: fixtures::stayInTowns = false; ++townStep; break;
    default: break;
    }
}

// On the road: the player's vehicle stands by the gate; the first racer seen leaving a gate of Podish is followed
// until it has driven more than its own length (the screenshot), and on for a while toward B-Zone.
int menuPass = 0, roadFrame = -1, lastFrame = -1, followed = 0, endPass = -1;
TovrelUnit* racer = nullptr;
int racerStartX = 0, racerStartY = 0;
bool racerDriving = false, racerShot = false;

long distanceToDestination(const TovrelUnit* u) {
    const long dx = ((u->x - DestX) % 2048 + 3072) % 2048 - 1024;
    const long dy = u->y - DestY;
    return dx * dx + dy * dy;
}

long nearest = -1;
bool racerGone = false;

void scriptPass() {
    if (iscreen_running && !world_is_open) {
        if (iscreen_in_town) townScript();
        else if (++menuPass == 40) fixtures::pushKeyPress(SDL_SCANCODE_RETURN);
        return;
    }
    if (endPass >= 0) {
        if (++endPass == 3) {
            SDL_Event e{};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
        }
        return;
    }
    if (!world_is_open || frameCount == lastFrame) return;
    lastFrame = frameCount;
    if (roadFrame < 0) {
        roadFrame = frameCount;
        const TovrelUnit* u = actionDispatcher.playerUnit;
        const ektCycleGame* g = raceGame();
        int goods = 0;
        for (const StuffObject* i = u ? u->cargo : nullptr; i; i = i->cargoNext) goods += i->itemType == RaceGoods;
        std::printf("SCRIPT road %d %d %d\n", goods, GamerResult.words[9], g ? g->startSignal : -1);
    }
    for (BaseObject* p = actionDispatcher.tail; p && !racer; p = p->older) {
        auto* u = static_cast<TovrelUnit*>(p);
        if (!(u->Status & STATUS_COMPUTER_DRIVEN) || !u->tovrel || !u->inView) continue;
        if ((u->doorState == 5 || u->doorState == 6) && aimsAtDestination(u->tovrel)) {
            racer = u;
            // The vehicle on the map holds its driver's cargo.
            int goods = 0;
            for (const StuffObject* i = u->cargo; i; i = i->cargoNext) goods += i->itemType == RaceGoods;
            const ektCycleGame* g = raceGame();
            std::printf("SCRIPT racer-leaving %d %d %d %d %d %d %d\n", frameCount, u->tovrel->status, u->x, u->y,
                        goods, g ? g->count : -1, g ? g->goodsLeft : -1);
        }
    }
    if (racer) {
        if (racer->doorState == 1 && !racerDriving) {
            racerDriving = true;
            racerStartX = racer->x;
            racerStartY = racer->y;
            std::printf("SCRIPT racer-driving %d %ld\n", frameCount, distanceToDestination(racer));
        }
        const long dx = ((racer->x - racerStartX) % 2048 + 3072) % 2048 - 1024, dy = racer->y - racerStartY;
        const long length = 2 * racer->ymax_real;
        if (racerDriving && !racerShot && racer->inView && dx * dx + dy * dy > length * length) {
            racerShot = true;
            fixtures::pushKeyPress(SDL_SCANCODE_F11);
            std::printf("SCRIPT racer-moved %d %d %d\n", frameCount, racer->x, racer->y);
            // The race line of this frame, which the screenshot shows at the bottom of the view.
            std::printf("SCRIPT raceline %d %s %s\n", aciRaceLineShown, aciRaceLabel, aciRaceText);
        }
        // The nearest it came while followed: a fast racer reaches its destination's gate and leaves the map
        // before the following ends.
        if (racerDriving && !racerGone) {
            if (racer->doorState == 1)
                nearest = nearest < 0 ? distanceToDestination(racer) : std::min(nearest, distanceToDestination(racer));
            else
                racerGone = true;
        }
        if (racerShot && (++followed == FollowFrames || racerGone)) {
            std::printf("SCRIPT racer-followed %d %d %d %ld\n", frameCount, racer->x, racer->y, nearest);
            endPass = 0;
        }
    }
    if (frameCount >= LastFrame && endPass < 0) {
        std::printf("SCRIPT gave-up %d\n", frameCount);
        endPass = 0;
    }
}

bool has(const std::string& out, const std::string& line) { return out.find("SCRIPT " + line + "\n") != std::string::npos; }

// The numbers after "SCRIPT <what> ".
std::vector<long> values(const std::string& out, const std::string& what, size_t from = 0) {
    std::vector<long> v;
    const size_t at = out.find("SCRIPT " + what + " ", from);
    if (at == std::string::npos) return v;
    const char* p = out.c_str() + at + 8 + what.size();
    char* end = nullptr;
    for (long x = std::strtol(p, &end, 10); end != p && *p != '\n'; x = std::strtol(p, &end, 10)) {
        v.push_back(x);
        p = end;
    }
    return v;
}

TEST(SampleRace, RivalsJoinPodishsRaceAndLeaveTowardItsDestination) {
    fixtures::TempDir dir;
    fixtures::writeSampleTree(dir.path());
    gameFlowSteps.iscreenEscaveOpen = waitForTheRace;
    std::srand(1);
    fixtures::stayInTowns = true;
    const fixtures::ChildResult r = fixtures::runSampleGame(dir.path(), scriptPass);
    fixtures::stayInTowns = false;
    gameFlowSteps = gameFlowDefaultSteps();
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.log, "");
    // A new game starts in Podish's spring, the cycle before the race; the Gamer is in Podish (status 18) when it
    // waits for the game.
    EXPECT_TRUE(has(r.out, "cycle-before 0")) << r.out;
    EXPECT_TRUE(has(r.out, "in-town Podish 18")) << r.out;
    // Old Bream tells the lucky driver of the race; the first choice, asked by the square's buttons, gives the
    // dialogue's command 6 as its event value, and he answers it.
    EXPECT_NE(r.out.find("SCRIPT race-talk Summer brings the race: its racers carry Podish's race goods to B-Zone"),
              std::string::npos)
        << r.out;
    EXPECT_TRUE(has(r.out, "race-choice Wait for the race")) << r.out;
    EXPECT_TRUE(has(r.out, "race-answer " + std::to_string(WaitForGameCommand) +
                              " The days pass in Podish; the race begins."))
        << r.out;
    // The race is the current cycle; the Gamer was registered and won a place (assignment 2), the start signal waits
    // for its departure; of the three units of goods one went to the Gamer.
    const std::vector<long> start = values(r.out, "race-start");
    ASSERT_EQ(start.size(), 6u) << r.out;
    EXPECT_EQ(start[0], RaceCycle) << r.out;
    EXPECT_EQ(start[1], 2) << r.out;
    EXPECT_EQ(start[2], 2) << r.out;
    EXPECT_EQ(start[5], 0) << r.out;
    // The offer: the race goods' code, Podish's asking and paid prices of them (150 and 60), world 0's index.
    const std::vector<long> offer = values(r.out, "offer");
    ASSERT_EQ(offer.size(), 5u) << r.out;
    EXPECT_EQ(offer[0], offer[1]) << r.out;
    EXPECT_EQ(offer[2], 150) << r.out;
    EXPECT_EQ(offer[3], 60) << r.out;
    EXPECT_EQ(offer[4], 0) << r.out;
    // Rivals that rest in Podish with a car that may race join at the start: each waits there for its start delay,
    // holds a unit of the goods while any was left, and is aimed at B-Zone; the participants counted are the racers.
    // (Which rivals rest there with such a car is the universe's own draw; others join later, below.)
    const std::vector<long> racers = values(r.out, "racers");
    ASSERT_EQ(racers.size(), 1u) << r.out;
    EXPECT_EQ(start[4], racers[0]) << r.out;
    int withGoods = 0;
    for (size_t at = r.out.find("SCRIPT racer "); at != std::string::npos; at = r.out.find("SCRIPT racer ", at + 1)) {
        const std::vector<long> v = values(r.out, "racer", at);
        ASSERT_EQ(v.size(), 5u) << r.out;
        EXPECT_EQ(v[1], EKT_STATUS_START_DELAY_ESCAVE) << r.out;
        EXPECT_EQ(v[2], 1) << r.out;
        EXPECT_EQ(v[4], 1) << r.out;
        withGoods += v[3] >= 1;
    }
    EXPECT_EQ(withGoods, std::min<long>(racers[0], 2)) << r.out;
    EXPECT_EQ(start[3], 2 - withGoods) << r.out;
    // "Trade" handed the goods offered (their code 33) into the hand and emptied the offer; a click put them into
    // the hold.
    EXPECT_TRUE(has(r.out, "in-hand 33 0")) << r.out;
    EXPECT_TRUE(has(r.out, "took 0 1")) << r.out;
    // On the road the player's vehicle carries the goods it took, the Gamer's departure counted them and gave the
    // start signal.
    EXPECT_TRUE(has(r.out, "road 1 1 1")) << r.out;
    // A racer (a rival that joined the race, at its start or on its own step while goods were left) leaves a gate
    // of Podish (116, 144 or 200) racing, its vehicle holding the goods, drives on, and after a while is nearer to
    // B-Zone than when it began to drive; the goods left never rise.
    const std::vector<long> leaving = values(r.out, "racer-leaving");
    ASSERT_EQ(leaving.size(), 7u) << r.out;
    EXPECT_EQ(leaving[1], EKT_STATUS_RACING) << r.out;
    EXPECT_EQ(leaving[2], 116) << r.out;
    EXPECT_TRUE(leaving[3] == 144 || leaving[3] == 200) << r.out;
    EXPECT_GE(leaving[4], 1) << r.out;
    EXPECT_GE(leaving[5], 1) << r.out;
    EXPECT_LE(leaving[6], start[3]) << r.out;
    const std::vector<long> driving = values(r.out, "racer-driving"), followed = values(r.out, "racer-followed");
    ASSERT_EQ(driving.size(), 2u) << r.out;
    ASSERT_EQ(followed.size(), 4u) << r.out;
    EXPECT_LT(followed[3], driving[1]) << r.out;
    // While the player carries the race goods (their code is 33) in world 0's race, the line shows "ELR", the
    // player's place and the racers (the player and at least the racer followed), as "place|count".
    const size_t lineAt = r.out.find("SCRIPT raceline 1 ELR ");
    ASSERT_NE(lineAt, std::string::npos) << r.out;
    const std::string text = r.out.substr(lineAt + 22, r.out.find('\n', lineAt) - lineAt - 22);
    const size_t bar = text.find('|');
    ASSERT_NE(bar, std::string::npos) << text;
    const int place = std::atoi(text.substr(0, bar).c_str()), count = std::atoi(text.substr(bar + 1).c_str());
    EXPECT_GE(place, 1) << text;
    EXPECT_LE(place, count) << text;
    EXPECT_GE(count, 2) << text;
    EXPECT_FALSE(has(r.out, "gave-up")) << r.out;
    fixtures::expectGoldenShot(dir.file("Tovrels0000.bmp"), "sample_race_start_en.bmp", r.out);
}

}  // namespace

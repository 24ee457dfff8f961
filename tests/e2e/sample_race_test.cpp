// Podish's summer race on the sample tree: from NEW GAME the program enters the first town, Podish, in its spring.
// A new game's LUCK (15) rarely wins a place in the race, so the player first makes the driver lucky as the game
// lets one: Old Bream's gift (Tab pages his talk) pays for the two charms Podish's shop sells, the Idol and the
// Morpher, bought by the mouse and put into the hold; the car leaves by the town's exit carrying them, which raises
// the luck bonus by 50 and 20, and is backed in again through the gate by the keys. On this second visit the
// player talks with Old Bream: Tab pages his talk to the race, which he tells a lucky driver of with a choice;
// "Talk" and "Ask" by the mouse take its first answer, "Wait for the race", whose event value is the dialogue's
// cycle command: the universe runs on by its own clock until the race, the next cycle, begins while the Gamer is in
// Podish, and its luck draw grants the Gamer a place.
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
#include "universe/ekt_values.h"
#include "universe/ekt_shop.h"
#include "universe/ekt_travel_util.h"
#include "universe/interface_lists.h"
#include "universe/universe_state.h"

namespace {

// Podish's race: its cycle, the race goods (type 34) and the destination spot B-Zone at (700, 800).
constexpr int RaceCycle = 1, RaceGoods = 34, DestX = 700, DestY = 800;
// The charms the player buys in Podish: the Idol (type 44) raises its carrier's luck bonus by 50, the Morpher (type
// 38) by 20.
constexpr int Idol = 44, Morpher = 38;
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

// Each opening of Podish's town screens is a visit: its number, the town, the Gamer's status there, the cycle of
// Podish and the effective luck (LUCK and its bonus, the luck the race's draw compares with).
int visit = 0, townStep = 0, townWait = 0, tabs = 0, scrolls = 0, answerWait = 0;
bool comeBack = false;  // left the town to come back in by the gate
void waitForTheRace() {
    gameFlowDefaultSteps().iscreenEscaveOpen();
    ++visit;
    townStep = townWait = tabs = scrolls = answerWait = 0;
    comeBack = false;
    fixtures::heldKeys[SDL_SCANCODE_UP] = fixtures::heldKeys[SDL_SCANCODE_DOWN] = 0;
    ektEscave* e = podish();
    if (!e || !e->bunch) {
        std::printf("SCRIPT no-podish\n");
        return;
    }
    std::printf("SCRIPT visit %d %s %d %d %d\n", visit, CurrentTownName.c_str(), Gamer ? Gamer->status : -1,
                e->bunch->currentCycle, ektEffectiveLuck());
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

// In Podish, one step every `Wait` passes once no event of the screen runs. The first visit: Tab pages the keeper's
// talk until his gift comes (a new game's 500 buy no charm), then "Trade", "Goods", "List", and each charm by its
// entry in the shop's menu, "Buy" and a free place of the hold (from the bottom left); "Back", and out by the
// town's exit to come back in.
// The second visit: Tab pages the talk on to the keeper's race, whose phrase opens a choice table for a lucky driver;
// "Talk" shows the choices, "Ask" takes the first ("Wait for the race", event value 6: the days run on to the race);
// then "Trade" opens the trade screen, which hands the goods offered into the hand; a click puts them into a free
// cell of the hold; "Back", and out by the town's exit.
constexpr int Wait = 20, MaxTabs = 8;
const char* const Charms[] = {"Idol", "Morpher"};
const int CharmTypes[] = {Idol, Morpher};
constexpr int CharmCount = 2;
int charm = 0, charmCode = -1;
std::string lastPanel;
void clickShop(const char* what) { fixtures::clickScreenObject(fixtures::sampleShopName("Podish", what)); }
InfoPanel* phrasePanel() { return aciCurrentDispatcher ? aciCurrentDispatcher->get_info_panel(2, 1) : nullptr; }
const char* barSubject(const actIntDispatcher* d) {
    return d->dialogueBar && d->dialogueBar->subject_text() ? d->dialogueBar->subject_text() : "-";
}
// Out by the town's exit; `again`: to come back in by the gate.
void leaveTown(bool again) {
    fixtures::stayInTowns = false;
    comeBack = again;
    townStep = 99;
}
void buyTheCharms(const actIntDispatcher* d) {
    switch (townStep) {
    case 0:  // Tab pages the keeper's talk until his gift comes
        if (fixtures::tabUntilKeepersGift(tabs, MaxTabs)) {
            std::printf("SCRIPT gift %d\n", aciCash);
            ++townStep;
        }
        break;
    case 1: clickShop("trade"); ++townStep; break;
    case 2: clickShop("goods"); ++townStep; break;
    case 3: clickShop("list"); ++townStep; break;
    case 4: {  // the charm's entry in the shop's menu (its down arrow scrolls to it)
        std::string names;
        const fixtures::TownMenuStep step = fixtures::clickTownMenuEntry(Charms[charm], scrolls, &names);
        if (step == fixtures::TownMenuStep::Clicked) {
            ++townStep;
        } else if (step == fixtures::TownMenuStep::Missing) {
            std::printf("SCRIPT no-charm %s%s\n", Charms[charm], names.c_str());
            townStep = 7;
        }
        break;
    }
    case 5: {  // "Buy": the charm into the hand
        const auto* t = dynamic_cast<const invItem*>(aciShopEntry);
        charmCode = t ? t->id : -1;
        clickShop("buy");
        ++townStep;
        break;
    }
    case 6: {  // a free place of the hold where it fits, from the bottom left: the room at the right stays free
               // for the race goods
        bool put = false;
        const invItem* h = d->itemInHand;
        for (int r = d->curMatrix ? d->curMatrix->msizeY - 1 : -1; h && r >= 0 && !put; --r)
            for (int c = 0; c < d->curMatrix->msizeX && !put; ++c)
                if (d->curMatrix->fits(c, r, *h)) {
                    fixtures::clickHoldCell(c, r);
                    put = true;
                }
        std::printf("SCRIPT bought %s %d %d\n", Charms[charm], charmCode == ektItemCode(CharmTypes[charm]) ? 1 : 0,
                    put ? 1 : 0);
        scrolls = 0;
        townStep = put && ++charm < CharmCount ? 4 : 7;
        break;
    }
    case 7:  // what the hand and the hold hold, and the cash left
        std::printf("SCRIPT charms %d %d %d %d\n", d->itemInHand ? 1 : 0, fixtures::holdCount(ektItemCode(Idol)),
                    fixtures::holdCount(ektItemCode(Morpher)), aciCash);
        clickShop("back");
        ++townStep;
        break;
    case 8: leaveTown(true); break;
    default: break;
    }
}
void joinTheRace(const actIntDispatcher* d) {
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
    case 7: leaveTown(false); break;
    default: break;
    }
}
void townScript() {
    const actIntDispatcher* d = aciCurrentDispatcher;
    if (!d || ++townWait < Wait || fixtures::buttonEventRunning() || fixtures::keepersHeadSpeaks()) return;
    townWait = 0;
    if (visit == 1) buyTheCharms(d);
    else joinTheRace(d);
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
// The way back into Podish after the first visit: frames on by the forward key, frames at rest, and the frame the
// run gives up backing in.
constexpr int OnFrames = 30, RestFrames = 60, GiveUpBack = 600;
int backFrame = 0;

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
    // Out of the first visit, out of Podish's gate and facing away from it: a short way on by the forward key, a
    // wait while the car comes to rest, then backed straight into the gate by the reverse key, as a player does.
    if (comeBack) {
        const TovrelUnit* u = actionDispatcher.playerUnit;
        if (!u || u->doorState != 1) return;
        fixtures::stayInTowns = true;
        if (backFrame++ == 0) std::printf("SCRIPT out-of-podish %d %d\n", aciCash, ektEffectiveLuck());
        fixtures::heldKeys[SDL_SCANCODE_UP] = backFrame <= OnFrames;
        fixtures::heldKeys[SDL_SCANCODE_DOWN] = backFrame > OnFrames + RestFrames;
        if (backFrame == GiveUpBack) {
            std::printf("SCRIPT not-back-in %d %d %d\n", u->x, u->y, u->doorState);
            comeBack = false;
            endPass = 0;
        }
        return;
    }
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
    // A new game starts in Podish's spring, the cycle before the race, with the new game's luck 15; the Gamer is in
    // Podish (status 18).
    EXPECT_TRUE(has(r.out, "visit 1 Podish 18 0 15")) << r.out;
    // Old Bream's gift (3000 to the new game's 500) pays for the Idol and the Morpher at Podish's prices (1500 and
    // 600): each is bought (the shop hands over the charm's code) and put into the hold.
    EXPECT_TRUE(has(r.out, "gift 3500")) << r.out;
    EXPECT_TRUE(has(r.out, "bought Idol 1 1")) << r.out;
    EXPECT_TRUE(has(r.out, "bought Morpher 1 1")) << r.out;
    EXPECT_TRUE(has(r.out, "charms 0 1 1 1400")) << r.out;
    // Carried out of the town they raise the luck bonus by 50 and 20: the effective luck is 85 on the road and
    // still when the car, backed in through the gate, opens Podish again in the same spring.
    EXPECT_TRUE(has(r.out, "out-of-podish 1400 85")) << r.out;
    EXPECT_EQ(r.out.find("SCRIPT not-back-in"), std::string::npos) << r.out;
    EXPECT_TRUE(has(r.out, "visit 2 Podish 18 0 85")) << r.out;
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
    EXPECT_EQ(r.out.find("SCRIPT gave-up"), std::string::npos) << r.out;
    fixtures::expectGoldenShot(dir.file("Tovrels0000.bmp"), "sample_race_start_en.bmp", r.out);
}

}  // namespace

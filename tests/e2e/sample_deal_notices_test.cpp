// What the player is told about money in Podish on the sample tree: from NEW GAME the program enters the first
// town; Tab pages the keeper's talk until his gift (3000) arrives and on past the rest of it (no toll is taken
// after the gift), "Trade" shows the shop with its cash counter
// and, in the shop's panel, the line of the gift; a gun is bought (the panel says what it cost, and keeps saying it
// while the mouse stays over the hold), taken back into the hand (the panel shows what it fetches) and sold (the
// panel says what it fetched); last "Back" and "Exit". The shop's counter shows the cash on every pass of the trade
// screen, and the driving panel's counter the same cash on the road. Both editions, headless, on a clock of the
// test's own.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <string>

#include "core/edition.h"
#include "core/world_open.h"
#include "fixtures/dialogue_writer.h"
#include "fixtures/key_press.h"
#include "fixtures/sample_actint.h"
#include "fixtures/sample_game_run.h"
#include "fixtures/sample_game_steps.h"
#include "fixtures/sample_shops.h"
#include "fixtures/sample_talk_steps.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "interface/aci_counter.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_ml.h"
#include "interface/aci_notice.h"
#include "interface/aci_scheme.h"
#include "interface/aci_trade.h"
#include "interface/aci_trade_shared.h"
#include "interface/info_panel.h"
#include "interface/inv_matrix.h"
#include "menus/iml_object.h"
#include "menus/imap.h"
#include "menus/iscreen_game.h"
#include "menus/iscreen_records.h"
#include "interface/aci_prompt.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"

namespace {

using fixtures::heldKeys;
using fixtures::pushClick;

const std::string Town = "Podish";
// Tab is pressed at most this often for the gift; a button's event has run within this many passes.
constexpr int MaxTabs = 12;
constexpr int ButtonWait = 20;
// Tab presses after the gift: past every phrase of the keeper's talk.
constexpr int TabsAfterGift = 6;

// The lines of the shop's panel (town info panel 3: the sample's towns have no main info panel) from the oldest,
// joined by '|'.
std::string mainLines() {
    const InfoPanel* p = aciCurrentDispatcher ? aciCurrentDispatcher->get_info_panel(3, 1) : nullptr;
    std::string out;
    const aciElement* e = p ? p->lines.tail : nullptr;
    for (int i = 0; p && i < p->lines.count; ++i, e = aciNextLinked(e))
        out += (i ? "|" : "") + static_cast<const InfoPanelLine*>(e)->text;
    return out.empty() ? "-" : out;
}

const aciCounter* townCounter() { return aciCurrentDispatcher ? aciCurrentDispatcher->get_town_counter(1) : nullptr; }

// The driving panel's cash counter (the first counter of id 1 in its three lists).
const aciCounter* drivingCounter() {
    const actIntDispatcher* d = aciCurrentDispatcher;
    if (!d)
        return nullptr;
    for (const aciElementList* list : {&d->intCounters, &d->invCounters, &d->infCounters})
        for (const aciElement* e = list->head; e; e = e->next)
            if (static_cast<const aciCounter*>(e)->id == 1)
                return static_cast<const aciCounter*>(e);
    return nullptr;
}

int shown(const aciCounter* c) { return c ? c->lastValue : -2; }

// The screen x of a town hold's x: the town's holds live in the menu map's coordinates, which the window shows
// from its x less 800.
int holdScreenX(const invMatrix* m) { return m->x - (iscreen_window_x - 800); }

// A click on the hold's cell (column, row) for the item in hand anchored there.
void clickCell(int column, int row) {
    const actIntDispatcher* d = aciCurrentDispatcher;
    const invMatrix* m = d->curMatrix;
    const invItem* h = d->itemInHand;
    const int dx = h ? h->anchorX - h->picWidth / 2 : 0, dy = h ? h->anchorY - h->picHeight / 2 : 0;
    for (int y = 0; y < m->sizeY; ++y)
        for (int x = 0; x < m->sizeX; ++x) {
            int c = -1, r = -1;
            if (aciCellUnder(aciCellSize, x + dx, y + dy, m->msizeX, m->msizeY, c, r) && c == column && r == row) {
                pushClick(holdScreenX(m) + x, m->y + y);
                return;
            }
        }
}

void clickFreeCell() {
    const actIntDispatcher* d = aciCurrentDispatcher;
    const invItem* h = d->itemInHand;
    for (int r = 0; h && d->curMatrix && r < d->curMatrix->msizeY; ++r)
        for (int c = 0; c < d->curMatrix->msizeX; ++c)
            if (d->curMatrix->fits(c, r, *h)) {
                clickCell(c, r);
                return;
            }
}

// A click on the anchor cell of the hold's item of that code.
void clickHeld(int code) {
    const actIntDispatcher* d = aciCurrentDispatcher;
    for (const aciElement* e = d->curMatrix ? d->curMatrix->items.head : nullptr; e; e = e->next) {
        const auto* it = static_cast<const invItem*>(e);
        if (it->id == code) {
            const int c = aciCellSize;
            const int px = it->column * c + (it->row % 2 ? c / 2 : 0) + c / 2, py = it->row * (c - c / 4) + c / 2;
            pushClick(holdScreenX(d->curMatrix) + px, d->curMatrix->y + py);
            return;
        }
    }
}

// The second run leaves at once, without Tab, and drives out over the road's items.
bool leaveAtOnce = false;
int pass = 0, stage = 0, stageStart = 0, tabs = 0, giftTabs = -1, gunCode = -1;
int staleRun = 0, longestStale = 0, roadPasses = 0;
bool done = false;

void next() {
    ++stage;
    stageStart = pass;
}
bool after(int passes) { return pass - stageStart >= passes && !fixtures::buttonEventRunning(); }

void townScript() {
    actIntDispatcher* d = aciCurrentDispatcher;
    InfoPanel* phrases = d ? d->get_info_panel(2, 1) : nullptr;
    if (!d || !phrases)
        return;
    // On every pass of the drawn trade screen the shop's counter shows the cash (a pass whose click changed the
    // cash after this script ran shows it on the next).
    if ((d->flags & ACI_TRADE) && (d->flags & ACI_DRAWN) && shown(townCounter()) != aciCash) {
        if (++staleRun > longestStale)
            longestStale = staleRun;
    } else {
        staleRun = 0;
    }
    auto click = [&](const char* what) {
        fixtures::clickScreenObject(fixtures::sampleShopName(Town, what));
        next();
    };
    switch (stage) {
    case 0:  // the gate opens and the keeper greets
        if (phrases->lines.count) {
            std::printf("SCRIPT square %d\n", aciCash);
            next();
            if (leaveAtOnce)
                stage = 11;
        }
        break;
    case 1:  // Tab pages the talk until the keeper's gift comes, and then on to the end of his talk
        if (giftTabs < 0) {
            const int before = tabs;
            if (fixtures::tabUntilKeepersGift(tabs, MaxTabs, pass - stageStart >= ButtonWait)) {
                std::printf("SCRIPT gift %d %s\n", aciCash, mainLines().c_str());
                giftTabs = 0;
            } else if (tabs != before) {
                stageStart = pass;
            }
        } else if (giftTabs >= TabsAfterGift) {
            // The gift came instead of the toll: no Tab after it takes the toll of a driver who is rich now.
            std::printf("SCRIPT after-gift %d\n", aciCash);
            next();
        } else if (pass - stageStart >= ButtonWait && !fixtures::keepersHeadSpeaks() &&
                   !fixtures::buttonEventRunning()) {
            fixtures::pushKeyPress(SDL_SCANCODE_TAB);
            ++giftTabs;
            stageStart = pass;
        }
        break;
    case 2:
        if (after(ButtonWait) && !fixtures::keepersHeadSpeaks())
            click("trade");
        break;
    case 3:  // the shop: its counter and the gift's line in its panel
        if (!after(30) || !(d->flags & ACI_TRADE))
            break;
        std::printf("SCRIPT shop %d %d %s\n", aciCash, shown(townCounter()), mainLines().c_str());
        click("weapons");
        break;
    case 4:
        if (!after(15))
            break;
        if (const auto* t = dynamic_cast<const invItem*>(aciShopEntry))
            gunCode = t->id;
        click("buy");
        break;
    case 5:
        if (!after(15))
            break;
        clickFreeCell();
        next();
        break;
    case 6:  // paid: the cost in the panel
        if (!after(5))
            break;
        std::printf("SCRIPT bought %d %d %s\n", aciCash, shown(townCounter()), mainLines().c_str());
        next();
        break;
    case 7:  // the mouse still over the hold: the line stays
        if (!after(30))
            break;
        std::printf("SCRIPT still %s\n", mainLines().c_str());
        clickHeld(gunCode);
        next();
        break;
    case 8:  // in the hand: what it fetches
        if (!after(10))
            break;
        std::printf("SCRIPT taken %d %s\n", d->itemInHand ? 1 : 0, mainLines().c_str());
        click("sell");
        break;
    case 9:
        if (!after(15))
            break;
        std::printf("SCRIPT sold %d %d %s\n", aciCash, shown(townCounter()), mainLines().c_str());
        click("back");
        break;
    case 10:
        if (!after(30))
            break;
        fixtures::clickScreenObject(Town + " exit");
        next();
        break;
    default:
        if (pass - stageStart > 200) {  // a press taken while an event ran is lost: once more
            fixtures::pushKeyPress(static_cast<SDL_Scancode>(fixtures::sampleTownExitKey));
            stageStart = pass;
        }
        break;
    }
}

// The lines the message prompt over the view has shown on the road, each once, joined by '|'.
std::string roadLines;
void notePrompt() {
    for (int i = 0; i < aciPrompt.count && i < static_cast<int>(aciPrompt.strings.size()); ++i) {
        const std::string& t = aciPrompt.strings[static_cast<size_t>(i)];
        if (!t.empty() && ("|" + roadLines + "|").find("|" + t + "|") == std::string::npos)
            roadLines += (roadLines.empty() ? "" : "|") + t;
    }
}

void quit() {
    done = true;
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

void roadScript() {
    ++roadPasses;
    notePrompt();
    if (!leaveAtOnce) {
        if (roadPasses == 20) {
            std::printf("SCRIPT road %d %d %d\n", aciCash, shown(drivingCounter()), longestStale);
            quit();
        }
        return;
    }
    // Out of the gate, up the road over the gun and the goods that lie there; the lines over the view say what
    // came: the keeper's gift, paid as the town was left, and the items.
    const TovrelUnit* u = actionDispatcher.playerUnit;
    heldKeys[SDL_SCANCODE_UP] = u && u->doorState == 1 && roadPasses < 500;
    if (roadPasses == 900) {
        std::printf("SCRIPT road-lines %d %s\n", aciCash, roadLines.c_str());
        quit();
    }
}

int menuPass = 0;
void scriptPass() {
    ++pass;
    if (pass == 6000) {  // a run that is stuck ends here
        std::printf("SCRIPT stuck %d %d %d\n", stage, iscreen_in_town, iscreen_running);
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }
    if (!iscreen_in_town && iscreen_running && stage == 0) {
        if (++menuPass == 40)
            fixtures::pushKeyPress(SDL_SCANCODE_RETURN);
        return;
    }
    if (iscreen_in_town && iscreen_running && !done) {
        townScript();
        return;
    }
    if (stage >= 11 && world_is_open && !done)
        roadScript();
}

std::string line(const std::string& out, const std::string& key) {
    const size_t at = out.find("SCRIPT " + key + " ");
    if (at == std::string::npos)
        return "(none)";
    const size_t from = at + 8 + key.size();
    return out.substr(from, out.find('\n', from) - from);
}

struct Expected {
    std::string gift, gun, bought, cost, sold;
};

Expected expected() {
    using fixtures::toCp866;
    if (gameEdition.russian)
        return {toCp866("Наличные +3000"), toCp866("Плевун"), toCp866("Куплено за 300 $"), toCp866("Цена: "), toCp866("Продано за ")};
    return {"Cash +3000", "Spitter", "Bought for 300 $", "Cost: ", "Sold for "};
}

TEST(SampleDealNotices, TheGiftABuyAndASaleSayWhatTheyMadeAndTheCountersShowTheCashOnEveryPass) {
    fixtures::TempDir dir;
    fixtures::writeSampleTree(dir.path());
    fixtures::stayInTowns = true;
    const fixtures::ChildResult r = fixtures::runSampleGame(dir.path(), scriptPass);
    fixtures::stayInTowns = false;
    EXPECT_EQ(r.exitCode, 0) << r.out;
    const Expected e = expected();
    // The keeper's greeting, then his words to a poor driver: paged past them, he gives 3000, and the shop's
    // panel says so (it still does as the trade screen opens, over the goods chosen first).
    EXPECT_EQ(line(r.out, "square"), "500") << r.out;
    EXPECT_EQ(line(r.out, "gift"), "3500 " + e.gift) << r.out;
    // The gift is given instead of the toll: Tab on through the rest of his talk takes no 1000.
    EXPECT_EQ(line(r.out, "after-gift"), "3500") << r.out;
    EXPECT_EQ(line(r.out, "shop"), "3500 3500 " + e.gift) << r.out;
    // The gun (300 in Podish) paid when put into the hold: the counter shows 3200 and the panel the price, which
    // stays while the mouse rests over the hold.
    EXPECT_EQ(line(r.out, "bought"), "3200 3200 " + e.gun + "|" + e.bought) << r.out;
    EXPECT_EQ(line(r.out, "still"), e.gun + "|" + e.bought) << r.out;
    // Taken back into the hand: the panel shows what it fetches (150) before "Sell"; sold, the panel says so.
    EXPECT_EQ(line(r.out, "taken"), "1 " + e.gun + "|" + e.cost + "150 $") << r.out;
    EXPECT_EQ(line(r.out, "sold"), "3350 3350 " + e.gun + "|" + e.sold + "150 $") << r.out;
    // On the road the driving panel's counter shows the same cash; no pass of the trade screen showed another.
    EXPECT_EQ(line(r.out, "road"), "3350 3350 0") << r.out;
}

TEST(SampleDealNotices, LeftAtOnceTheKeepersGiftAndTheItemsPickedUpAreToldOverTheView) {
    fixtures::TempDir dir;
    fixtures::writeSampleTree(dir.path());
    fixtures::stayInTowns = true;
    leaveAtOnce = true;
    const fixtures::ChildResult r = fixtures::runSampleGame(dir.path(), scriptPass);
    leaveAtOnce = false;
    fixtures::stayInTowns = false;
    EXPECT_EQ(r.exitCode, 0) << r.out;
    using fixtures::toCp866;
    const bool ru = gameEdition.russian;
    const std::string lines = "|" + line(r.out, "road-lines") + "|";
    // The gift came as the town was left (the cash counts 3000 more) and is told over the view, as are the gun
    // and the ammunition driven over on the road.
    for (const std::string& told :
         {ru ? toCp866("Наличные +3000") : std::string("Cash +3000"),
          ru ? toCp866("Подобрано: Дальнобой") : std::string("Picked up: Longshot"),
          ru ? toCp866("Подобрано: Дробь") : std::string("Picked up: Pellets")})
        EXPECT_NE(lines.find("|" + told + "|"), std::string::npos) << told << "\n" << r.out;
    EXPECT_EQ(line(r.out, "square"), "500") << r.out;
}

}  // namespace

// The whole program on the sample resource tree: start-up, the main menu (its title screen saved as a screenshot,
// then Down and Return to the options, a click on the music switch, Escape back, Up and Return on "New game"),
// the loading steps, Podish's screen at the new game's start (Tab pages the keeper's talk to his gift, and two guns
// of the shop, "Thumper", which throws jump balls, and "Longshot", which fires homing rockets, are chosen in the
// shop's menu by name, bought and put into the hold's weapon slots by the mouse, which mounts them; then the spy,
// "Scatterer", the sample's gun of the spy's kind (22), into a free cell of the cargo), the game frame
// of the first world where the player's vehicle leaves the Gamer's first town, is driven with the bound keys
// (forward, a turn, then rolling to a stop) over an item lying by the road, which it picks up, and through the
// repair station across the road, while the view follows it; then it fires
// the car's own rocket gun and the Thumper by their bound keys in a burst (rockets that fly ahead of it, jump balls
// that burst where they land and leave a crater), and throws the item it picked up out of the hold by the mouse
// (the panel's mode button, the item into the hand, a click on the view: it lands on the map); it waits by the town until a rival leaves the town's gate and drives along the track, takes
// a screenshot (F11) of the rival, then puts the spy bought in Podish into the Thumper's weapon slot by the mouse
// (the Thumper into the cargo), Tab puts the spy's mark on the rival, and it fires the Longshot's
// homing rockets at that rival until it is destroyed (a screenshot of its blast), holding the jump key meanwhile,
// which keeps its energy low, so that the blast takes armor; the car sheds its hold while its energy is gone, is
// driven over the items it shed, which it takes up again, and the mouse puts each back into its cell; then it is
// driven back by the bound keys on a way planned over the map, through the repair station, which mends its armor,
// into a gate of Podish, the world closes and the town visit is settled; on the town's screen it sells the
// Thumper and buys a "Spitter" into its slot by the mouse (the interface's hold goes through the town's templates
// with its items at their cells); it leaves by the gate into the game frame again (a screenshot of the return, the
// world's insects about it; the automatic save of that entry into the town is loaded by a second process from the
// main menu and saved again the same), drives through the lure's point on the road where the insects gather until
// it catches one (the cash rises by its worth), waits until another rival has driven on the map and its universe
// position has followed, and closes the window, headless and on a clock of the test's own. The loading banner of
// the new game, which shows the edition's title, and the shots in flight are saved as screenshots too: each
// edition has its own six golden frames; the game frames show the 3-D view inside the interface's panel of the
// sample script (its layout's view rectangle, the cash counter, the buttons, the dials in the view's corners and
// the worlds menu's face, with the edition's captions; the luck readout, the radar and the clock, which are checked
// at the rival's screenshot). Two further runs end in the main menu: the leave key (F10) and a click on "Quit",
// each through the exit picture.
//
// What the run still arranges by script, listed with its reason in tools/e2e_setup_allowed.txt: the rival worn
// down for the hunt (the sample's shots barely dent a rival's energy, which comes back).
// A crate delivered for pay, the delivery total and a town's finished task are earned by play and checked in the
// whole-game run (FullGame), not here.
// The script holds the fire keys 1 to 3 (the default bindings of the fire actions) like a player. The crater a
// shot leaves is dug by the map processes: the ground under the shot's end is read back from the map before and
// after. So are the traces the player's wheels leave on the sand road east of the gates (the ground around each
// queued line stamp, before and after the quant that applies it), and the hazards by that road: the lava spot's map
// process, the land hole opening its crust and closing it again.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "fixtures/sample_game_run.h"
#include "fixtures/sample_game_steps.h"
#include "fixtures/sample_shops.h"
#include "fixtures/road_planner.h"
#include "fixtures/sample_talk_steps.h"
#include "fixtures/sample_actint.h"
#include "fixtures/dialogue_writer.h"
#include "lib/dozuve/xmouse.h"
#include "menus/iml_object.h"
#include "interface/aci_ml.h"
#include "fixtures/child.h"
#include "fixtures/golden_frame.h"
#include "fixtures/key_press.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "core/edition.h"
#include "game/view/game_view.h"
#include "core/view_state.h"
#include "core/world_open.h"
#include "core/controls.h"
#include "universe/loading_banner.h"
#include "game/flow/program_state.h"
#include "game/flow/game_rto.h"
#include "game/flow/picture_screen.h"
#include "game/flow/rto_steps.h"
#include "media/screenshot.h"
#include "game/data/game_data.h"
#include "menus/imap.h"
#include "menus/iscreen_game.h"
#include "menus/iscreen_game_commands.h"
#include "interface/iscreen_town.h"
#include "menus/iscreen_options.h"
#include "menus/iscreen_records.h"
#include "units/action_dispatcher.h"
#include "units/device_effect.h"
#include "units/insect_unit.h"
#include "units/tovrel_unit.h"
#include "units/unit_items.h"
#include "universe/ekt_actors.h"
#include "universe/ekt_bunch.h"
#include "universe/ekt_items.h"
#include "universe/ekt_shop.h"
#include "universe/ekt_town_visit.h"
#include "universe/ekt_clock.h"
#include "universe/interface_lists.h"
#include "universe/universe_state.h"
#include "interface/aci_trade.h"
#include "interface/aci_world_map.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_button.h"
#include "interface/aci_operations.h"
#include "interface/aci_save_game.h"
#include "menus/aci_slot_header.h"
#include "interface/aci_texts.h"
#include "interface/inv_matrix.h"
#include "interface/fnc_menu.h"
#include "interface/info_panel.h"
#include "universe/ekt_values.h"
#include "terrain/vmap.h"
#include "world/bullet_object.h"
#include "world/debris.h"
#include "world/items_dispatcher.h"
#include "world/jump_ball.h"
#include "world/local_map_process.h"
#include "world/map_processes.h"
#include "lib/zurur/xevent.h"
#include "lib/zurur/xgame.h"
#include "lib/zurur/xrto.h"

namespace fs = std::filesystem;

namespace {

// The test's clock: time passes only when the program waits, so every frame lasts exactly its period and
// everything drawn from the clock (frame rate, palette cycles, the random seed) is the same on every run.
int fakeNow = 1000;
int fakeTicks() { return fakeNow; }
void fakeDelay(int ms) { fakeNow += ms > 0 ? ms : 1; }

// The script of the run, in game frames: the view settles, the forward key is held for 50 frames, then the
// right key with it for 20, then nothing for 30 (the vehicle rolls to a stop), then the screenshot.
constexpr int StartFrame = 20;
constexpr int ForwardFrames = 50;
constexpr int TurnFrames = 20;
constexpr int StopFrames = 30;
constexpr int ShotFrame = StartFrame + ForwardFrames + TurnFrames + StopFrames;
int passesAfterShot = -1;
int forwardHeading = 0, turnMost = 0;  // the heading when the turn begins, its largest change while it lasts
int phaseFrame = -1;  // the last game frame whose script step ran
// The run's own count of the game frames its script has seen: the game's frame counter starts anew when the
// interface's panel changes its mode (the hold shown while driving), the run's goes on.
int runFrame = -1;  // 0 in the first frame the script sees, as the game counts it
int createdFrame = -1, drivingFrame = -1;
// The wait by the town for the rival to hunt: no longer than this frame.
constexpr int LastWaitFrame = 4000;
// The rival seen leaving a gate, where it began to drive and its length; whether its screenshot was asked for.
TovrelUnit* rival = nullptr;
int rivalStartX = 0, rivalStartY = 0, rivalDriving = 0;
bool rivalShot = false;
// The hunt for that rival after its screenshot: the frame it began, the frames of the rival's destruction (its
// first step, the blast's screenshot) and of its removal; the wreck parts counted then.
int huntFrame = -1, destroyFrame = -1, blastFrame = -1, goneFrame = -1;
// Another rival driving, its universe position when first seen so, and whether that position changed.
// The return to the town (after the hunt): started, and the player back on the map after the visit.
bool returning = false, returned = false;
const TovrelUnit* away = nullptr;
int awayX = 0, awayY = 0;
bool awayMoved = false;

// The keyboard the bound keys are read from: the script holds keys here.
Uint8 heldKeys[SDL_NUM_SCANCODES] = {};
const Uint8* fakeKeyboard(int* length) {
    if (length) *length = SDL_NUM_SCANCODES;
    return heldKeys;
}

using fixtures::pushClick;

// A click in the middle of the named object of the named screen, as it stands in the window.
void clickObject(const char* screen, const char* name) {
    const auto* o = static_cast<const iScrObject*>(iscreen_find_object(screen, name));
    if (!o) {
        std::printf("SCRIPT no-object %s\n", name);
        return;
    }
    pushClick(o->x - iscreen_window_x + o->sizeX / 2, o->y + o->sizeY / 2);
}

// The main menu, counted in passes of the loop while it runs: the title screen's screenshot, Down and Return to
// the options, a click on the music switch, Escape back to the title screen, Up and Return on "New game".
int menuPass = 0;
bool menuLeft = false;
void menuScript() {
    ++menuPass;
    const char* screen = iscreen_dispatcher && iscreen_dispatcher->curScreen
                             ? iscreen_dispatcher->curScreen->name.c_str() : "none";
    switch (menuPass) {
    case 30: fixtures::pushKeyPress(SDL_SCANCODE_F11); break;
    case 40: fixtures::pushKeyPress(SDL_SCANCODE_DOWN); break;
    case 45: fixtures::pushKeyPress(SDL_SCANCODE_DOWN); break;  // past "Load game"
    case 50: fixtures::pushKeyPress(SDL_SCANCODE_RETURN); break;
    case 80:
        std::printf("SCRIPT menu-screen %s %d\n", screen, iscreen_option_value(3));
        clickObject("Sound screen", "MusicTrig");
        break;
    case 100:
        std::printf("SCRIPT music-switch %d\n", iscreen_option_value(3));
        fixtures::pushKeyPress(SDL_SCANCODE_ESCAPE);
        break;
    case 130:
        std::printf("SCRIPT menu-back %s\n", screen);
        fixtures::pushKeyPress(SDL_SCANCODE_UP);
        break;
    case 135: fixtures::pushKeyPress(SDL_SCANCODE_UP); break;  // past "Load game"
    case 140:
        fixtures::pushKeyPress(SDL_SCANCODE_RETURN);
        menuLeft = true;
        break;
    default: break;
    }
}

// One line the test reads back: the player's vehicle and the view centre.
void report(const char* label) {
    const TovrelUnit* u = actionDispatcher.playerUnit;
    if (!u) {
        std::printf("SCRIPT %s none\n", label);
        return;
    }
    std::printf("SCRIPT %s %d %d %d %d %d %d %d %d\n", label, u->x, u->y, u->heading, ViewState::cameraX,
                ViewState::cameraY, u->doorState, u->modelIndex, u->trackLink.state);
}

// The loading banner, saved as a screenshot when the new game starts loading (the main menu's banner is the
// first, the new game's first loading step draws the second): the edition's title text on screen.
constexpr int BannerShotCall = 2;  // the title screen's screenshot comes first
int bannerCalls = 0;
void bannerAndShot(int clear) {
    drawLoadingBanner(clear);
    std::printf("SCRIPT banner %d\n", ++bannerCalls);
    if (bannerCalls == BannerShotCall)
        makeScreenShot();
}

using fixtures::wrappedDelta;

// The jump-ball gun bought in Podish, once seen mounted; the first bullet of the burst is followed.
StuffObject* hopper = nullptr;
const BulletObject* watched = nullptr;  // the first bullet seen, followed while it flies
int watchedX = 0, watchedY = 0;
bool flewReported = false;
int jumpBallsSeen = 0, craterReports = 0;
struct PendingPoint {
    int kind, x, y, before;
};
PendingPoint pending[8];
int pendingCount = 0, appliedSeen = 0;

// The height of the voxel under a map point, or -1 while its row is not loaded.
int groundAt(int x, int y) {
    const uint8_t* row = vMap && MapRows > 0 ? vMap->rowData[static_cast<size_t>(y & MapRowMask)] : nullptr;
    return row ? row[x & 2047] : -1;
}

// The spy the player carries for the hunt (the "Scatterer" bought in Podish, an item of kind 22, put into an
// active position by the mouse): it lets the player pick the rival as the target that the homing rockets follow.
// The frame the spy's mark was first on the rival, and the Tab presses it took.
int spyMarkedFrame = -1, spyTabs = 0;
// Puts the spy on (into the Thumper's weapon slot) or takes it off (the Thumper back into its slot) by the mouse,
// a step at a time; true once done.
bool spySwap(bool on);
// The hold as it stands before the rival's blast (every item's cell), noted frame by frame until then.
void noteHold();

// The active position of the player's gun firing shots of kind `shotKind` (the gun itself in `gun`), or -1.
int gunPosition(int shotKind, StuffObject** gun = nullptr) {
    for (int i = 0; i < ACTIVE_ITEMS; ++i) {
        const auto* g = dynamic_cast<const GunDevice*>(actionDispatcher.activeItems[i]);
        if (g && shotKind < bulletTypeCount && g->bulletRecord == &bulletTypes[shotKind]) {
            if (gun) *gun = actionDispatcher.activeItems[i];
            return i;
        }
    }
    return -1;
}
// The fire key of an active position (keys 1 to 3 fire positions 0 to 2), or none.
SDL_Scancode fireKey(int position) {
    return position >= 0 && position < 3 ? static_cast<SDL_Scancode>(SDL_SCANCODE_1 + position) : SDL_SCANCODE_UNKNOWN;
}
int hopperAt = -1, seekerAt = -1;

// The guns bought in Podish before the drive are in the car's active positions: where each is.
void mountGuns() {
    hopperAt = gunPosition(3, &hopper);
    seekerAt = gunPosition(4);
    std::printf("SCRIPT mounted %d %d\n", hopperAt, seekerAt);
}

// Podish at the new game's start: Tab pages the keeper's talk until his gift comes; then the shop: "Trade",
// "Weapons", "List", and each gun of the drive chosen by name in the shop's menu, bought by "Buy" and put by a click
// into a free weapon slot of the hold (a cell of the gun's own kind), where it is mounted, or, once the three slots
// are taken, into a free cell of the cargo; "Back", and the town's exit. One step every few passes, once no event
// of the screen runs and the keeper's head is silent. The third, "Scatterer", carries the spy's code: it waits in
// the cargo until the hunt.
const char* const ShopGuns[] = {"Thumper", "Longshot", "Scatterer"};
const char* const ShopGunsRu[] = {"Бухалка", "Дальнобой", "Рассеиватель"};
constexpr int ShopGunCount = 3;
int shopStep = 0, shopWait = 0, shopTabs = 0, shopScrolls = 0, shopGun = 0, shopPaid = 0;
int shopGunCode[ShopGunCount] = {-1, -1, -1};  // the hold's codes of the guns bought
bool shopDone = false;
std::string shopGunName(int i) { return gameEdition.russian ? fixtures::toCp866(ShopGunsRu[i]) : ShopGuns[i]; }
void clickPodishShop(const char* what) { fixtures::clickScreenObject(fixtures::sampleShopName("Podish", what)); }
void podishShopScript() {
    actIntDispatcher* d = aciCurrentDispatcher;
    if (!d || shopDone || ++shopWait < 20 || fixtures::buttonEventRunning() || fixtures::keepersHeadSpeaks()) return;
    shopWait = 0;
    switch (shopStep) {
    case 0:  // Tab until the keeper's gift (a new game's 500 buy no more than a gun)
        if (fixtures::tabUntilKeepersGift(shopTabs, 8)) {
            std::printf("SCRIPT gift %d\n", aciCash);
            ++shopStep;
        }
        break;
    case 1: clickPodishShop("trade"); ++shopStep; break;
    case 2: clickPodishShop("weapons"); ++shopStep; break;
    case 3: clickPodishShop("list"); ++shopStep; break;
    case 4: {  // the gun's entry in the shop's menu (its down arrow scrolls to it)
        std::string names;
        const fixtures::TownMenuStep step = fixtures::clickTownMenuEntry(shopGunName(shopGun), shopScrolls, &names);
        if (step == fixtures::TownMenuStep::Clicked) {
            ++shopStep;
        } else if (step == fixtures::TownMenuStep::Missing) {
            std::printf("SCRIPT shop-no-gun %d%s\n", shopGun, names.c_str());
            shopStep = 7;
        }
        break;
    }
    case 5:  // "Buy": the gun into the hand
        shopPaid = aciCash;
        clickPodishShop("buy");
        ++shopStep;
        break;
    case 6: {  // a free weapon slot of the hold, from the top, else a free cell of the cargo
        const invItem* h = d->itemInHand;
        bool put = false;
        for (const int slotType : {h ? h->slotType : -1, -1})
            for (int r = 0; h && d->curMatrix && r < d->curMatrix->msizeY && !put; ++r)
                for (int c = 0; c < d->curMatrix->msizeX && !put; ++c)
                    if (d->curMatrix->cell(c, r)->slotType == slotType && d->curMatrix->fits(c, r, *h)) {
                        fixtures::clickHoldCell(c, r);
                        put = true;
                    }
        if (h) shopGunCode[shopGun] = h->id;
        std::printf("SCRIPT shop-bought %d %d %d %d\n", shopGun, h ? h->id : -1, shopPaid - aciCash, put ? 1 : 0);
        shopScrolls = 0;
        shopStep = put && ++shopGun < ShopGunCount ? 4 : 7;
        break;
    }
    case 7:
        std::printf("SCRIPT shop-done %d %d\n", shopGun, aciCash);
        clickPodishShop("back");
        ++shopStep;
        break;
    case 8:  // out by the exit (the runs' common leave)
        fixtures::stayInTowns = false;
        shopDone = true;
        break;
    default: break;
    }
}

// Once the car has stopped the fire keys of the car's own rocket gun (1) and of the jump-ball gun are held, as a
// player tries new guns: a burst that lasts until a jump ball has left its crater and the shots in flight are
// photographed; then the keys are let go. The bullets, jump balls and map points are watched. The screenshot is
// taken while the first rocket flies off the car's front.
constexpr int ShotsScreenFrame = ShotFrame + 3;
bool burstOver = false;
void watchShots() {
    if (runFrame == ShotsScreenFrame) fixtures::pushKeyPress(SDL_SCANCODE_F11);
    heldKeys[SDL_SCANCODE_1] = !burstOver;
    heldKeys[fireKey(hopperAt)] = !burstOver;
    if (!watched && bulletList.tail) {
        watched = static_cast<const BulletObject*>(bulletList.tail);
        watchedX = watched->x;
        watchedY = watched->y;
        std::printf("SCRIPT bullet-launched %d %d %d\n", runFrame, watchedX, watchedY);
    } else if (watched && !flewReported) {
        bool alive = false;
        for (BaseObject* p = bulletList.tail; p; p = p->older) alive = alive || p == watched;
        if (alive && (watched->x != watchedX || watched->y != watchedY)) {
            std::printf("SCRIPT bullet-flew %d %d %d\n", runFrame, watched->x, watched->y);
            flewReported = true;
        }
    }
    if (jumpBallList.count > jumpBallsSeen) {
        jumpBallsSeen = jumpBallList.count;
        std::printf("SCRIPT jump-balls %d %d\n", runFrame, jumpBallsSeen);
    }
    // Map points waiting for the next quant of the map processes: the ground height under each is noted.
    for (int i = 0; i < localMapProcess.mapPoints.depth && pendingCount < 8; ++i) {
        const MapPointType& m = localMapProcess.mapPoints.items[i];
        pending[pendingCount++] = {m.kind, m.x, m.y, groundAt(m.x, m.y)};
    }
    // Applied since the last frame: the crater is reported with the heights before and after.
    if (localMapProcess.appliedPoints != appliedSeen) {
        appliedSeen = localMapProcess.appliedPoints;
        for (int i = 0; i < pendingCount; ++i) {
            if (craterReports++ < 8)
                std::printf("SCRIPT crater %d %d %d %d %d %d\n", runFrame, pending[i].kind, pending[i].x,
                            pending[i].y, pending[i].before, groundAt(pending[i].x, pending[i].y));
            if (pending[i].kind == 9 && runFrame > ShotsScreenFrame && !burstOver) {
                burstOver = true;
                std::printf("SCRIPT burst-over %d\n", runFrame);
            }
        }
        pendingCount = 0;
    }
}

bool rivalOnMap() {
    for (BaseObject* p = actionDispatcher.tail; p; p = p->older)
        if (p == rival) return true;
    return false;
}

// The hunt: from the frame after the rival's screenshot the player puts the spy into the Thumper's weapon slot by
// the mouse (position 1), where it marks a vehicle in view; Tab moves the mark on until it is on the rival; then
// the player holds the fire key of the bought
// "Longshot" (homing rockets, shot kind 4, in position 2), whose rockets follow the mark. The rival is kept worn
// down while it is hunted (its armor at most one point, its energy gone), so that the first rocket that reaches it
// destroys it. Its destruction is followed to the blast (the tenth step, screenshot) and its removal, when the
// wreck parts the blast threw are counted.
// The driving panel's displays at the rival's screenshot: the clock panel's time line, the luck readout's two
// values with the luck the universe gives, and the view each closed view menu shows.
void printPanelDisplays() {
    const actIntDispatcher* d = aciCurrentDispatcher;
    const InfoPanel* clock = d ? d->get_info_panel(4, 0) : nullptr;
    const InfoPanel* luck = d ? d->get_info_panel(5, 0) : nullptr;
    const fncMenu* menu = d ? d->get_menu(0) : nullptr;
    const fncMenu* radar = d ? d->get_menu(3) : nullptr;
    const auto line = [](const InfoPanel* p, int fromOldest) -> std::string {
        const aciElement* e = p ? p->lines.tail : nullptr;
        for (int i = 0; e && i < fromOldest; ++i)
            e = e == p->lines.head ? nullptr : aciNextLinked(e);
        return e ? static_cast<const InfoPanelLine*>(e)->text : std::string("-");
    };
    std::printf("SCRIPT panel [%s] %s %s %d %d %d\n", line(clock, 1).c_str(), line(luck, 1).c_str(),
                line(luck, 4).c_str(), ektEffectiveLuck(), menu ? menu->curFunction : -1,
                radar ? radar->curFunction : -1);
}

void huntRival() {
    if (goneFrame >= 0) return;
    if (!rivalOnMap()) {
        goneFrame = runFrame;
        std::printf("SCRIPT rival-gone %d %d\n", goneFrame, debrisList.count);
        return;
    }
    if (huntFrame < 0) {
        huntFrame = runFrame;
        // Worn down to less than one rocket's hit: its full armor too, so a repair station it drives over
        // mends it no further than that.
        rival->energy = 0;
        rival->maxArmor = rival->armor = 1 << 14;
        std::printf("SCRIPT hunt %d\n", huntFrame);
    }
    if (destroyFrame < 0) {
        // Once the spy is on, it marks a vehicle in view; Tab (the next target) is pressed for a frame, every
        // other frame, until the mark is on the rival, and the homing rockets are fired only then.
        const bool spyOn = spySwap(true);
        const bool marked = spyOn && actionDispatcher.spyTarget == rival;
        if (marked && spyMarkedFrame < 0) {
            spyMarkedFrame = runFrame;
            std::printf("SCRIPT spy-marked %d %d\n", spyMarkedFrame, spyTabs);
        }
        const bool tab = spyOn && !marked && !heldKeys[SDL_SCANCODE_TAB] && spyTabs < 16;
        spyTabs += tab ? 1 : 0;
        heldKeys[SDL_SCANCODE_TAB] = tab;
        heldKeys[fireKey(seekerAt)] = marked;
        // It stays worn down while hunted.
        rival->energy = 0;
        if (rival->armor > (1 << 14)) rival->armor = 1 << 14;
        if (rival->destroyStep > 0) {
            destroyFrame = runFrame;
            std::printf("SCRIPT rival-destroyed %d %d %d\n", destroyFrame, rival->inView, rival->destroyStep);
        }
    }
    if (destroyFrame >= 0) heldKeys[fireKey(seekerAt)] = heldKeys[SDL_SCANCODE_TAB] = 0;
    // The jump key is held until the blast: each charge takes the energy down to the jump's reserve (the sample's
    // jump has no force), so the blast that reaches the car takes armor too.
    heldKeys[SDL_SCANCODE_INSERT] = blastFrame < 0 && rival->destroyStep < 10;
    if (rival->destroyStep < 10) noteHold();
    if (blastFrame < 0 && rival->destroyStep >= 10) {
        blastFrame = runFrame;
        fixtures::pushKeyPress(SDL_SCANCODE_F11);
        std::printf("SCRIPT rival-blast %d %d\n", blastFrame, rival->destroyStep);
    }
}

// The insects of the first world: the first frame with insects on screen (how many are listed and how many
// seen), and every catch: an insect put at a new place (it jumped farther than it can walk) in the frame the cash
// rose by its worth.
int insectsSeenFrame = -1, insectCatches = 0;
int insectX[INSECT_SWARM_SIZE], insectY[INSECT_SWARM_SIZE];
int insectCash = -1;
void watchInsects() {
    if (!world_is_open) {
        insectCash = -1;
        return;
    }
    int visible = 0;
    for (int i = 0; i < insectList.insectCount; ++i) visible += insectList.insects[i].Visibility;
    if (insectsSeenFrame < 0 && visible > 0) {
        insectsSeenFrame = runFrame;
        std::printf("SCRIPT insects-seen %d %d %d\n", runFrame, insectList.count, visible);
    }
    // The insects put at a new place this frame: caught when the cash rose by their worths together (two may be
    // caught in one frame); each is told with the cash before and after its own worth.
    int jumped[INSECT_SWARM_SIZE], jumpedCount = 0, worth = 0;
    for (int i = 0; i < insectList.insectCount; ++i) {
        const InsectUnit& in = insectList.insects[i];
        const int dx = wrappedDelta(in.x - insectX[i], 2048), dy = wrappedDelta(in.y - insectY[i], 1024);
        if (insectCash >= 0 && dx * dx + dy * dy > 40 * 40) {
            jumped[jumpedCount++] = i;
            worth += INSECT_WORTH[in.kind];
        }
        insectX[i] = in.x;
        insectY[i] = in.y;
    }
    if (jumpedCount > 0 && aciCash - insectCash == worth) {
        for (int k = 0, cash = insectCash; k < jumpedCount; ++k) {
            const int kind = insectList.insects[jumped[k]].kind;
            if (insectCatches++ < 16)
                std::printf("SCRIPT insect-caught %d %d %d %d\n", runFrame, kind, cash, cash + INSECT_WORTH[kind]);
            cash += INSECT_WORTH[kind];
        }
    }
    insectCash = aciCash;
}

// The wheels' traces: each line stamp the map processes have queued is noted with a digest of the ground around
// it (heights and attributes); after the next quant the digest is read again.
struct PendingTrace {
    int x0, y0, x1, y1;
    uint32_t digest;
};
PendingTrace pendingTraces[16];
int pendingTraceCount = 0, traceReports = 0;

// A digest of the voxels (heights and attributes) of the box from (x0, y0) to (x1, y1) widened by 4; 0 while a
// row of it is not loaded.
uint32_t groundDigest(int x0, int y0, int x1, int y1) {
    if (!vMap || MapRows <= 0) return 0;
    uint32_t h = 2166136261u;
    const int ya = std::min(y0, y1) - 4, yb = std::max(y0, y1) + 4;
    const int dx = wrappedDelta(x1 - x0, 2048);
    const int xa = std::min(x0, x0 + dx) - 4, xb = std::max(x0, x0 + dx) + 4;
    for (int y = ya; y <= yb; ++y) {
        const uint8_t* row = vMap->rowData[static_cast<size_t>(y & MapRowMask)];
        if (!row) return 0;
        for (int x = xa; x <= xb; ++x) {
            h = (h ^ row[x & 2047]) * 16777619u;
            h = (h ^ row[2048 + (x & 2047)]) * 16777619u;
        }
    }
    return h;
}

void watchTraces() {
    for (int i = 0; i < pendingTraceCount; ++i) {
        const PendingTrace& t = pendingTraces[i];
        const uint32_t now = groundDigest(t.x0, t.y0, t.x1, t.y1);
        if (traceReports++ < 12)
            std::printf("SCRIPT trace %d %d %d %d %d %d\n", runFrame, t.x0, t.y0, t.x1, t.y1,
                        t.digest != 0 && now != 0 && now != t.digest ? 1 : 0);
    }
    pendingTraceCount = 0;
    for (int i = 0; i < localMapProcess.traces.depth && pendingTraceCount < 16; ++i) {
        const MapTraceType& t = localMapProcess.traces.items[i];
        pendingTraces[pendingTraceCount++] = {t.x0, t.y0, t.x1, t.y1, groundDigest(t.x0, t.y0, t.x1, t.y1)};
    }
}

// The hazards by the road east of Podish: the lava spot at (200, 100) and the land hole at (200, 270) in its crust
// (two-level cells). The map processes they start are watched: the first lava spot near the lava's point, the
// first land hole, and the crust's cell at the hole's centre seen open (single-level) and then closed again.
constexpr int LavaX = 200, LavaY = 100, HoleX = 200, HoleY = 270;
int lavaSeen = -1, holeSeen = -1, holeOpen = -1, holeClosed = -1;
int crustAt(int x, int y) {
    const uint8_t* row = vMap && MapRows > 0 ? vMap->rowData[static_cast<size_t>(y & MapRowMask)] : nullptr;
    return row ? (row[2048 + ((x & 2047) | 1)] & 0x40 ? 1 : 0) : -1;
}
void watchHazards() {
    for (int i = 0; i < localMapProcess.count; ++i) {
        GeneralObject* o = localMapProcess.live[i];
        if (lavaSeen < 0 && dynamic_cast<MapLavaSpot*>(o) && std::abs(wrappedDelta(o->x - LavaX, 2048)) < 48 &&
            std::abs(o->y - LavaY) < 48) {
            lavaSeen = runFrame;
            std::printf("SCRIPT lava-spot %d %d %d\n", runFrame, o->x, o->y);
        }
        if (holeSeen < 0 && dynamic_cast<MapLandHole*>(o)) {
            holeSeen = runFrame;
            std::printf("SCRIPT land-hole %d %d %d\n", runFrame, o->x, o->y);
        }
    }
    if (holeSeen >= 0 && holeOpen < 0 && crustAt(HoleX, HoleY) == 0) {
        holeOpen = runFrame;
        std::printf("SCRIPT hole-open %d\n", runFrame);
    }
    if (holeOpen >= 0 && holeClosed < 0 && crustAt(HoleX, HoleY) == 1) {
        holeClosed = runFrame;
        std::printf("SCRIPT hole-closed %d\n", runFrame);
    }
}

// The repair station across the road east of the gates: the frame the vehicle first has less than its full armor
// (the rival's blast, which reaches it once its energy is gone) is reported, and the frame its armor is full again,
// with where it was.
int32_t damagedArmor = -1;
bool repairedReported = false;
void watchRepair(TovrelUnit* u) {
    if (!u || repairedReported) return;
    if (damagedArmor < 0 && u->armor < u->maxArmor) {
        damagedArmor = u->armor;
        std::printf("SCRIPT damaged %d %d %d %d\n", runFrame, u->armor, u->maxArmor, u->energy);
    } else if (damagedArmor >= 0 && u->armor >= u->maxArmor) {
        repairedReported = true;
        std::printf("SCRIPT repaired %d %d %d %d %d\n", runFrame, u->x, u->y, u->armor, u->maxArmor);
    }
}

// The item picked up by the road is thrown out of the hold by the mouse once the burst is over, as a player does:
// a click on the panel's mode button shows the hold, a click on the item takes it into the hand, a click on the
// view a little east of the car drops it there, and the mode button shows the info panel again; a step every six
// frames. It is followed until it lies on the map. The mouse reports the hot spot of the cursor drawn at the
// platform's pointer: the pointer is put that far up and left of the point wanted.
StuffObject* droppedItem = nullptr;
int dropFrame = -1, dropStep = 0, dropStepFrame = -1;
bool droppedReported = false;
void clickDrivingPanel(int x, int y) { pushClick(x - xgrMouse.hotX, y - xgrMouse.hotY); }
void clickModeButton() {
    const aciButton* b = aciCurrentDispatcher ? aciCurrentDispatcher->get_button(1) : nullptr;
    if (b) clickDrivingPanel(b->x + b->sizeX / 2, b->y + b->sizeY / 2);
}
void dropItem(TovrelUnit* u) {
    const actIntDispatcher* d = aciCurrentDispatcher;
    if (!u || !d || dropStep > 3 || runFrame < dropStepFrame + 6) return;
    dropStepFrame = runFrame;
    switch (dropStep++) {
    case 0:  // the hold
        droppedItem = u->cargo;
        clickModeButton();
        break;
    case 1:  // the item into the hand
        for (const aciElement* e = d->curMatrix ? d->curMatrix->items.head : nullptr; e; e = e->next) {
            const auto* it = static_cast<const invItem*>(e);
            if (it->gameItem != droppedItem || !droppedItem) continue;
            int x = 0, y = 0;
            aciCellCentre(aciCellSize, it->column, it->row, x, y);
            clickDrivingPanel(d->curMatrix->x + x, d->curMatrix->y + y);
            break;
        }
        break;
    case 2:  // out of the vehicle: a click on the view
        std::printf("SCRIPT drop-in-hand %d\n", d->itemInHand && d->itemInHand->gameItem == droppedItem ? 1 : 0);
        clickDrivingPanel(370, 240);  // the view, a little east of the car (it would take up again what lies under it)
        break;
    case 3:  // the info panel again
        dropFrame = runFrame;
        std::printf("SCRIPT drop %d %d %d %d\n", runFrame, u->cargoCount, droppedItem ? droppedItem->onMap : -1, d->mode);
        clickModeButton();
        break;
    default: break;
    }
}

// The spy on and off by the mouse, a step every six frames: the mode button shows the hold; a click takes the
// item to move into the hand (on: the spy from the cargo; off: the Thumper); a click with it on the other item's
// weapon slot or cell swaps the two (the one put down is mounted or unmounted by its cell, the other comes into the
// hand); a click on the first free cell of the cargo puts that one down; the mode button shows the info panel.
struct SpySwapState {
    int step = 0, stepFrame = -1;
};
SpySwapState spySwapOn, spySwapOff;
// The hold's item whose game item is `item` (or, for null, the spy: the item of kind 22).
const invItem* holdItem(const StuffObject* item) {
    const actIntDispatcher* d = aciCurrentDispatcher;
    for (const aciElement* e = d && d->curMatrix ? d->curMatrix->items.head : nullptr; e; e = e->next) {
        const auto* it = static_cast<const invItem*>(e);
        const auto* g = static_cast<const StuffObject*>(it->gameItem);
        if (g && (item ? g == item : g->itemCode == ITEM_SPY)) return it;
    }
    return nullptr;
}
// A click on a cell of the driving panel's hold, with the item in hand (if any) anchored there.
void clickDrivingCell(int column, int row) {
    const actIntDispatcher* d = aciCurrentDispatcher;
    int x = 0, y = 0;
    aciCellCentre(aciCellSize, column, row, x, y);
    if (const invItem* h = d->itemInHand) {
        x -= h->anchorX - h->picWidth / 2;
        y -= h->anchorY - h->picHeight / 2;
    }
    clickDrivingPanel(d->curMatrix->x + x, d->curMatrix->y + y);
}
bool spySwap(bool on) {
    SpySwapState& s = on ? spySwapOn : spySwapOff;
    const actIntDispatcher* d = aciCurrentDispatcher;
    if (s.step > 4) return true;
    if (!d || runFrame < s.stepFrame + 6) return false;
    s.stepFrame = runFrame;
    const invItem* take = holdItem(on ? nullptr : hopper);
    const invItem* onto = holdItem(on ? hopper : nullptr);
    switch (s.step++) {
    case 0: clickModeButton(); break;
    case 1:  // the item into the hand
        if (take && d->curMatrix) clickDrivingCell(take->column, take->row);
        break;
    case 2:  // onto the other's cell: the two change places
        std::printf("SCRIPT spy-hand %d %d\n", on ? 1 : 0, d->itemInHand ? d->itemInHand->id : -1);
        if (onto && d->itemInHand) clickDrivingCell(onto->column, onto->row);
        break;
    case 3: {  // the one lifted out onto the first free cell of the cargo
        const invItem* h = d->itemInHand;
        bool put = false;
        for (int r = 0; h && d->curMatrix && r < d->curMatrix->msizeY && !put; ++r)
            for (int c = 0; c < d->curMatrix->msizeX && !put; ++c)
                if (d->curMatrix->cell(c, r)->slotType == -1 && d->curMatrix->fits(c, r, *h)) {
                    clickDrivingCell(c, r);
                    put = true;
                }
        break;
    }
    case 4: {  // the info panel again; where the spy and the Thumper are now
        int spyAt = -1, hopperNow = -1;
        for (int i = 0; i < ACTIVE_ITEMS; ++i) {
            const StuffObject* a = actionDispatcher.activeItems[i];
            if (a && a->itemCode == ITEM_SPY) spyAt = i;
            if (a && a == hopper) hopperNow = i;
        }
        std::printf("SCRIPT spy-%s %d %d %d %d\n", on ? "on" : "off", runFrame, spyAt, hopperNow,
                    d->itemInHand ? 1 : 0);
        clickModeButton();
        break;
    }
    default: break;
    }
    return false;
}

// The hold at the rival's blast: each game item with its cell.
struct HeldItem {
    const StuffObject* item;
    int column, row;
};
std::vector<HeldItem> heldAtBlast;
void noteHold() {
    const actIntDispatcher* d = aciCurrentDispatcher;
    if (!d || !d->curMatrix || d->itemInHand) return;
    heldAtBlast.clear();
    for (const aciElement* e = d->curMatrix->items.head; e; e = e->next) {
        const auto* it = static_cast<const invItem*>(e);
        if (it->gameItem) heldAtBlast.push_back({static_cast<const StuffObject*>(it->gameItem), it->column, it->row});
    }
}
bool carries(const TovrelUnit* u, const StuffObject* item) {
    for (const StuffObject* i = u->cargo; i; i = i->cargoNext)
        if (i == item) return true;
    return false;
}

// After the blast the car's energy is gone and it sheds its hold onto the map, an item at a time, until the energy
// is above its low mark again. Then the player drives over the items it shed (the nearest first), which it takes
// up again into free cells of the hold, and puts every item back into the cell it had by the mouse (recoverHold).
constexpr int LastRecoverFrame = 1500;
int recoverStep = 0, recoverFrames = 0, shedCount = 0;
fixtures::RoadDrive heapDrive;
const StuffObject* heapTarget = nullptr;
// The hold put back as it was, a step every six frames: the mode button shows the hold; an item away from its cell
// is taken into the hand and put down on its cell (an item lying there comes into the hand and goes to its own
// cell next; one still in the hand after many moves goes into a free cell of the cargo); the mode button shows the
// info panel once every item is at its cell.
int remountStep = 0, remountStepFrame = -1, remountMoves = 0;
constexpr int LastRemountMove = 40;
bool remountHold() {
    const actIntDispatcher* d = aciCurrentDispatcher;
    if (remountStep > 1) return true;
    if (!d || !d->curMatrix || runFrame < remountStepFrame + 6) return false;
    remountStepFrame = runFrame;
    if (remountStep == 0) {
        clickModeButton();
        remountStep = 1;
        return false;
    }
    if (const invItem* h = d->itemInHand) {
        for (const HeldItem& w : heldAtBlast)
            if (w.item == h->gameItem && remountMoves < LastRemountMove / 2) {
                ++remountMoves;
                clickDrivingCell(w.column, w.row);
                return false;
            }
        for (int r = 0; r < d->curMatrix->msizeY; ++r)
            for (int c = 0; c < d->curMatrix->msizeX; ++c)
                if (d->curMatrix->cell(c, r)->slotType == -1 && d->curMatrix->fits(c, r, *h)) {
                    ++remountMoves;
                    clickDrivingCell(c, r);
                    return false;
                }
        return false;
    }
    int away = 0;
    for (const HeldItem& w : heldAtBlast) {
        const invItem* it = holdItem(w.item);
        if (it && (it->column != w.column || it->row != w.row)) {
            ++away;
            if (remountMoves < LastRemountMove) {
                ++remountMoves;
                clickDrivingCell(it->column, it->row);
                return false;
            }
        }
    }
    std::printf("SCRIPT hold-back %d %d %d\n", runFrame, remountMoves, away);
    clickModeButton();
    remountStep = 2;
    return false;
}
bool recoverHold(TovrelUnit* u) {
    if (recoverStep > 2) return true;
    if (!u) return false;
    ++recoverFrames;
    if (recoverStep == 0) {  // the energy back above the low mark: nothing more is shed
        if (u->energy <= u->energyLow) return false;
        shedCount = 0;
        for (const HeldItem& w : heldAtBlast) shedCount += carries(u, w.item) ? 0 : 1;
        std::printf("SCRIPT shed %d %d %d %d\n", runFrame, shedCount, static_cast<int>(heldAtBlast.size()), u->energy);
        recoverStep = shedCount ? 1 : 2;
        return false;
    }
    if (recoverStep == 1) {  // over the items on the map, the nearest first
        const StuffObject* nearest = nullptr;
        int best = 0;
        for (const HeldItem& w : heldAtBlast) {
            if (carries(u, w.item) || !w.item->onMap) continue;
            const int dx = wrappedDelta(w.item->x - u->x, 2048), dy = wrappedDelta(w.item->y - u->y, 1024);
            if (!nearest || dx * dx + dy * dy < best) {
                nearest = w.item;
                best = dx * dx + dy * dy;
            }
        }
        if (!nearest || recoverFrames > LastRecoverFrame) {
            int back = 0;
            for (const HeldItem& w : heldAtBlast) back += carries(u, w.item) ? 1 : 0;
            fixtures::letGoOfDriveKeys(heldKeys);
            std::printf("SCRIPT taken-up %d %d %d\n", runFrame, back, static_cast<int>(heldAtBlast.size()));
            recoverStep = 2;
            return false;
        }
        if (nearest != heapTarget) {
            heapTarget = nearest;
            fixtures::startRoadDrive(heapDrive, {{nearest->x, nearest->y}}, {}, heldKeys);
        }
        fixtures::roadDriveStep(heapDrive, u);
        return false;
    }
    if (remountHold()) recoverStep = 3;
    return false;
}

void watchDropped(const TovrelUnit* u) {
    if (!droppedItem || dropFrame < 0 || droppedReported || !u || runFrame < dropFrame + 20) return;
    droppedReported = true;
    bool listed = false;
    for (BaseObject* p = itemsDispatcher.tail; p; p = p->older) listed = listed || p == droppedItem;
    std::printf("SCRIPT dropped %d %d %d %d %d %d %d %d\n", runFrame, droppedItem->onMap, listed ? 1 : 0,
                droppedItem->x, droppedItem->y, droppedItem->z, u->x, u->y);
}

// Waiting by the town: the first rival in view leaving a gate is followed until it has driven more than its own
// length from where it began to drive (then the screenshot) and hunted; after the return to the town, a rival
// driving (in view or out of it) is watched until its universe position changes.
void waitForRivals() {
    for (BaseObject* p = actionDispatcher.tail; p; p = p->older) {
        TovrelUnit* u = static_cast<TovrelUnit*>(p);
        if (!(u->Status & STATUS_COMPUTER_DRIVEN) || !u->tovrel) continue;
        if (!rival && u->inView && (u->doorState == 5 || u->doorState == 6)) {
            rival = u;
            std::printf("SCRIPT rival-leaving %d %d %d %d\n", runFrame, u->x, u->y, u->doorState);
        }
        // Once the first rival is gone its unit is free for the next rival the universe sends out.
        if (returned && (u != rival || goneFrame >= 0) && !away && u->doorState == 1) {
            away = u;
            awayX = u->tovrel->x;
            awayY = u->tovrel->y;
            std::printf("SCRIPT away-seen %d %d %d %d\n", runFrame, awayX, awayY, u->inView);
        }
    }
    if (rival && !rivalShot) {
        if (rival->doorState == 1 && !rivalDriving) {
            rivalDriving = 1;
            rivalStartX = rival->x;
            rivalStartY = rival->y;
        }
        const int dx = wrappedDelta(rival->x - rivalStartX, 2048), dy = wrappedDelta(rival->y - rivalStartY, 1024);
        const int length = 2 * rival->ymax_real;
        if (rivalDriving && rival->inView && dx * dx + dy * dy > length * length) {
            std::printf("SCRIPT rival-moved %d %d %d %d %d %d %d\n", runFrame, rivalStartX, rivalStartY, rival->x,
                        rival->y, length, rival->trackLink.state);
            printPanelDisplays();
            fixtures::pushKeyPress(SDL_SCANCODE_F11);
            rivalShot = true;
        }
    }
    if (away && !awayMoved && (away->tovrel->x != awayX || away->tovrel->y != awayY)) {
        awayMoved = true;
        std::printf("SCRIPT away-moved %d %d %d %d %d %d\n", runFrame, away->tovrel->x, away->tovrel->y, away->x,
                    away->y, away->inView);
    }
    if (rivalShot && !returning) huntRival();
}

// The return to Podish after the hunt: the spy is taken off again, and the bound keys drive the car on a way
// planned over the map into a gate of Podish from the east (door state 8); the world closes and the town visit is
// settled. On the town's screen the player trades by the mouse (tradeScript), then leaves by a gate into the game
// frame again (a screenshot once it drives), and a rival driving on the map is watched moving.
constexpr int GateY = 200;
constexpr int LastReturnFrame = 3000;  // game frames after the return began (with the chase of an insect)
int returnFrames = 0, returnFrame = -1, intoGateFrame = -1, backFrame = -1, returnShotFrame = -1;
bool visitDone = false;

ektEscave* podish() { return ektFindByName(EscaveList, "Podish"); }
// The Gamer's items of the type: in the universe while it is in a town, in its vehicle's cargo on the map.
int cargoOf(int type) {
    int n = 0;
    for (const ektItem* i = Gamer ? Gamer->cargo : nullptr; i; i = ektNext(i))
        n += i->type == type;
    const TovrelUnit* u = actionDispatcher.playerUnit;
    for (const StuffObject* i = u && world_is_open ? u->cargo : nullptr; i; i = i->cargoNext)
        n += i->itemType == type;
    return n;
}
int shopOf(int type) {
    int n = 0;
    const ektEscave* e = podish();
    for (const ektItem* i = e && e->shop ? e->shop->items : nullptr; i; i = ektNext(i))
        n += i->type == type;
    return n;
}
int listOf(const ektActInt* list, int type) {
    int n = 0;
    for (const ektActInt* r = list; r; r = ektNext(r))
        n += ektItemTypeByCode(r->code) == type;
    return n;
}

// The interface's hold: every item as id@column,row#serial, by serial (none without a hold).
std::string holdText() {
    const actIntDispatcher* d = aciCurrentDispatcher;
    if (!d || !d->curMatrix) return "none";
    // By serial number; items that share one (a serial is the item count when an item is put down, so after items
    // have left the hold and come back two may share one) in the order of their text, not of the matrix's list.
    std::vector<std::vector<std::string>> items(static_cast<size_t>(d->curMatrix->items.count) + 1);
    for (const aciElement* e = d->curMatrix->items.head; e; e = e->next) {
        const auto* it = static_cast<const invItem*>(e);
        const size_t at = it->serial >= 0 && it->serial < static_cast<int>(items.size()) ? static_cast<size_t>(it->serial) : 0;
        items[at].push_back(std::to_string(it->id) + "@" + std::to_string(it->column) + "," + std::to_string(it->row) +
                            "#" + std::to_string(it->serial) + ";");
    }
    std::string out;
    for (std::vector<std::string>& i : items) {
        std::sort(i.begin(), i.end());
        for (const std::string& t : i) out += t;
    }
    return out.empty() ? "empty" : out;
}

// The universe's side of the visit: the town's visits, the cash, the Gamer's crates and guns, its stored count
// of type 26, its delivery total of type 26, the shop's crates and guns.
void reportUniverse(const char* label) {
    const ektEscave* e = podish();
    std::printf("SCRIPT %s %d %d %d %d %d %d %d %d\n", label, e ? e->gamerVisits : -1, aciCash, cargoOf(26),
                cargoOf(0), GamerResult.words[12 + 2], GamerResult.words[25 + 2], shopOf(26), shopOf(0));
}

// What a saved game must bring back: the Gamer's world, the cash, the Gamer's goods and car as the interface lists
// them in a town (code, parameters) and as universe records, the clock, and every tovrel's id, world and position.
std::string savedGameText() {
    std::string t = "world " + std::to_string(Gamer && Gamer->world ? Gamer->world->index : -1);
    t += " cash " + std::to_string(aciCash) + " goods";
    for (const ektActInt* r = aciGamerItems; r; r = ektNext(r))
        t += " " + std::to_string(r->code) + ":" + std::to_string(r->param1) + ":" + std::to_string(r->param2);
    t += " car";
    for (const ektActInt* r = aciGamerCar; r; r = ektNext(r))
        t += " " + std::to_string(r->code);
    t += " cargo";
    for (const ektItem* i = Gamer ? Gamer->cargo : nullptr; i; i = ektNext(i))
        t += " " + std::to_string(i->type);
    t += " clock " + std::to_string(ektClock.tick) + " " + std::to_string(ektClock.day) + ":" +
         std::to_string(ektClock.hour) + ":" + std::to_string(ektClock.minute) + ":" + std::to_string(ektClock.second);
    return t + fixtures::universeTovrelsText();
}
// The world map's state: every world's flags and its links.
std::string worldMapText() {
    const actIntDispatcher* d = aciCurrentDispatcher;
    if (!d || !d->worldMap) return "none";
    std::string t;
    for (const aciElement* e = d->worldMap->entries.head; e; e = e->next) {
        const auto* w = static_cast<const aciWorldData*>(e);
        t += std::to_string(w->id) + ":" + std::to_string(w->flags) + ":";
        for (uint8_t l : w->links) t += l ? '1' : '0';
        t += ";";
    }
    return t;
}

// What a saved game brings back, as the automatic save at a town entry writes it: the game's part, the hold and
// the world map.
std::string autoSavedText() { return savedGameText() + " hold " + holdText() + " map " + worldMapText(); }

int boughtCode = -1;  // the code of the gun bought on the return

// The bunches' rest timers at the save, in the tree: the universe's loader draws them anew, so the second process
// puts them back before it saves the loaded game again.
const char* const BunchTimersFile = "bunch-timers.txt";

// The town entry on the return: the automatic save writes slot 8, and the script tells what it holds; later
// entries save as the game does.
void autoSaveAtEntry() {
    iscreen_town_autosave = aciAutoSave;
    aciAutoSave();
    aciSlotHeader h;
    const bool saved = aciReadSlotFile(aciAutoSaveSlot, h) && h.name == aciText(ACI_TEXT_AUTOSAVE);
    std::printf("SCRIPT saved-info %s\n", h.info.c_str());
    std::printf("SCRIPT saved %d %s\n", saved ? 1 : 0, autoSavedText().c_str());
    if (FILE* f = std::fopen(BunchTimersFile, "w")) {
        for (const ektBunch* b = BunchList; b; b = ektNext(b)) std::fprintf(f, "%d\n", b->timer);
        std::fclose(f);
    }
}

// The second process: in the main menu it picks the automatic save's slot and leaves the menu as its load does;
// the slot is loaded while Podish is entered, and at that entry's automatic save (the rest timers put back as
// they were saved) the script tells what came back and closes the window.
void loadedEntrySave() {
    iscreen_town_autosave = aciAutoSave;
    if (FILE* f = std::fopen(BunchTimersFile, "r")) {
        for (ektBunch* b = BunchList; b; b = ektNext(b)) {
            std::printf("SCRIPT drawn-timer %d\n", b->timer);
            if (std::fscanf(f, "%d", &b->timer) != 1) break;
        }
        std::fclose(f);
    }
    aciAutoSave();
    std::printf("SCRIPT loaded %s\n", autoSavedText().c_str());
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}
void loadSavedGame() {
    static bool asked = false;
    iScreenDispatcher* d = iscreen_dispatcher;
    if (asked || !iscreen_running || !d || d->runningEvent) return;
    asked = true;
    fixtures::stayInTowns = true;
    iscreen_save_slot = aciAutoSaveSlot;
    d->exitCode = 1000;
    d->flags |= ISCR_D_EXIT;
}
void loadedRunSetUp() {
    static bool set = false;
    if (!set) {
        set = true;
        gameFlowSteps.iscreenEscaveOpen = [] {
            iscreen_town_autosave = loadedEntrySave;
            iscreen_escave_open();
        };
    }
    loadSavedGame();
}

// The town screen's entry from the game: what the visit found, then the entry's automatic save and the trade.
void enterTownAndTrade() {
    // The new game's first entry into Podish wrote the automatic save.
    aciSlotHeader first;
    const bool written = aciReadSlotFile(aciAutoSaveSlot, first).ok();
    std::printf("SCRIPT first-autosave %d %d %s\n", written ? 1 : 0, first.name == aciText(ACI_TEXT_AUTOSAVE) ? 1 : 0,
                first.info.c_str());
    ektEnterEscave();
    const ektEscave* e = podish();
    std::printf("SCRIPT visit %d %d %d %d %d %d %d %d %d\n", e ? e->gamerVisits : -1, world_is_open ? 1 : 0,
                listOf(aciGamerItems, 26), listOf(aciShopItems, 26), listOf(aciShopItems, 30),
                listOf(aciShopItems, 31), listOf(aciShopItems, 0), shopOf(26), aciCash);
    // The levels of cirt the town counted from the Gamer's cirt containers (the universe's result word 34; -1 when
    // none was handed in).
    std::printf("SCRIPT cirt %d\n", GamerResult.words[34]);
    // The guns (type 0) the Gamer brought into the town: the vehicle's pickups from the crypts by the gates.
    std::printf("SCRIPT carried %d\n", listOf(aciGamerItems, 0));
    // The game is saved by the automatic save of the town's entry; then the player trades on the town's screen.
    iscreen_town_autosave = autoSaveAtEntry;
    fixtures::stayInTowns = true;
    visitDone = true;
}

// The trade on the town's screen, by the mouse: "Trade", the jump-ball gun "Thumper" taken from its weapon slot
// into the hand and sold ("Sell"); then "Weapons", "List", the rocket gun "Spitter" chosen by name, bought ("Buy")
// and put into the weapon slot the sold gun left; "Back", and out by the town's exit. A step every few passes once
// no event of the screen runs (the keeper still speaks his greeting: his toll is taken only when it ends, and the
// player leaves before).
int tradeStep = 0, tradeWait = 0, tradeScrolls = 0, tradeCash = 0, soldFor = -1, paidFor = -1, sellCode = -1;
int sellColumn = -1, sellRow = -1;
bool tradeDone = false;
const char* const SellGun[2] = {"Thumper", "Бухалка"};
const char* const BuyGun[2] = {"Spitter", "Плевун"};
std::string editionName(const char* const names[2]) {
    return gameEdition.russian ? fixtures::toCp866(names[1]) : std::string(names[0]);
}
void tradeScript() {
    actIntDispatcher* d = aciCurrentDispatcher;
    if (!d || tradeDone || ++tradeWait < 20 || fixtures::buttonEventRunning()) return;
    tradeWait = 0;
    switch (tradeStep) {
    case 0:
        tradeCash = aciCash;
        clickPodishShop("trade");
        ++tradeStep;
        break;
    case 1: {  // the gun to sell, from its slot into the hand
        for (const aciElement* e = d->curMatrix ? d->curMatrix->items.head : nullptr; e; e = e->next) {
            const auto* it = static_cast<const invItem*>(e);
            if (it->id == shopGunCode[0]) {
                sellCode = it->id;
                sellColumn = it->column;
                sellRow = it->row;
                fixtures::clickHoldCell(it->column, it->row);
                break;
            }
        }
        std::printf("SCRIPT sell-taken %d %d %d %d\n", sellCode, sellColumn, sellRow, d->itemInHand ? 1 : 0);
        ++tradeStep;
        break;
    }
    case 2:
        clickPodishShop("sell");
        ++tradeStep;
        break;
    case 3:
        soldFor = aciCash - tradeCash;
        std::printf("SCRIPT sold %d %d %d %d\n", sellCode, soldFor, fixtures::holdCount(sellCode), d->itemInHand ? 1 : 0);
        clickPodishShop("weapons");
        ++tradeStep;
        break;
    case 4: clickPodishShop("list"); ++tradeStep; break;
    case 5: {
        std::string names;
        const fixtures::TownMenuStep step = fixtures::clickTownMenuEntry(editionName(BuyGun), tradeScrolls, &names);
        if (step == fixtures::TownMenuStep::Clicked) {
            ++tradeStep;
        } else if (step == fixtures::TownMenuStep::Missing) {
            std::printf("SCRIPT trade-no-gun%s\n", names.c_str());
            tradeStep = 8;
        }
        break;
    }
    case 6:
        tradeCash = aciCash;
        clickPodishShop("buy");
        ++tradeStep;
        break;
    case 7: {  // into the weapon slot the sold gun left
        const invItem* h = d->itemInHand;
        const bool fits = h && d->curMatrix && sellColumn >= 0 && d->curMatrix->fits(sellColumn, sellRow, *h);
        if (fits) fixtures::clickHoldCell(sellColumn, sellRow);
        std::printf("SCRIPT buy-in-hand %d %d\n", h ? h->id : -1, fits ? 1 : 0);
        ++tradeStep;
        break;
    }
    case 8: {
        const invItem* h = d->itemInHand;
        paidFor = tradeCash - aciCash;
        boughtCode = -1;
        if (const auto* t = dynamic_cast<const invItem*>(aciShopEntry)) boughtCode = t->id;
        std::printf("SCRIPT traded %d %d %d %d %d\n", soldFor, paidFor, aciCash, boughtCode, h ? 1 : 0);
        std::printf("SCRIPT trade-hold %s\n", holdText().c_str());
        clickPodishShop("back");
        ++tradeStep;
        break;
    }
    case 9:  // out by the exit (the runs' common leave)
        fixtures::stayInTowns = false;
        tradeDone = true;
        break;
    default: break;
    }
}

using fixtures::steerAngle;

// Back on Podish's road the lure's point is set on the road east of the gate (as the Protractor's lure sets it):
// the insects leave off fleeing and gather there, and the player drives through the point and round it until one
// is caught (no longer than LastChaseFrame frames); then the point is cleared and the keys let go.
constexpr int LastChaseFrame = 1500;
constexpr int LureX = 260;
int chaseFrames = 0, catchesBeforeChase = -1;
bool chaseDone = false;
void chaseInsect(const TovrelUnit* u) {
    if (chaseDone) return;
    if (catchesBeforeChase < 0) catchesBeforeChase = insectCatches;
    if (insectCatches > catchesBeforeChase || ++chaseFrames > LastChaseFrame) {
        chaseDone = true;
        insectAttractor.clear();
        heldKeys[SDL_SCANCODE_UP] = heldKeys[SDL_SCANCODE_LEFT] = heldKeys[SDL_SCANCODE_RIGHT] = 0;
        std::printf("SCRIPT chase-end %d %d\n", chaseFrames, insectCatches - catchesBeforeChase);
        return;
    }
    if (!insectAttractor.set()) {
        insectAttractor.x = LureX;
        insectAttractor.y = GateY;
        insectAttractor.z = groundAt(LureX, GateY);
    }
    // The vehicle drives through the point, where the insects gather, and round it again (a car standing on it
    // catches none); near it (within 80) slowly, so that the wheels come round sooner for the ground covered and a
    // pass that misses does not carry it far (toward the town's gates).
    const int dx = wrappedDelta(LureX - u->x, 2048), dy = wrappedDelta(GateY - u->y, 1024);
    heldKeys[SDL_SCANCODE_UP] = dx * dx + dy * dy > 80 * 80 || u->V.y < 1.0;
    const double a = steerAngle(u, LureX, GateY);
    heldKeys[SDL_SCANCODE_RIGHT] = a > 0.1;
    heldKeys[SDL_SCANCODE_LEFT] = a < -0.1;
}

void startReturn(TovrelUnit* u) {
    returning = true;
    returnFrame = runFrame;
    insectCash = -1;  // the swarm is made anew when the world opens again
    for (int k = SDL_SCANCODE_1; k <= SDL_SCANCODE_3; ++k) heldKeys[k] = 0;
    std::printf("SCRIPT return %d %d %d %d\n", returnFrame, u->x, u->y, cargoOf(26));
    reportUniverse("before");
}

fixtures::RoadDrive returnDrive;
bool driveStarted = false;

void returnScript() {
    if (++returnFrames >= LastReturnFrame) {
        const TovrelUnit* v = actionDispatcher.playerUnit;
        std::printf("SCRIPT return-ended %d %d %d %d\n", v ? v->x : -1, v ? v->y : -1, v ? v->doorState : -1,
                    returnDrive.plans);
        std::printf("SCRIPT waited %d\n", returnFrames);
        passesAfterShot = 0;
        return;
    }
    TovrelUnit* u = actionDispatcher.playerUnit;
    if (!visitDone) {
        watchInsects();
        watchRepair(u);
        if (!u || intoGateFrame >= 0) return;
        if (u->doorState == 8) {
            intoGateFrame = returnFrames;
            fixtures::letGoOfDriveKeys(heldKeys);
            std::printf("SCRIPT into-gate %d %d %d\n", returnFrames, u->x, u->y);
            std::printf("SCRIPT hold-in %s\n", holdText().c_str());
            return;
        }
        // The way back is planned over the map (around the gates that are not its target) into the nearer of
        // Podish's gates from the east, and driven by the bound keys.
        if (!driveStarted) {
            driveStarted = true;
            fixtures::MapPoint g0, g1;
            const bool first = fixtures::sensorPoint("Podish_gate0", g0), second = fixtures::sensorPoint("Podish_gate1", g1);
            const bool useFirst = first && (!second || std::abs(g0.y - u->y) < std::abs(g1.y - u->y));
            std::printf("SCRIPT return-gate %d %d\n", first ? 1 : 0, second ? 1 : 0);
            if (first || second)
                fixtures::startRoadDrive(returnDrive, fixtures::intoGateFromEast(useFirst ? g0 : g1),
                                         useFirst ? "Podish_gate0" : "Podish_gate1", heldKeys);
            // A gate catches a car whose centre comes within about 53 of it, farther than the planner's berth: each
            // gate but the target gets a ring of points around it (as the whole-game run keeps clear of them).
            const size_t gates = returnDrive.avoid.size();
            for (size_t i = 0; i < gates; ++i)
                for (const auto& [dx, dy] : {std::pair{24, 0}, {-24, 0}, {0, 24}, {0, -24}, {17, 17}, {17, -17},
                                             {-17, 17}, {-17, -17}})
                    returnDrive.avoid.push_back({returnDrive.avoid[i].x + dx, returnDrive.avoid[i].y + dy});
        }
        fixtures::roadDriveStep(returnDrive, u);
        return;
    }
    if (!world_is_open || !u) return;
    if (backFrame < 0) {
        backFrame = returnFrames;
        returned = true;
        std::printf("SCRIPT back-frame %d\n", backFrame);
        std::printf("SCRIPT hold-out %s\n", holdText().c_str());
        report("back");
        reportUniverse("after");
    }
    if (returnShotFrame < 0 && u->doorState == 1) {
        returnShotFrame = returnFrames;
        fixtures::pushKeyPress(SDL_SCANCODE_F11);
        report("return-shot");
    }
    watchInsects();
    if (returnShotFrame >= 0) chaseInsect(u);
    waitForRivals();
    if (awayMoved && chaseDone) {
        std::printf("SCRIPT waited %d\n", returnFrames);
        passesAfterShot = 0;
    }
}

// Runs after the event pump on every pass of the loop.
void scriptPass() {
    if (!menuLeft && iscreen_running) {
        menuScript();
        return;
    }
    if (!shopDone && iscreen_running && iscreen_in_town) {
        podishShopScript();
        return;
    }
    if (visitDone && !tradeDone && iscreen_running && iscreen_in_town) {
        tradeScript();
        return;
    }
    if (passesAfterShot < 0) {
        if (returning) {
            // The frame counter starts anew when a world opens: the return counts the passes of its own.
            if (frameCount != phaseFrame) {
                phaseFrame = frameCount;
                ++runFrame;
                returnScript();
            }
            return;
        }
        if (!world_is_open || frameCount == phaseFrame) return;
        phaseFrame = frameCount;
        ++runFrame;
        // The first frame with the player's vehicle and the first in which it drives (door state 1).
        const TovrelUnit* u = actionDispatcher.playerUnit;
        if (u && createdFrame < 0) {
            createdFrame = runFrame;
            report("created");
            std::printf("SCRIPT leaving %d\n", u->doorTimer);
        }
        if (u && u->doorState == 1 && drivingFrame < 0) {
            drivingFrame = runFrame;
            std::printf("SCRIPT frames %d %d\n", createdFrame, drivingFrame);
        }
        if (runFrame > StartFrame && runFrame <= ShotFrame) watchTraces();
        watchHazards();
        watchInsects();
        watchRepair(actionDispatcher.playerUnit);
        watchDropped(u);
        if (runFrame == StartFrame + ForwardFrames && u) forwardHeading = u->heading;
        if (runFrame > StartFrame + ForwardFrames && runFrame <= StartFrame + ForwardFrames + TurnFrames && u) {
            const int d = u->heading - forwardHeading, change = std::abs((d + 6144) % 4096 - 2048);
            if (change > turnMost) turnMost = change;
        }
        if (runFrame == StartFrame) {
            report("start");
            std::printf("SCRIPT start-cargo %d\n", u ? u->cargoCount : -1);
            heldKeys[SDL_SCANCODE_UP] = 1;
        } else if (runFrame == StartFrame + ForwardFrames) {
            report("forward");
            heldKeys[SDL_SCANCODE_RIGHT] = 1;
        } else if (runFrame == StartFrame + ForwardFrames + TurnFrames) {
            report("turned");
            std::printf("SCRIPT turn-most %d\n", turnMost);
            heldKeys[SDL_SCANCODE_UP] = 0;
            heldKeys[SDL_SCANCODE_RIGHT] = 0;
        } else if (runFrame == ShotFrame) {
            report("stopped");
            std::printf("SCRIPT cargo %d\n", u ? u->cargoCount : -1);
            mountGuns();
        } else if (runFrame > ShotFrame) {
            watchShots();
            if (burstOver) dropItem(actionDispatcher.playerUnit);
            waitForRivals();
            if (goneFrame >= 0) {
                if (recoverHold(actionDispatcher.playerUnit) && spySwap(false)) startReturn(actionDispatcher.playerUnit);
            } else if (runFrame >= LastWaitFrame) {
                std::printf("SCRIPT waited %d\n", runFrame);
                passesAfterShot = 0;
            }
        }
        return;
    }
    if (++passesAfterShot == 2) {
        // The window's close button: the platform sends the quit event.
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }
}

// The script's lines of a run's output ("SCRIPT <label> <text>"), in the order the run wrote them: the one reader
// of what a run reports.
class ScriptLines {
public:
    struct Line {
        size_t index = 0;  // its place among the script's lines
        std::string label;
        std::string text;  // what follows the label and its space
    };
    static constexpr size_t npos = std::string::npos;

    explicit ScriptLines(const std::string& out) {
        for (size_t from = 0; from < out.size();) {
            size_t end = out.find('\n', from);
            if (end == std::string::npos) end = out.size();
            const std::string line = out.substr(from, end - from);
            const size_t at = line.find("SCRIPT ");
            if (at != std::string::npos) {
                const std::string rest = line.substr(at + 7);
                const size_t space = rest.find(' ');
                lines.push_back({lines.size(), rest.substr(0, space),
                                 space == std::string::npos ? std::string() : rest.substr(space + 1)});
            }
            from = end + 1;
        }
    }
    // The first line of `label` at or after the script line `from`, or null.
    const Line* first(const std::string& label, size_t from = 0) const {
        for (size_t i = from; i < lines.size(); ++i)
            if (lines[i].label == label) return &lines[i];
        return nullptr;
    }
    // Every line of `label`, in order.
    std::vector<const Line*> all(const std::string& label) const {
        std::vector<const Line*> found;
        for (const Line& l : lines)
            if (l.label == label) found.push_back(&l);
        return found;
    }
    // The place of the first line of `label` among the script's lines, npos when there is none.
    size_t indexOf(const std::string& label) const {
        const Line* l = first(label);
        return l ? l->index : npos;
    }
    // The text of the first line of `label`, "" when there is none.
    std::string text(const std::string& label) const {
        const Line* l = first(label);
        return l ? l->text : std::string();
    }
    // Whether a line of `label` has exactly that text.
    bool has(const std::string& label, const std::string& text) const {
        for (const Line* l : all(label))
            if (l->text == text) return true;
        return false;
    }
    // The first `count` whole numbers of the first line of `label` at or after the script line `from`: empty when
    // there is no such line or it starts with fewer numbers.
    std::vector<int> values(const std::string& label, size_t count, size_t from = 0) const {
        const Line* l = from == npos ? nullptr : first(label, from);
        return l ? numbersOf(l->text, count) : std::vector<int>();
    }
    // The first `count` whole numbers a text starts with (separated by blanks), empty when it has fewer.
    static std::vector<int> numbersOf(const std::string& text, size_t count) {
        std::vector<int> found;
        const char* p = text.c_str();
        while (found.size() < count) {
            char* end = nullptr;
            const long v = std::strtol(p, &end, 10);
            if (end == p || (*end != '\0' && *end != ' ')) return {};
            found.push_back(static_cast<int>(v));
            p = end;
        }
        return found;
    }

private:
    std::vector<Line> lines;
};

// The shorter way round a map of `size`.
int wrapped(int d, int size) {
    d %= size;
    if (d > size / 2) d -= size;
    if (d < -size / 2) d += size;
    return d;
}

// The whole program through the first world (the file's head tells the route), with its own clock, keys and
// steps, in a child process on the tree in `dir`.
fixtures::ChildResult runFirstWorld(const fixtures::TempDir& dir) {
    return fixtures::runInChild([] {
        // The C library's generator as at program start (the banner's title line is drawn from it), whatever the
        // tests run before in this process drew from it.
        std::srand(1);
        std::setvbuf(stdout, nullptr, _IONBF, 0);  // what the run wrote is kept when a deadline ends it
        xtTicksFunction = fakeTicks;
        xtDelayFunction = fakeDelay;
        controlsKeyboardState = fakeKeyboard;
        gameFlowSteps.loadingBanner = bannerAndShot;
        gameFlowSteps.ektEnterEscave = enterTownAndTrade;
        xt_add_quant_function(scriptPass, 29001);
        fixtures::leaveTownsByExit();
        fixtures::stayInTowns = true;  // the guns are bought in Podish before the drive
        xtMessageBuffer = new XMessageBuffer;
        const int first = gameInit();
        xt_run_loop(first);
        gameDone();
        std::printf("loop ended without the quit event\n");
        std::fflush(stdout);
        std::_Exit(3);
    }, dir.path());
}

// The run through the first world, made once for the whole suite (the program runs for a long while under the
// sanitizers), then a second process that loads the automatic save it left; each test checks one stage of it.
class SampleFirstWorldRun : public ::testing::Test {
protected:
    struct Recording {
        fixtures::TempDir dir;
        fixtures::ChildResult run;
        ScriptLines lines{""};
        // The automatic save the run left, kept aside before the second process writes that slot again.
        bool firstSaveKept = false;
        fixtures::ChildResult loaded;
        ScriptLines loadedLines{""};
    };
    static inline Recording* recording = nullptr;

    static void SetUpTestSuite() {
        // The suite starts from a fresh program's state, as a test does.
        programStateReset();
        recording = new Recording;
        Recording& r = *recording;
        fixtures::writeSampleTree(r.dir.path());
        r.run = runFirstWorld(r.dir);
        r.lines = ScriptLines(r.run.out);
        std::error_code failed;
        fs::copy_file(r.dir.file("savegame/save08.dat"), r.dir.file("first-autosave.dat"), failed);
        r.firstSaveKept = !failed;
        if (r.firstSaveKept) {
            r.loaded = fixtures::runSampleGame(r.dir.path(), loadedRunSetUp);
            r.loadedLines = ScriptLines(r.loaded.out);
        }
    }
    static void TearDownTestSuite() {
        delete recording;
        recording = nullptr;
    }

    static const std::string& out() { return recording->run.out; }
    static const ScriptLines& lines() { return recording->lines; }

    // The vehicle's values of a line of `label`: x, y, heading, view x, view y, door state, model, the state of
    // the vehicle's own link to the track network; empty when there is no such line.
    static std::vector<int> vehicleAt(const char* label) { return lines().values(label, 8); }

    // The universe's side at a line of `label`: Podish's visits by the Gamer, the cash, the Gamer's crates and guns
    // (type 0), its stored count of crates, its delivery total of crates, the shop's crates and guns.
    struct Universe {
        int visits = 0, cash = 0, crates = 0, guns = 0, storedCrates = 0, delivered = 0, shopCrates = 0, shopGuns = 0;
    };
    static std::optional<Universe> universeAt(const char* label) {
        const std::vector<int> v = lines().values(label, 8);
        if (v.empty()) return std::nullopt;
        return Universe{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]};
    }
};

TEST_F(SampleFirstWorldRun, EndsAtTheWindowsQuitEventAfterItsScreenshots) {
    EXPECT_EQ(recording->run.exitCode, 0) << out();
    EXPECT_EQ(recording->run.signal, 0);
    EXPECT_EQ(recording->run.log, "");
    EXPECT_NE(out().find("ScreenShot name:"), std::string::npos) << out();
    EXPECT_NE(out().find("Exit!"), std::string::npos) << out();
}

TEST_F(SampleFirstWorldRun, TheVehicleIsCreatedAtAGateOfPodishLeavingTheTown) {
    // The vehicle is created at a gate of the Gamer's first town ("Podish" at 100, 200 in the sample universe;
    // the tree gives it two gates, (116, 144) and (116, 200), facing east, that a vehicle passes in 10 frames),
    // not at the town's own point, and is leaving the town (door state 5, the gate's frames counting down), with
    // the model of its car type (after the catalogue's first three models).
    const std::vector<int> created = vehicleAt("created");
    ASSERT_FALSE(created.empty()) << out();
    EXPECT_EQ(created[0], 116) << out();
    EXPECT_TRUE(created[1] == 144 || created[1] == 200) << out();
    EXPECT_EQ(created[2], 0) << out();
    EXPECT_EQ(created[5], 5) << out();
    EXPECT_GE(created[6], 3) << out();
    const std::vector<int> leaving = lines().values("leaving", 1);
    ASSERT_FALSE(leaving.empty()) << out();
    EXPECT_GT(leaving[0], 0) << out();
    EXPECT_LE(leaving[0], 10) << out();
    // It drives (door state 1) once the gate's time has passed: not at once, and before the script starts.
    const std::vector<int> frames = lines().values("frames", 2);
    ASSERT_FALSE(frames.empty()) << out();
    EXPECT_GT(frames[1], frames[0]) << out();
    EXPECT_LT(frames[1], StartFrame) << out();
    // At the start of the script it still stands at the gate, driving normally, the view over it.
    const std::vector<int> start = vehicleAt("start");
    ASSERT_FALSE(start.empty()) << out();
    EXPECT_EQ(start[0], created[0]) << out();
    EXPECT_EQ(start[1], created[1]) << out();
    EXPECT_EQ(start[5], 1) << out();
    EXPECT_EQ(start[6], created[6]) << out();
}

TEST_F(SampleFirstWorldRun, ItDrivesForwardTurnsAndRollsToAStopWithTheViewFollowing) {
    // The player's vehicle stands at the gate of the Gamer's first town, drives forward, turns and stops, and
    // the view follows it.
    const std::vector<int> created = vehicleAt("created"), start = vehicleAt("start"), forward = vehicleAt("forward"),
                           turned = vehicleAt("turned"), stopped = vehicleAt("stopped");
    ASSERT_FALSE(created.empty() || start.empty() || forward.empty() || turned.empty() || stopped.empty()) << out();
    // Forward (heading 0 is +x): well away along x, hardly across.
    const int fx = wrapped(forward[0] - start[0], 2048), fy = wrapped(forward[1] - start[1], 1024);
    EXPECT_GT(fx, 100) << out();
    EXPECT_LT(std::abs(fy), 20) << out();
    // The turn changes the heading by more than a sixty-fourth of a turn while the key is held (the vehicle may
    // sway back as it meets the lake's shore).
    const std::vector<int> turnMost = lines().values("turn-most", 1);
    ASSERT_FALSE(turnMost.empty()) << out();
    EXPECT_GT(turnMost[0], 64) << out();
    // Without the keys it slows down: the last 30 frames cover less ground than the 50 with the key held.
    const int sx = wrapped(stopped[0] - turned[0], 2048), sy = wrapped(stopped[1] - turned[1], 1024);
    EXPECT_LT(sx * sx + sy * sy, fx * fx + fy * fy) << out();
    // While it drives away from the gate, its link to the world's track network is on a lane piece (5) or in a
    // node (6): the track leads east from each gate.
    for (const std::vector<int>* l : {&created, &start, &forward}) {
        const int state = (*l)[7];
        EXPECT_TRUE(state == 5 || state == 6) << state << "\n" << out();
    }
    // The view followed the vehicle all along.
    for (const std::vector<int>* l : {&start, &forward, &turned, &stopped}) {
        EXPECT_LE(std::abs(wrapped((*l)[3] - (*l)[0], 2048)), 8) << out();
        EXPECT_LE(std::abs(wrapped((*l)[4] - (*l)[1], 1024)), 8) << out();
    }
}

TEST_F(SampleFirstWorldRun, ItPicksUpTheItemLyingByTheRoad) {
    // The road east of the gates has an item lying on each gate's line: the vehicle drives over one and holds
    // it afterwards (it starts with its own gun, the start item of tovrels.prm, the two guns bought in Podish and
    // the spy bought there). Before the script starts it already holds one more: the gun lying on the pad 40 east
    // of the gate is within the reach of the vehicle's box while it leaves the gate (taken on the frame it starts
    // to drive), so the start counts 5 and the item on the road makes 6.
    const std::vector<int> startCargo = lines().values("start-cargo", 1), cargo = lines().values("cargo", 1);
    ASSERT_FALSE(startCargo.empty()) << out();
    ASSERT_FALSE(cargo.empty()) << out();
    EXPECT_EQ(startCargo[0], 5) << out();
    EXPECT_GE(cargo[0], 6) << out();
}

TEST_F(SampleFirstWorldRun, ARivalLeavesTheGateAndAnotherCarriesItsUniversePositionAlong) {
    // By the town: a rival leaves its gate in view, drives on along the track by more than its own length (the
    // screenshot shows it), and another rival drives on the map, which moves its universe position with it.
    const std::vector<int> leaving = lines().values("rival-leaving", 4);  // frame, x, y, door state
    ASSERT_FALSE(leaving.empty()) << out();
    EXPECT_EQ(leaving[1], 116) << out();  // Podish's gates
    EXPECT_TRUE(leaving[2] == 144 || leaving[2] == 200) << out();
    // frame, from x, from y, to x, to y, length, link state
    const std::vector<int> moved = lines().values("rival-moved", 7);
    ASSERT_FALSE(moved.empty()) << out();
    EXPECT_GT(moved[5], 0);
    const int mx = wrapped(moved[3] - moved[1], 2048), my = wrapped(moved[4] - moved[2], 1024);
    EXPECT_GT(mx * mx + my * my, moved[5] * moved[5]) << out();
    EXPECT_TRUE(moved[6] == 5 || moved[6] == 6) << out();  // on the track
    EXPECT_GT(moved[0], leaving[0]);
    // frame, map x, map y, universe x, universe y, in view
    const std::vector<int> away = lines().values("away-moved", 6);
    ASSERT_FALSE(away.empty()) << out();
    EXPECT_EQ(away[1], away[3]) << out();
    EXPECT_EQ(away[2], away[4]) << out();
}

TEST_F(SampleFirstWorldRun, TheHomingGunDestroysTheRivalInView) {
    // The hunt: a homing rocket of "Longshot" reaches the worn-down rival, which is destroyed in view; its blast (the
    // tenth of its 28 steps) is photographed, it leaves the map at the end of its sequence, and the blast made
    // wreck parts.
    const std::vector<int> hunt = lines().values("hunt", 1),
                           destroyed = lines().values("rival-destroyed", 3),  // frame, in view, step
                           blast = lines().values("rival-blast", 2),          // frame, step
                           gone = lines().values("rival-gone", 2);            // frame, parts
    ASSERT_FALSE(hunt.empty()) << out();
    ASSERT_FALSE(destroyed.empty()) << out();
    ASSERT_FALSE(blast.empty()) << out();
    ASSERT_FALSE(gone.empty()) << out();
    // The spy, "Scatterer" (kind 22), was bought in Podish by the mouse into a free cell of the cargo (the three
    // weapon slots were taken); at the hunt the mouse takes it into the hand and swaps it with the Thumper, whose
    // weapon slot (active position 1) it takes, the Thumper put down in the cargo; after the hunt the mouse swaps
    // them back. Nothing stays in the hand.
    // gun, its code, (unused), put; then on (1) or off (0), the code in hand
    std::vector<std::vector<int>> bought, hand;
    for (const ScriptLines::Line* l : lines().all("shop-bought")) bought.push_back(ScriptLines::numbersOf(l->text, 4));
    for (const ScriptLines::Line* l : lines().all("spy-hand")) hand.push_back(ScriptLines::numbersOf(l->text, 2));
    ASSERT_EQ(bought.size(), 3u) << out();
    EXPECT_EQ(bought[2], (std::vector<int>{2, ITEM_SPY, 0, 1})) << out();
    // Taken into the hand: the spy to put it on, the Thumper to put it back.
    EXPECT_EQ(hand, (std::vector<std::vector<int>>{{1, ITEM_SPY}, {0, bought[0].at(1)}})) << out();
    const std::vector<int> on = lines().values("spy-on", 4), off = lines().values("spy-off", 4);  // frame, spy at,
    ASSERT_FALSE(on.empty()) << out();                                                               // Thumper at,
    ASSERT_FALSE(off.empty()) << out();                                                              // in hand
    EXPECT_EQ(std::vector<int>(on.begin() + 1, on.end()), (std::vector<int>{1, -1, 0})) << out();
    EXPECT_EQ(std::vector<int>(off.begin() + 1, off.end()), (std::vector<int>{-1, 1, 0})) << out();
    EXPECT_GT(off[0], gone[0]) << out();
    // The spy's mark is put on the rival by Tab (or is there at once) once the spy is on, before the rockets fly.
    const std::vector<int> marked = lines().values("spy-marked", 2);  // frame, Tab presses
    ASSERT_FALSE(marked.empty()) << out();
    EXPECT_GE(marked[0], hunt[0]) << out();
    EXPECT_GE(marked[0], on[0]) << out();
    EXPECT_LT(marked[0], destroyed[0]) << out();
    EXPECT_LT(marked[1], 16) << out();
    EXPECT_GT(destroyed[0], hunt[0]) << out();
    EXPECT_EQ(destroyed[1], 1) << out();
    EXPECT_EQ(blast[1], 10) << out();
    // The steps follow the game's own frames (a drawn frame may carry two): the blast comes after the destruction
    // began, the removal after the blast and after the whole 28 steps, at least 14 drawn frames.
    EXPECT_GE(destroyed[2], 1) << out();
    EXPECT_GT(blast[0], destroyed[0]) << out();
    EXPECT_GT(gone[0], blast[0]) << out();
    EXPECT_GE(gone[0] - destroyed[0], (28 - destroyed[2]) / 2) << out();
    EXPECT_GT(gone[1], 0) << out();
}

TEST_F(SampleFirstWorldRun, TheRivalsBlastTakesArmorAndTheRepairStationMendsIt) {
    // The jump key held through the hunt keeps the car's energy at the jump's reserve, so the rival's blast, which
    // reaches the car where it stands, takes the rest from its armor (the car's first loss of armor, within a frame
    // of the one the blast is seen in), and leaves its energy at 0. The way back to the town crosses the repair
    // station across the road east of the gates, which gives the car its full armor again before it enters the
    // gate.
    const std::vector<int> blast = lines().values("rival-blast", 1),
                           damaged = lines().values("damaged", 4),    // frame, armor, full armor, energy
                           repaired = lines().values("repaired", 5);  // frame, x, y, armor, full armor
    ASSERT_FALSE(blast.empty()) << out();
    ASSERT_FALSE(damaged.empty()) << out();
    ASSERT_FALSE(repaired.empty()) << out();
    EXPECT_GE(damaged[0], blast[0] - 1) << out();
    EXPECT_LE(damaged[0], blast[0] + 1) << out();
    EXPECT_GT(damaged[1], 0) << out();
    EXPECT_LT(damaged[1], damaged[2]) << out();
    EXPECT_LE(damaged[3], 2 * 536) << out();  // 0, and at most two frames' regeneration since
    EXPECT_GT(repaired[0], damaged[0]) << out();
    EXPECT_EQ(repaired[3], repaired[4]) << out();
    EXPECT_EQ(repaired[4], damaged[2]) << out();
    const size_t into = lines().indexOf("into-gate"), mended = lines().indexOf("repaired");
    ASSERT_NE(into, ScriptLines::npos) << out();
    EXPECT_LT(mended, into) << out();
    // Within the station's reach (its centre 130 east and 28 north of Podish, radius 26, and the car's radius).
    EXPECT_LT(std::abs(wrapped(repaired[1] - 230, 2048)), 26 + 42) << out();
    EXPECT_LT(std::abs(wrapped(repaired[2] - 172, 1024)), 26 + 42) << out();
}

TEST_F(SampleFirstWorldRun, TheHoldTheCarShedIsTakenUpAgainAndPutBackByTheMouse) {
    // With its energy gone the car sheds its hold an item at a time until the energy is above its low mark again;
    // then it is driven over the items it shed, takes every one up again, and the mouse puts each back into the
    // cell it had before the blast (the guns mounted again), before the spy is taken off.
    const std::vector<int> shed = lines().values("shed", 3),        // frame, items shed, items held
                           taken = lines().values("taken-up", 3),  // frame, items carried again, items held
                           back = lines().values("hold-back", 3);  // frame, mouse moves, items away from their cell
    ASSERT_FALSE(shed.empty()) << out();
    ASSERT_FALSE(taken.empty()) << out();
    ASSERT_FALSE(back.empty()) << out();
    EXPECT_GT(shed[1], 0) << out();
    EXPECT_EQ(taken[1], taken[2]) << out();
    EXPECT_EQ(taken[2], shed[2]) << out();
    EXPECT_EQ(back[2], 0) << out();
    const std::vector<int> off = lines().values("spy-off", 1);
    ASSERT_FALSE(off.empty()) << out();
    EXPECT_LT(back[0], off[0]) << out();
}

TEST_F(SampleFirstWorldRun, TheDroppedItemLiesOnTheMapByTheVehicle) {
    // The item picked up by the road is thrown out of the hold by the mouse (taken into the hand, a click on the
    // view): it has left the cargo by the next step and lies in the items' map list by the vehicle 20 frames later.
    EXPECT_TRUE(lines().has("drop-in-hand", "1")) << out();
    const std::vector<int> cargo = lines().values("cargo", 1),
                           drop = lines().values("drop", 3),        // frame, cargo after, on the map
                           dropped = lines().values("dropped", 8);  // frame, on the map, listed, item x y z, unit x y
    ASSERT_FALSE(cargo.empty()) << out();
    ASSERT_FALSE(drop.empty()) << out();
    ASSERT_FALSE(dropped.empty()) << out();
    EXPECT_EQ(drop[1], cargo[0] - 1) << out();
    EXPECT_EQ(drop[2], 1) << out();
    EXPECT_EQ(dropped[1], 1) << out();
    EXPECT_EQ(dropped[2], 1) << out();
    EXPECT_LT(std::abs(wrapped(dropped[3] - dropped[6], 2048)), 100) << out();
    EXPECT_LT(std::abs(wrapped(dropped[4] - dropped[7], 1024)), 100) << out();
}

TEST_F(SampleFirstWorldRun, TheMountedGunsFireAndTheJumpBallsLeaveCraters) {
    // The guns: bought in Podish's shop by the mouse and put into the hold's weapon slots, which mount them in the
    // active positions after the car's own rocket gun (0): "Thumper" (jump balls) in 1, "Longshot" (homing rockets)
    // in 2. The fire keys of the first two positions (1 and 2) are held: a rocket of the car's own gun flew (its
    // position changed from one frame to the next) ahead of the vehicle, the way it faces, and jump balls were
    // thrown and burst where they landed, each leaving a crater (map point 9, the ground at its centre lowered)
    // within 150 of the vehicle.
    const std::vector<int> bought = lines().values("shop-bought", 4);  // gun, code, (unused), put in a slot
    ASSERT_FALSE(bought.empty()) << out();
    EXPECT_EQ(bought[3], 1) << out();
    EXPECT_TRUE(lines().has("shop-done", "3 1750")) << out();  // the gift's 3500 less 450, 600 and the spy's 700
    EXPECT_TRUE(lines().has("mounted", "1 2")) << out();
    const std::vector<int> launched = lines().values("bullet-launched", 3),  // frame, x, y
        flew = lines().values("bullet-flew", 3);                              // frame, x, y
    ASSERT_FALSE(launched.empty()) << out();
    ASSERT_FALSE(flew.empty()) << out();
    EXPECT_NE(lines().first("jump-balls"), nullptr) << out();
    const std::vector<int> stopped = vehicleAt("stopped");
    ASSERT_FALSE(stopped.empty()) << out();
    // Within 45 degrees of the heading (0 east, 1024 south, of 4096): the flight's part along the heading is more
    // than its part across it.
    const double h = stopped[2] * 2.0 * M_PI / 4096.0;
    const double fx = wrapped(flew[1] - launched[1], 2048), fy = wrapped(flew[2] - launched[2], 1024);
    const double along = fx * std::cos(h) + fy * std::sin(h), across = -fx * std::sin(h) + fy * std::cos(h);
    EXPECT_GT(along, std::abs(across)) << "heading " << stopped[2] << ", flew " << fx << "," << fy << "\n" << out();
    int craters = 0, lowered = 0;
    for (const ScriptLines::Line* l : lines().all("crater")) {
        // frame, kind, x, y, ground before, ground after
        const std::vector<int> v = ScriptLines::numbersOf(l->text, 6);
        if (v.empty()) continue;
        const int dx = wrapped(v[2] - stopped[0], 2048), dy = wrapped(v[3] - stopped[1], 1024);
        if (v[1] == 9 && v[0] > ShotFrame && dx * dx + dy * dy < 150 * 150) {
            ++craters;
            // A real crater: the ground at its centre is lower than before (the balls land on one spot, so the
            // later craters find the ground already at the bottom).
            if (v[5] >= 0 && v[5] < v[4]) ++lowered;
        }
    }
    // The vehicle stops facing east, and its balls, thrown ahead, leave their craters east of it; the burst ends
    // with the first of them.
    EXPECT_GE(craters, 1) << out();
    EXPECT_GE(lowered, 1) << out();
}

TEST_F(SampleFirstWorldRun, TheWheelsLeaveTracesOnTheSandRoad) {
    // The road east of the gates is sand, so the player's wheels queue line stamps there while it drives (the
    // first from where a wheel first touched the sand), and each stamp changes the ground around its line when the
    // map processes apply it.
    int traces = 0, tracesChanged = 0;
    for (const ScriptLines::Line* l : lines().all("trace")) {
        // frame, x0, y0, x1, y1, changed
        const std::vector<int> v = ScriptLines::numbersOf(l->text, 6);
        if (v.empty()) continue;
        ++traces;
        // On the sand road (x 116 to 195, y 128 to 216) while the script drives.
        EXPECT_TRUE(v[0] > StartFrame && v[0] <= ShotFrame) << v[0] << "\n" << out();
        EXPECT_TRUE(v[3] >= 116 && v[3] < 196 && v[4] >= 128 && v[4] <= 216) << v[3] << " " << v[4] << "\n" << out();
        if (v[1] != v[3] || v[2] != v[4]) tracesChanged += v[5];
    }
    EXPECT_GE(traces, 4) << out();
    EXPECT_GE(tracesChanged, 3) << out();
}

TEST_F(SampleFirstWorldRun, TheLavaSpotBubblesAndTheLandHoleOpensAndClosesAgain) {
    // The hazards by the road: the lava spot bubbles (a lava map process near its point), the land hole opens its
    // crust and closes it again.
    EXPECT_NE(lines().first("lava-spot"), nullptr) << out();
    EXPECT_TRUE(lines().has("land-hole", "0 200 270")) << out();
    const std::vector<int> open = lines().values("hole-open", 1), closed = lines().values("hole-closed", 1);
    ASSERT_FALSE(open.empty()) << out();
    ASSERT_FALSE(closed.empty()) << out();
    EXPECT_GT(closed[0], open[0]) << out();
}

TEST_F(SampleFirstWorldRun, TheMainMenuReachesTheSoundScreenAndComesBack) {
    // The main menu: Down and Return reached the sound screen with the music on, the click turned the music
    // switch, Escape went back to the title screen.
    EXPECT_TRUE(lines().has("menu-screen", "Sound screen 0")) << out();
    EXPECT_TRUE(lines().has("music-switch", "1")) << out();
    EXPECT_TRUE(lines().has("menu-back", "Main menu")) << out();
}

TEST_F(SampleFirstWorldRun, TheVehicleReturnsIntoAGateOfPodishWithItsHold) {
    // The return: after the hunt the vehicle is driven back by the bound keys on a way planned over the map into
    // a gate of Podish; the world closes and the visit is settled by the universe.
    const std::vector<int> ret = lines().values("return", 1),  // frame
        gone = lines().values("rival-gone", 1);
    ASSERT_FALSE(ret.empty()) << out();
    ASSERT_FALSE(gone.empty()) << out();
    EXPECT_GE(ret[0], gone[0]) << out();
    // Into the gate (door state 8), after less than the return's last frame.
    const std::vector<int> into = lines().values("into-gate", 3);  // frame, x, y
    ASSERT_FALSE(into.empty()) << out();
    EXPECT_LT(into[0], LastReturnFrame) << out();
    EXPECT_LT(std::abs(wrapped(into[1] - 116, 2048)), 80) << out();
    // The hold goes into the town's templates: every item it held before the gate is there at its anchor with its
    // serial number when the town's entry saves the game, before the trade.
    const std::string holdIn = lines().text("hold-in"), saved = lines().text("saved");
    EXPECT_NE(holdIn, "") << out();
    EXPECT_NE(holdIn, "none") << out();
    EXPECT_NE(saved.find(" hold " + holdIn + " map "), std::string::npos) << holdIn << " / " << saved;
}

TEST_F(SampleFirstWorldRun, TheVisitIsCountedWithTheShopsRestockAndOffers) {
    // In the town: the world is closed, the visit counted; the shop's list holds the crates restocked for it
    // (Podish asks for type 26, which Lampasso sends: 8 to 12 of them; the shop had none left), and its guns.
    // A crate delivered for pay, the delivery total and the town's offers of a task and a passenger that follow
    // from it are earned by play and checked by the whole-game run (FullGame: the salt bought in Podish is sold in
    // Lampasso, and Quay's letter of work is taken, done and paid); this run carries no crate.
    const std::optional<Universe> before = universeAt("before");
    ASSERT_TRUE(before) << out();
    // visits, world open, the Gamer's crates, the list's crates, letters, passengers, the list's guns, the shop's
    // crates, the cash
    const std::vector<int> visit = lines().values("visit", 9);
    ASSERT_FALSE(visit.empty()) << out();
    EXPECT_EQ(visit[0], before->visits + 1) << out();
    EXPECT_EQ(visit[1], 0) << out();
    EXPECT_EQ(visit[2], 0) << out();
    EXPECT_EQ(before->shopCrates, 0) << out();
    EXPECT_GE(visit[3], 8) << out();
    EXPECT_LE(visit[3], 12) << out();
    EXPECT_EQ(visit[6], before->shopGuns) << out();
    EXPECT_EQ(visit[7], 0) << out();  // the shop's goods are in the list while the Gamer is in town
    // The cash as it was, the worth of the insects the vehicle ran over on its way into the gate, and 400 for every
    // level of cirt the town counted when the vehicle brought in a cirt container found on the road.
    const size_t from = lines().indexOf("before"), to = lines().indexOf("visit");
    int caughtOnTheWay = 0;
    for (const ScriptLines::Line* l : lines().all("insect-caught")) {
        const std::vector<int> v = ScriptLines::numbersOf(l->text, 4);  // frame, kind, cash before, cash after
        if (from != ScriptLines::npos && l->index > from && l->index < to && !v.empty()) caughtOnTheWay += v[3] - v[2];
    }
    const std::vector<int> cirt = lines().values("cirt", 1);
    ASSERT_FALSE(cirt.empty()) << out();
    const int cirtLevels = cirt[0] > 0 ? cirt[0] : 0;
    EXPECT_EQ(visit[8], before->cash + caughtOnTheWay + 400 * cirtLevels) << out();
}

TEST_F(SampleFirstWorldRun, TheTradeSellsAGunBuysAnotherAndIsSettledOnLeaving) {
    const std::optional<Universe> before = universeAt("before"), after = universeAt("after");
    ASSERT_TRUE(before) << out();
    ASSERT_TRUE(after) << out();
    const std::vector<int> visit = lines().values("visit", 9);
    ASSERT_FALSE(visit.empty()) << out();
    const int cashIn = visit[8];
    // The trade on the town's screen by the mouse: "Thumper" taken from its weapon slot into the hand and sold
    // for no more than halfway between Podish's two prices of it (220 and 450: the dominance the player's new guns
    // and the spy raised moves the price paid toward the asking price by at most half the difference); "Spitter" chosen in the shop's menu, bought for more than
    // Podish's second price of it (150) and no more than its first (300), and put into the slot the sold gun left.
    const std::vector<int> taken = lines().values("sell-taken", 4);  // code, column, row, (unused)
    ASSERT_FALSE(taken.empty()) << out();
    EXPECT_GE(taken[0], 0) << out();
    const std::vector<int> sold = lines().values("sold", 4);  // code, cash gained, left in the hold, in hand
    ASSERT_FALSE(sold.empty()) << out();
    EXPECT_EQ(sold[0], taken[0]) << out();
    EXPECT_GT(sold[1], 0) << out();
    EXPECT_LE(sold[1], 335) << out();
    EXPECT_EQ(sold[2], 0) << out();
    EXPECT_EQ(sold[3], 0) << out();
    const std::vector<int> traded = lines().values("traded", 5);  // sold for, paid, cash after, code, in hand
    ASSERT_FALSE(traded.empty()) << out();
    EXPECT_EQ(lines().values("buy-in-hand", 2), (std::vector<int>{traded[3], 1})) << out();
    EXPECT_GT(traded[1], 150) << out();
    EXPECT_LE(traded[1], 300) << out();
    EXPECT_EQ(traded[2], cashIn + traded[0] - traded[1]) << out();
    EXPECT_EQ(traded[4], 0) << out();
    // The bought gun lies in the sold one's slot.
    const std::string hold = lines().text("trade-hold");
    EXPECT_NE(hold.find(std::to_string(traded[3]) + "@" + std::to_string(taken[1]) + "," + std::to_string(taken[2]) + "#"),
              std::string::npos)
        << hold;
    // Settled when the player left: the visit counted once, the cash as traded. The interface entered the
    // keeper's room and his greeting names Podish's road toll of a thousand beebs for a driver with a heavy purse;
    // the toll is taken when that talk of his ends, and the run leaves by the exit while he still speaks it, so
    // the cash stays as traded.
    EXPECT_EQ(after->visits, before->visits + 1) << out();
    EXPECT_EQ(after->cash, traded[2]) << out();
    EXPECT_EQ(lines().text("hold-out"), hold) << out();
}

TEST_F(SampleFirstWorldRun, ThePlayerLeavesByAGateOfPodishAgainAndDrivesOn) {
    // The player leaves by a gate of Podish again, into the game frame, and drives on.
    const std::vector<int> back = vehicleAt("back"), backDriving = vehicleAt("return-shot");
    ASSERT_FALSE(back.empty() || backDriving.empty()) << out();
    EXPECT_EQ(back[0], 116) << out();
    EXPECT_TRUE(back[1] == 144 || back[1] == 200) << out();
    EXPECT_EQ(back[5], 5) << out();
    EXPECT_EQ(backDriving[5], 1) << out();
    EXPECT_LT(lines().indexOf("into-gate"), lines().indexOf("visit")) << out();
    EXPECT_LT(lines().indexOf("after"), lines().indexOf("return-shot")) << out();
}

TEST_F(SampleFirstWorldRun, TheInsectsSwarmAndTheOneCaughtAddsItsWorthToTheCash) {
    // The insects: the swarm of 30 is on the map from the first frame, some of it on screen; back on Podish's road
    // the player drives through the lure's point where they gather and catches one: its worth comes to the cash.
    const std::vector<int> seen = lines().values("insects-seen", 3);  // frame, swarm, on screen
    ASSERT_FALSE(seen.empty()) << out();
    EXPECT_EQ(seen[1], 30) << out();
    EXPECT_GT(seen[2], 0) << out();
    const std::optional<Universe> after = universeAt("after");
    ASSERT_TRUE(after) << out();
    // frame, kind, cash before, cash after
    const std::vector<int> caught = lines().values("insect-caught", 4, lines().indexOf("return-shot"));
    ASSERT_FALSE(caught.empty()) << out();
    EXPECT_EQ(caught[3] - caught[2], caught[1] == 2 ? 100 : caught[1] == 1 ? 10 : 1) << out();
    EXPECT_GE(caught[2], after->cash) << out();
    // The chase ended with the catch.
    const std::vector<int> chaseEnd = lines().values("chase-end", 2);  // chased, catches
    ASSERT_FALSE(chaseEnd.empty()) << out();
    EXPECT_GE(chaseEnd[1], 1) << out();
}

TEST_F(SampleFirstWorldRun, ThePanelShowsTheClockTheLuckAndTheRadarAtTheRivalsScreenshot) {
    // At the rival's screenshot the clock shows day 1 past its start in its format, the closed main menu the
    // luck readout with the universe's luck, and the radar menu the radar.
    const ScriptLines::Line* panel = lines().first("panel");
    ASSERT_NE(panel, nullptr) << out();
    ASSERT_EQ(panel->text.substr(0, 1), "[") << panel->text;
    const char* clock = panel->text.c_str() + 1;
    int day = -1, hour = -1, minute = -1, second = -1, luck = -1, shownLuck = -2, menuView = -1, radarView = -1;
    char spaces[4] = {};
    ASSERT_EQ(std::sscanf(clock, "%3c", spaces), 1);
    ASSERT_EQ(std::sscanf(clock, "%3d %2d:%2d:%2d] %d %*d %d %d %d", &day, &hour, &minute, &second, &shownLuck, &luck,
                          &menuView, &radarView),
              8)
        << out();
    EXPECT_EQ(std::string(spaces, 3), "  1");
    EXPECT_EQ(day, 1);
    EXPECT_GT(hour * 3600 + minute * 60 + second, 0);
    EXPECT_EQ(shownLuck, luck);
    EXPECT_EQ(menuView, 6);
    EXPECT_EQ(radarView, 1);
}

TEST_F(SampleFirstWorldRun, TheScreenshotsMatchTheEditionsGoldenFrames) {
    // The title screen, the banner of the new game's loading, the shots in flight, the rival, its blast, and the
    // return by the gate.
    const bool ru = gameEdition.russian;
    const struct {
        const char* shot;
        const char* golden;
    } shots[] = {{"Tovrels0000.bmp", ru ? "main_menu_title_ru.bmp" : "main_menu_title_en.bmp"},
                 {"Tovrels0001.bmp", ru ? "loading_banner_ru.bmp" : "loading_banner_en.bmp"},
                 {"Tovrels0002.bmp", ru ? "sample_shots_ru.bmp" : "sample_shots_en.bmp"},
                 {"Tovrels0003.bmp", ru ? "sample_world_ru.bmp" : "sample_world_en.bmp"},
                 {"Tovrels0004.bmp", ru ? "rival_blast_ru.bmp" : "rival_blast_en.bmp"},
                 {"Tovrels0005.bmp", ru ? "sample_return_ru.bmp" : "sample_return_en.bmp"}};
    for (const auto& s : shots) fixtures::expectGoldenShot(recording->dir.file(s.shot), s.golden, out());
}

TEST_F(SampleFirstWorldRun, ASecondProcessLoadsTheAutomaticSaveAndSavesItAgainTheSame) {
    // The game saved automatically when the player came back into Podish (before the trade) survives the end of the
    // program: a second process on the same tree loads the automatic save's slot from the main menu and, entering
    // Podish, has the Gamer's world, cash, goods, car and cargo, the clock, every tovrel's position, the hold and
    // the world map back as they were saved.
    const ScriptLines::Line* savedLine = lines().first("saved");
    ASSERT_NE(savedLine, nullptr) << out();
    const std::string& saved = savedLine->text;
    ASSERT_EQ(saved.substr(0, 10), "1 world 0 ") << saved;
    EXPECT_NE(saved.find(" tovrels "), std::string::npos) << saved;
    EXPECT_NE(saved.find(" goods "), std::string::npos) << saved;
    EXPECT_EQ(saved.find(" map none"), std::string::npos) << saved;
    // The new game's first entry into Podish had written the automatic save already, with the same place.
    const ScriptLines::Line *first = lines().first("first-autosave"), *info = lines().first("saved-info");
    ASSERT_NE(first, nullptr) << out();
    ASSERT_NE(info, nullptr) << out();
    EXPECT_EQ(first->text.substr(0, 4), "1 1 ") << out();
    const std::string firstInfo = first->text.size() > 4 ? first->text.substr(4) : std::string(),
                      savedInfo = info->text;
    const size_t placeEnd = savedInfo.find(", ");
    ASSERT_NE(placeEnd, std::string::npos) << savedInfo;
    EXPECT_GT(placeEnd, 0u) << savedInfo;
    EXPECT_EQ(firstInfo.substr(0, placeEnd + 2), savedInfo.substr(0, placeEnd + 2)) << out();
    EXPECT_NE(firstInfo, savedInfo) << out();  // the clock ran between the two entries
    ASSERT_TRUE(recording->firstSaveKept) << out();
    const fixtures::ChildResult& l = recording->loaded;
    const ScriptLines& loaded = recording->loadedLines;
    EXPECT_EQ(l.exitCode, 0) << l.out;
    EXPECT_EQ(l.log, "") << l.out;
    EXPECT_NE(l.out.find("acsLoadData\n"), std::string::npos) << l.out;
    EXPECT_EQ(l.out.find("Can't find item"), std::string::npos) << l.out;
    ASSERT_NE(loaded.first("loaded"), nullptr) << saved << "\n" << l.out;
    EXPECT_EQ(loaded.text("loaded"), saved.substr(2));
    // The loaded game's own automatic save at that entry is the first one byte for byte, once the rest timers
    // that the universe's loader draws anew (200 to 599) are put back.
    int drawn = 0;
    for (const ScriptLines::Line* t : loaded.all("drawn-timer")) {
        const std::vector<int> timer = ScriptLines::numbersOf(t->text, 1);
        ASSERT_FALSE(timer.empty()) << t->text;
        EXPECT_GE(timer[0], 200) << l.out;
        EXPECT_LT(timer[0], 600) << l.out;
        ++drawn;
    }
    EXPECT_GT(drawn, 0) << l.out;
    std::vector<uint8_t> was, again;
    ASSERT_TRUE(xtReadWholeFile(recording->dir.file("first-autosave.dat").c_str(), was));
    ASSERT_TRUE(xtReadWholeFile(recording->dir.file("savegame/save08.dat").c_str(), again));
    EXPECT_TRUE(again == was);
}

// The runs that end in the main menu: after a while on the title screen the script holds the leave key (F10) or
// selects "Quit" (Up from "New game") and clicks on it.
enum class MenuEnd { LeaveKey, QuitClick };
MenuEnd menuEnd = MenuEnd::LeaveKey;
int endPass = 0, afterMenuPass = 0;
void endingScript() {
    if (!iscreen_running) {
        // The exit picture waits for a key.
        if (endPass > 0 && ++afterMenuPass % 20 == 0) fixtures::pushKeyPress(SDL_SCANCODE_RETURN);
        return;
    }
    ++endPass;
    if (menuEnd == MenuEnd::LeaveKey) {
        if (endPass == 30) heldKeys[SDL_SCANCODE_F10] = 1;
        return;
    }
    if (endPass == 30) fixtures::pushKeyPress(SDL_SCANCODE_UP);
    if (endPass == 45) clickObject("Main menu", "Quit");
}

fixtures::ChildResult runToMenuEnd(const fixtures::TempDir& dir, MenuEnd how) {
    menuEnd = how;
    return fixtures::runInChild([] {
        xtTicksFunction = fakeTicks;
        xtDelayFunction = fakeDelay;
        controlsKeyboardState = fakeKeyboard;
        xt_add_quant_function(endingScript, 29001);
        fixtures::leaveTownsByExit();
        xtMessageBuffer = new XMessageBuffer;
        const int first = gameInit();
        xt_run_loop(first);
        std::printf("SCRIPT loop-ended %d\n", world_is_open ? 1 : 0);
        const auto* show = static_cast<const ShowImageRTO*>(rto_get(RTO_SHOW_IMAGE_ID));
        std::printf("SCRIPT exit-picture %s %d\n", show ? show->Names[0] : "none", show ? show->Count : 0);
        gameDone();
        xt_run_exit_functions();
        std::fflush(stdout);
    }, dir.path());
}

TEST(SampleRun, TheLeaveKeyInTheMainMenuSavesTheSettingsAndQuitsThroughTheExitPicture) {
    fixtures::TempDir dir;
    fixtures::writeSampleTree(dir.path());
    const fixtures::ChildResult r = runToMenuEnd(dir, MenuEnd::LeaveKey);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.log, "");
    EXPECT_NE(r.out.find("SCRIPT loop-ended 0\n"), std::string::npos) << r.out;
    // Both files: controls.dat (37 actions of 2 bindings) and options.dat (46 options first).
    EXPECT_EQ(fixtures::readFile(dir.file("controls.dat")).size(), 8u + 74u * 4u);
    EXPECT_EQ(fixtures::readFile(dir.file("options.dat")).substr(0, 4), std::string("\x2e\0\0\0", 4));
    // The exit picture of the edition was shown.
    EXPECT_NE(r.out.find(gameEdition.russian ? "SCRIPT exit-picture img/img8.bmp 1\n"
                                             : "SCRIPT exit-picture img/img6.bmp 1\n"),
              std::string::npos)
        << r.out;
}

TEST(SampleRun, AClickOnQuitEndsTheProgramThroughTheExitPicture) {
    fixtures::TempDir dir;
    fixtures::writeSampleTree(dir.path());
    const fixtures::ChildResult r = runToMenuEnd(dir, MenuEnd::QuitClick);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.log, "");
    EXPECT_NE(r.out.find("SCRIPT loop-ended 0\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("SCRIPT no-object"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(gameEdition.russian ? "SCRIPT exit-picture img/img8.bmp 1\n"
                                             : "SCRIPT exit-picture img/img6.bmp 1\n"),
              std::string::npos)
        << r.out;
    // Leaving the menus saves the settings as well.
    EXPECT_EQ(fixtures::readFile(dir.file("controls.dat")).size(), 8u + 74u * 4u);
}

}  // namespace

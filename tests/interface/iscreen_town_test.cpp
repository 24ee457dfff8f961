// Town screens: the entry with and without gates (the pause, the music), the matrix picture names and reader, the
// town sounds and the town exit's reading of the animation layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/aci_picture_writer.h"
#include "fixtures/memory_frame.h"
#include "fixtures/tempdir.h"
#include "core/music_tracks.h"
#include "core/sound_effects.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_location.h"
#include "interface/aci_ml.h"
#include "interface/aci_trade.h"
#include "interface/inv_matrix.h"
#include "universe/ekt_shop.h"
#include "universe/interface_lists.h"
#include "lib/dozuve/xgraph.h"
#include "lib/dozuve/xmouse.h"
#include "lib/zurur/xrto.h"
#include "menus/iscreen_game.h"
#include "menus/iscreen_records.h"
#include "interface/iscreen_town.h"

namespace {

int now = 0;
int stops = 0, volumeChanges = 0;

struct TownFixture {
    fixtures::TempDir dir;
    fixtures::MemoryFrame frame{800, 600, 7};
    actIntDispatcher* dispatcher = new actIntDispatcher;
    aciLocationInfo location;

    explicit TownFixture(bool gates) {
        now = 1000;
        stops = volumeChanges = 0;
        xtTicksFunction = [] { return now; };
        xtDelayFunction = [](int ms) { now += ms > 0 ? ms : 1; };
        musicLayer.start = [](const char*) { return true; };
        musicLayer.playing = [] { return true; };
        musicLayer.stop = [] { ++stops; };
        musicLayer.setVolume = [](float) { ++volumeChanges; };
        musicOn = 1;
        musicVolume = 200;
        fadeInit = 1;
        if (gates) {
            const std::string file = dir.file("wing.bmp");
            fixtures::writeFile(file, fixtures::encodeRawBmp(100, 600, std::vector<uint8_t>(100 * 600, 3)));
            aciShutter s;
            s.fname = file;
            s.pointX[0] = 300;
            s.pointX[1] = -100;  // the wing slides off the left edge in 40-pixel steps
            s.pointX[2] = -100;
            s.pointX[3] = 300;
            s.dx = 40;
            EXPECT_TRUE(s.resolve_points().ok());
            location.gateShutters.push_back(s);
        }
        dispatcher->curLocation = &location;
        aciCurrentDispatcher = dispatcher;
        xgrScreen.set_clip(0, 0, 800, 600);
    }
    ~TownFixture() {
        dispatcher->curLocation = nullptr;
        aciCurrentDispatcher = nullptr;
        delete dispatcher;
        musicOn = 0;
    }
};

TEST(IscreenTown, WithoutGatesTheTownOpensWithAFadeInAndNoPause) {
    TownFixture town(false);
    xgrMouse.hide();
    iscreen_escave_open();
    // Only the palette fade ran: 32 steps of 8, 10 ms each; one music fade step and no stop.
    EXPECT_EQ(now - 1000, 320);
    EXPECT_EQ(volumeChanges, 1);
    EXPECT_EQ(stops, 0);
    EXPECT_TRUE(xgrMouse.flags & XGR_MOUSE_VISIBLE);
}

TEST(IscreenTown, GatesTakeTheTenTickPauseAndStopTheMusicWhenOpen) {
    TownFixture town(true);
    const int startTick = now * 18 / 1000;
    iscreen_escave_open();
    // Ten ticks of 1/18 s went by before the wings moved; the wing moved in 10 steps without waiting.
    EXPECT_EQ(now * 18 / 1000 - startTick, 10);
    // One fade step at the start, one after each tick and one after each of the wing's 10 steps; then the stop.
    EXPECT_EQ(volumeChanges, 21);
    EXPECT_EQ(stops, 1);
    // The wing is gone: the screen under it is back, and the cursor is shown.
    EXPECT_EQ(town.frame.at(300, 0), 7);
    EXPECT_EQ(town.frame.at(399, 599), 7);
    EXPECT_TRUE(xgrMouse.flags & XGR_MOUSE_VISIBLE);
    EXPECT_TRUE(town.location.gateShutters[0].pixels.empty());
}

TEST(IscreenTown, GateClosingLeavesTheWingsOverTheScreen) {
    TownFixture town(true);
    iscreen_close_gate();
    EXPECT_EQ(town.frame.at(300, 0), 3);
    EXPECT_EQ(town.frame.at(399, 599), 3);
    EXPECT_EQ(town.frame.at(400, 0), 7);
    // The in-game menu's screen goes; the town's map is shown again behind the wings, which then open.
    xgrScreen.fill(7);
    iscreen_open_gate();
    EXPECT_EQ(town.frame.at(300, 0), 7);
}

TEST(IscreenTown, AGateMotionEndsAfterItsStepLimitWithTheWingsOnTheirTargets) {
    TownFixture town(true);
    // A wing a million pixels from its target at one pixel a step: the motion stops at the limit.
    aciShutter& wing = town.location.gateShutters[0];
    wing.pointX[2] = 0;
    wing.pointX[3] = 1000000;
    wing.pointY[3] = 5;
    wing.dx = 1;
    wing.dy = 1;
    iscreen_close_gate();
    EXPECT_EQ(wing.x, 1000000);
    EXPECT_EQ(wing.y, 5);
    EXPECT_EQ(iscreenShutterStepLimit, 2048);
}

TEST(IscreenTown, MatrixPicturesAreNamedByTheMatrixIdInTwoDigits) {
    const struct { int id; const char* name; } cases[] = {
        {4, "resource/actint/iscreen/matrix/mt04.bmp"},
        {15, "resource/actint/iscreen/matrix/mt15.bmp"},
        {0, "resource/actint/iscreen/matrix/mt00.bmp"},
        {123, "resource/actint/iscreen/matrix/mt123.bmp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(iscreen_matrix_picture_name(c.id), c.name) << c.id;
}

TEST(IscreenTown, AMatrixPictureMapsItsBytesOntoTheElementsLevels) {
    iScrBitmapElement e;
    e.picSizeX = 3;
    e.picSizeY = 2;
    e.nullLevel = 20;
    e.alloc();
    const std::vector<uint8_t> file = fixtures::encodeRawBmp(3, 2, {0, 1, 100, 235, 0, 7});
    ASSERT_TRUE(iscreen_read_matrix_picture(file.data(), file.size(), "mt04.bmp", e).ok());
    EXPECT_EQ(e.pixels, (std::vector<uint8_t>{128, 21, 120, 255, 128, 27}));
}

TEST(IscreenTown, AMatrixPictureOfAnotherSizeOrCutShortFailsAndLeavesTheBuffer) {
    iScrBitmapElement e;
    e.picSizeX = 3;
    e.picSizeY = 2;
    e.alloc();
    e.pixels.assign(6, 9);
    const std::vector<uint8_t> wide = fixtures::encodeRawBmp(4, 2, std::vector<uint8_t>(8, 1));
    XLoadStatus s = iscreen_read_matrix_picture(wide.data(), wide.size(), "mt07.bmp", e);
    ASSERT_FALSE(s.ok());
    EXPECT_STREQ(s.message, "Bad matrix picture size...");
    EXPECT_EQ(s.subject, "mt07.bmp");
    std::vector<uint8_t> cut = fixtures::encodeRawBmp(3, 2, std::vector<uint8_t>(6, 1));
    cut.pop_back();
    s = iscreen_read_matrix_picture(cut.data(), cut.size(), "mt07.bmp", e);
    ASSERT_FALSE(s.ok());
    EXPECT_STREQ(s.message, "Bad picture file");
    EXPECT_EQ(e.pixels, std::vector<uint8_t>(6, 9));
}

TEST(IscreenTown, TownSoundsByCode) {
    stepVariants = 0;
    scratchVariants = 0;
    const struct { int code, id; } cases[] = {
        {0, 65}, {1, 75}, {6, 80}, {7, 76}, {22, 76}, {15, 77}, {37, 78}, {42, 79}, {29, 84}, {41, 87},
        {16, 81}, {34, 85}, {10, -1}, {99, -1}, {-1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(iscreen_ml_sound_id(c.code), c.id) << c.code;
    stepVariants = 3;
    for (int i = 0; i < 20; ++i) {
        const int id = iscreen_ml_sound_id(21);
        EXPECT_TRUE(id >= 81 && id <= 83) << id;
    }
    stepVariants = 0;
}

TEST(IscreenTown, TheTownExitWaitsForTheAnimationLayerToShutDownOrGoOff) {
    TownFixture town(false);
    iML_Dispatcher* saved = iMLDispatcher;
    iML_Dispatcher layer;
    iMLDispatcher = &layer;
    iscreen_in_town = 1;
    const struct { int flags; int done; } cases[] = {
        {0, 0}, {ML_STARTUP, 0}, {ML_SHUTDOWN, 0}, {ML_SHUT_DOWN, 1}, {ML_OFF, 1}, {ML_SHUT_DOWN | ML_OFF, 1},
    };
    for (const auto& c : cases) {
        layer.flags = c.flags;
        EXPECT_EQ(iscreen_escave_out_redraw(), c.done) << c.flags;
    }
    // On the trade screen, or out of town mode, the exit does not wait.
    layer.flags = 0;
    town.dispatcher->flags |= ACI_TRADE;
    EXPECT_EQ(iscreen_escave_out_redraw(), 1);
    town.dispatcher->flags &= ~ACI_TRADE;
    iscreen_in_town = 0;
    EXPECT_EQ(iscreen_escave_out_redraw(), 1);
    // The reset clears the shut-down flag only in town mode.
    layer.flags = ML_SHUT_DOWN | ML_OFF;
    iscreen_escave_out_reset();
    EXPECT_EQ(layer.flags, ML_SHUT_DOWN | ML_OFF);
    iscreen_in_town = 1;
    iscreen_escave_out_reset();
    EXPECT_EQ(layer.flags, ML_OFF);
    iscreen_in_town = 0;
    iMLDispatcher = saved;
}

TEST(IscreenTown, TheExchangeEndsBehindTheMatrixShuttersByItsCancelOrItsCompletion) {
    TownFixture town(false);
    actIntDispatcher& d = *town.dispatcher;
    // Cancelled: the offered hold goes, the hold stays.
    auto* hold = new invMatrix(2, 2);
    d.curMatrix = hold;
    d.secondMatrix = new invMatrix(2, 2);
    iscreen_cancel_exchange();
    EXPECT_EQ(d.secondMatrix, nullptr);
    EXPECT_EQ(d.curMatrix, hold);
    // Completed: the old vehicle is sold (its record's second price), the offered hold becomes the hold.
    ektActInt* car = ektNewActInt(7, 300, 120, 0, 0);
    ektLink(aciGamerCar, car);
    hold->vehicle = car;
    auto* offered = new invMatrix(2, 2);
    ektActInt* offeredCar = ektNewActInt(8, 250, 100, 0, 0);
    offered->vehicle = offeredCar;
    d.secondMatrix = offered;
    aciCash = 10;
    iscreen_finish_exchange();
    EXPECT_EQ(d.curMatrix, offered);
    EXPECT_EQ(d.secondMatrix, nullptr);
    EXPECT_EQ(aciCash, 130);
    // The new hold takes the player's vehicle record (the purchase itself moves the records).
    EXPECT_EQ(d.curMatrix->vehicle, car);
    delete offeredCar;
    ektFreeActIntList(aciGamerCar);
    aciCash = 0;
}

int gateCloses = 0, gateOpens = 0, entryScreen = 0;

TEST(IscreenTown, ClosingTheInGameMenuMovesTheGatesOnlyFromAScreenAbove2) {
    iScreenDispatcher* saved = iscreen_dispatcher;
    iScreenDispatcher dispatcher;
    iscreen_dispatcher = &dispatcher;
    const iScreenGameCalls savedCalls = iscreen_game_calls;
    iscreen_game_calls.acsQuant = [] { return 1; };
    iscreen_game_calls.acsEntryScreen = [] { return entryScreen; };
    iscreen_game_calls.closeGate = [] { ++gateCloses; };
    iscreen_game_calls.openGate = [] { ++gateOpens; };
    iscreen_in_town = 1;
    const struct { int screen, gates; } cases[] = {{1, 0}, {2, 0}, {3, 1}, {5, 1}};
    for (const auto& c : cases) {
        gateCloses = gateOpens = 0;
        entryScreen = c.screen;
        iscreen_ingame_menu = 1;
        EXPECT_EQ(iscreen_quant(), 0);
        EXPECT_EQ(iscreen_ingame_menu, 0);
        EXPECT_EQ(gateCloses, c.gates) << c.screen;
        EXPECT_EQ(gateOpens, c.gates) << c.screen;
    }
    iscreen_in_town = 0;
    iscreen_game_calls = savedCalls;
    iscreen_dispatcher = saved;
}

}  // namespace

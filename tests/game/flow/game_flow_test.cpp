// The game's run-time objects in the real main loop with recording neighbours: the paths between the states,
// the order of every state's steps, the two passes of the loading objects and the leave modes.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "fixtures/memory_frame.h"
#include "fixtures/option_table.h"
#include "game/flow/game_flow_state.h"
#include "game/flow/game_rto.h"
#include "game/view/game_view.h"
#include "game/flow/picture_screen.h"
#include "game/flow/rto_steps.h"
#include "lib/dozuve/xgraph.h"
#include "lib/zurur/xevent.h"
#include "lib/zurur/xrto.h"
#include "menus/iscreen_options.h"
#include "menus/iscreen_game.h"
#include "interface/iscreen_town.h"
#include "terrain/palette.h"
#include "game/view/game_view_state.h"

namespace {

// What the recording neighbours saw and what they answer.
struct Script {
    std::vector<std::string> steps;       // every neighbour call, in order
    std::vector<std::string> inits;       // "id<previous" of every game object's Init
    std::deque<int> menuResults;          // the exit code of each menu that ends (1 when empty)
    int inTown = 0;
    int leaveFromTownExit = 0;            // 7 or 9: the player leaves the game from that town exit
    std::deque<int> gameFrameSwitches;    // pendingRTOID set by the game per visit of the game frame
    std::deque<int> gameEndTypes;         // gameEndType set with each switch to 4
    int imagePressAfterPasses = 1;        // the picture screens end after this many passes
    int imagePasses = 0;
    int currentId = 0;
    int lastMenuResult = 1;
    unsigned char paletteAtMenuReturn[768] = {};  // the screen palette when the fade object hands back to 5
};
Script* script = nullptr;

int fakeNow = 0;
int fakeTicks() { return fakeNow; }
void fakeDelay(int ms) { fakeNow += ms > 0 ? ms : 1; }

void record(const std::string& s) { script->steps.push_back(s); }

// Runs once per pass of the main loop: the player's input and the game's requests of the scene.
void scenePass() {
    if (!script)
        return;
    if (script->currentId == RTO_SHOW_IMAGE_ID && ++script->imagePasses >= script->imagePressAfterPasses)
        imageKeyPressed = 1;
    if (script->currentId == RTO_GAME_QUANT_ID && !pendingRTOID && !script->gameFrameSwitches.empty()) {
        pendingRTOID = script->gameFrameSwitches.front();
        script->gameFrameSwitches.pop_front();
        if (pendingRTOID == RTO_LOADING3_ID && !script->gameEndTypes.empty()) {
            gameEndType = script->gameEndTypes.front();
            script->gameEndTypes.pop_front();
        }
    }
}

void traceInit(int id, int previous) {
    script->inits.push_back(std::to_string(id) + "<" + std::to_string(previous));
    script->currentId = id;
    if (id == RTO_MAIN_MENU_ID && previous == RTO_PALETTE_TRANSFORM_ID)
        xgrScreen.getpal(script->paletteAtMenuReturn);
    script->imagePasses = 0;
    if (id == script->leaveFromTownExit)
        townLeaveRequest = 1;
}

ShowImageRTO* pictureObject() { return static_cast<ShowImageRTO*>(rto_get(RTO_SHOW_IMAGE_ID)); }

GameFlowSteps recordingSteps() {
    GameFlowSteps s;
    s.iscreenPrepare = [] { record("iscreen_prepare"); };
    s.iscreenInit = [] { record("iscreen_init"); };
    s.iscreenRestoreState = [] { record("iscreen_restore_state"); };
    s.iscreenFinit = [] { record("iscreen_finit"); };
    s.iscreenQuant = [] {
        record("iscreen_quant");
        script->lastMenuResult = script->menuResults.empty() ? 1 : script->menuResults.front();
        if (!script->menuResults.empty())
            script->menuResults.pop_front();
        return 1;
    };
    s.iscreenResult = [] { return script->lastMenuResult; };
    s.iscreenKeybufReset = [] { record("iscreen_keybuf_reset"); };
    s.iscreenFlushScreen = [] { record("iscreen_flush_screen"); };
    s.iscreenEscaveOpen = [] { record("iscreen_escave_open"); };
    s.iscreenEscaveOutEvent = [] { record("iscreen_escave_out_event"); };
    s.iscreenEscaveOutRedraw = [] {
        record("iscreen_escave_out_redraw");
        return 1;
    };
    s.iscreenEscaveOutReset = [] { record("iscreen_escave_out_reset"); };
    s.paletteFadeOut = [](unsigned char*, int step) { record("palette_fade_out " + std::to_string(step)); };
    s.inTown = [] { return script->inTown; };
    s.aciInit = [] { record("aciInit"); };
    s.aciFinit = [] { record("aciFinit"); };
    s.aciFreeActIntLists = [] { record("aciFreeActIntLists"); };
    s.aciLoadGame = [] { record("aciLoadGame"); };
    s.aciEnterLocation = [] { record("aciEnterLocation"); };
    s.aciLeaveLocation = [] { record("aciLeaveLocation"); };
    s.aciPrepareImages = [] {
        record("aciPrepareImages " + std::to_string(gameEndType));
        // End types 2 to 6 have a picture; the others go straight back to the menu.
        if (gameEndType >= 2 && gameEndType <= 6)
            pictureObject()->setPicture(0, "", SHOW_IMAGE_NONE | SHOW_IMAGE_ENDING);
        else
            setRTONextID(RTO_LOADING3_ID, RTO_MAIN_MENU_ID);
        gameEndType = 0;
    };
    s.aciPrepareExitImage = [] {
        record("aciPrepareExitImage");
        ShowImageRTO* show = pictureObject();
        show->Count = 1;
        show->Index = 0;
        show->setPicture(0, "", SHOW_IMAGE_NONE);
        show->NextID = -1;
    };
    s.aciImageQuant = [] {
        record("aciImageQuant");
        return 1;
    };
    s.uniTovrPrepare = [] { record("uniTovrPrepare"); };
    s.ektPrepareWorld = [](int resume) { record("ektPrepareWorld " + std::to_string(resume)); };
    s.ektLoadWorld = [] { record("ektLoadWorld"); };
    s.ektPlaceTovrels = [] { record("ektPlaceTovrels"); };
    s.ektEnterWorld = [] { record("ektEnterWorld"); };
    s.ektEnterEscave = [] { record("ektEnterEscave"); };
    s.ektFirstEscaveEnter = [](int resume) { record("ektFirstEscaveEnter " + std::to_string(resume)); };
    s.createDiagenDispatcher = [] { record("createDiagenDispatcher"); };
    s.loadingBanner = [](int clear) { record("banner " + std::to_string(clear)); };
    s.viewSetUp = [] { record("view set-up"); };
    s.loadGameData = [] { record("load_game_data"); };
    s.finishGame = [](int mode) { record("finish_game " + std::to_string(mode)); };
    s.createWorldMap = [] { record("world map"); };
    s.loadWorldSounds = [] { record("world sounds"); };
    s.loadMobileLocations = [] { record("mobile locations"); };
    s.prepareLight = [] { record("PrepareLight"); };
    s.prepareDeformSets = [] { record("deform sets"); };
    s.loadMoleImages = [] { record("mole images"); };
    s.setUpWorldPalette = [] { record("world palette"); };
    s.createGameView = [](int x, int y, int w, int h) {
        record("game view " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " +
               std::to_string(h));
    };
    s.centerMapWindow = [] { record("centre window"); };
    s.drawFrame = [] { record("draw"); };
    s.soundGameStart = [] { record("sound game start"); };
    s.soundApplyOptions = [] { record("sound options"); };
    s.soundFreeWorld = [] { record("soundFreeWorld"); };
    s.soundOff = [] { record("soundOff"); };
    s.musicPlayIdle = [](int track) { record("musicPlayIdle " + std::to_string(track)); };
    s.musicPlay = [](int track) { record("musicPlay " + std::to_string(track)); };
    s.musicQuant = [] {};
    s.musicStop = [] { record("musicStop"); };
    return s;
}

class GameFlow : public ::testing::Test {
protected:
    fixtures::MemoryFrame frame{800, 600};
    Script s;
    PaletteTransform transform;

    void SetUp() override {
        s = Script{};
        script = &s;
        fakeNow = 1000;
        xtTicksFunction = fakeTicks;
        xtDelayFunction = fakeDelay;
        xtPresentFunction = nullptr;
        // The pump's lists are a fresh program's at every test's start.
        xt_add_quant_function(scenePass, 7201);
        paletteTransform = &transform;
        gameFlowSteps = recordingSteps();
        rtoInitTrace = traceInit;
        gameRegisterRuntimeObjects();
    }
    void TearDown() override {
        xt_set_key_handlers(nullptr, nullptr);
        script = nullptr;
    }

    // The steps recorded from the first `from` on up to (not including) the next `to` after it.
    std::vector<std::string> between(const std::string& from, const std::string& to) const {
        std::vector<std::string> out;
        bool on = false;
        for (const std::string& step : s.steps) {
            if (!on && step == from)
                on = true;
            else if (on && step == to)
                break;
            if (on)
                out.push_back(step);
        }
        return out;
    }
    int count(const std::string& step) const {
        int n = 0;
        for (const std::string& x : s.steps)
            n += x == step;
        return n;
    }
};

using Steps = std::vector<std::string>;

TEST_F(GameFlow, StartFadesTheMenuInAndQuitEndsThroughTheExitPicture) {
    for (int i = 0; i < 768; ++i)
        iscreen_menu_palette[i] = static_cast<unsigned char>((i * 5) & 63);
    s.menuResults = {0};
    xt_run_loop(RTO_MAIN_MENU_ID);
    EXPECT_EQ(s.inits, (Steps{"5<0", "10<5", "5<10", "11<5"}));
    // The fade object ran the fade from black to the menu palette to its end before the menu came back.
    EXPECT_EQ(std::memcmp(s.paletteAtMenuReturn, iscreen_menu_palette, 255 * 3), 0);
    EXPECT_EQ(s.steps, (Steps{"banner 1", "iscreen_prepare", "iscreen_init", "iscreen_restore_state",
                              "musicPlayIdle 2",                    // first Quant: to the fade object
                              "iscreen_keybuf_reset",               // second entry
                              "musicPlayIdle 2", "iscreen_quant",   // the menu ends with quit
                              "palette_fade_out 32", "aciPrepareExitImage",
                              "sound options", "iscreen_finit",     // the real Finit saves the options
                              "palette_fade_out 32"}));             // the exit picture's Finit
    EXPECT_EQ(rto_get(RTO_MAIN_MENU_ID) ? static_cast<BaseRTO*>(rto_get(RTO_MAIN_MENU_ID))->Flags : -1, 0);
}

TEST_F(GameFlow, TheMenuSetsTheWindowModeFromOption45OnlyWhenTheMenusBindIt) {
    const int saved = XGR_FullScreen;
    XGR_FullScreen = 1;  // started with "-fullscreen"
    s.menuResults = {0};
    xt_run_loop(RTO_MAIN_MENU_ID);
    EXPECT_EQ(XGR_FullScreen, 1);  // no graphics screen: the start mode stays
    {
        fixtures::ScopedOptionTable options;
        ASSERT_TRUE(options.ok) << options.failure;
        iscreen_option_set_value(45, 0);  // as a saved window mode would
        TearDown();
        SetUp();
        s.menuResults = {0};
        xt_run_loop(RTO_MAIN_MENU_ID);
        EXPECT_EQ(XGR_FullScreen, 0);
    }
    XGR_FullScreen = saved;
}

TEST_F(GameFlow, NewGameTownVisitLeavingAndQuitFollowTheirPaths) {
    s.menuResults = {1, 1, 1, 0};  // start, first town goes on, town goes on, quit
    s.gameFrameSwitches = {RTO_ESCAVE_ID, RTO_LOADING3_ID};
    s.gameEndTypes = {2};
    xt_run_loop(RTO_MAIN_MENU_ID);
    EXPECT_EQ(s.inits, (Steps{"5<0", "10<5", "5<10", "2<5", "6<2", "7<6", "3<7", "1<3", "8<1", "9<8", "1<9",
                              "4<1", "11<4", "5<11", "10<5", "5<10", "11<5"}));
    // The start of a game, in its order.
    EXPECT_EQ(between("uniTovrPrepare", "iscreen_escave_open"),
              (Steps{"uniTovrPrepare", "aciInit", "view set-up", "load_game_data", "banner 1",
                     "createDiagenDispatcher", "ektFirstEscaveEnter 0", "aciEnterLocation"}));
    // The world loading, in its order, with the view from the interface's record.
    EXPECT_EQ(between("ektPrepareWorld 0", "iscreen_escave_open"),
              (Steps{"ektPrepareWorld 0", "iscreen_flush_screen", "banner 1", "world map", "world sounds",
                     "mobile locations", "PrepareLight", "deform sets", "mole images", "world palette",
                     "game view 400 300 400 300", "centre window", "ektLoadWorld", "ektPlaceTovrels", "draw",
                     "draw", "draw", "ektEnterEscave", "aciEnterLocation"}));
    // Leaving the town goes back into the world; leaving the game releases it with mode 1.
    EXPECT_EQ(count("ektEnterWorld"), 1);
    EXPECT_EQ(between("aciFreeActIntLists", "soundOff"),
              (Steps{"aciFreeActIntLists", "finish_game 1", "soundFreeWorld", "aciFinit", "aciPrepareImages 2"}));
    // The ending picture plays the music of end type 2 once; the menu then runs its first-entry set-up again.
    EXPECT_EQ(count("musicPlay 9"), 1);
    EXPECT_EQ(count("iscreen_prepare"), 2);
    EXPECT_EQ(endTypeCopy, -1);
    EXPECT_EQ(gameFinishMode, 1);
    EXPECT_EQ(pendingRTOID, 0);
}

TEST_F(GameFlow, LeavingFromATownReleasesByItsModeAndGoesStraightToTheMenuWithoutAPicture) {
    struct Case {
        int exitObject;
        std::deque<int> menuResults;
        std::deque<int> switches;
        Steps inits;
        const char* release;
    };
    const Case cases[] = {
        {RTO_FIRST_ESCAVE_OUT_ID, {1, 1, 0}, {}, {"5<0", "10<5", "5<10", "2<5", "6<2", "7<6", "4<7", "5<4", "10<5",
                                                    "5<10", "11<5"}, "finish_game 0"},
        {RTO_ESCAVE_OUT_ID, {1, 1, 1, 0}, {RTO_ESCAVE_ID}, {"5<0", "10<5", "5<10", "2<5", "6<2", "7<6", "3<7",
                                                             "1<3", "8<1", "9<8", "4<9", "5<4", "10<5", "5<10",
                                                             "11<5"}, "finish_game 2"},
    };
    for (const Case& c : cases) {
        SetUp();
        s.leaveFromTownExit = c.exitObject;
        s.menuResults = c.menuResults;
        s.gameFrameSwitches = c.switches;
        s.inTown = 1;
        xt_run_loop(RTO_MAIN_MENU_ID);
        EXPECT_EQ(s.inits, c.inits) << c.exitObject;
        EXPECT_EQ(count(c.release), 1) << c.exitObject;
        EXPECT_EQ(gameFinishMode, 1) << c.exitObject;
        EXPECT_EQ(townLeaveRequest, 0) << c.exitObject;
        // Leaving for the game is not re-entering the world.
        EXPECT_EQ(count("ektEnterWorld"), 0) << c.exitObject;
        TearDown();
    }
    SetUp();
}

TEST_F(GameFlow, QuitFromTheGameFrameOrATownScreenShowsTheExitPicture) {
    // The interface's quit sets the exit picture and asks the game frame for 11.
    s.menuResults = {1, 1};
    s.gameFrameSwitches = {RTO_SHOW_IMAGE_ID};
    gameFlowSteps.ektPlaceTovrels = [] {
        record("ektPlaceTovrels");
        gameFlowSteps.aciPrepareExitImage();
    };
    xt_run_loop(RTO_MAIN_MENU_ID);
    EXPECT_EQ(s.inits, (Steps{"5<0", "10<5", "5<10", "2<5", "6<2", "7<6", "3<7", "1<3", "11<1"}));

    TearDown();
    SetUp();
    // A first town screen that ends with quit.
    s.menuResults = {1, 0};
    gameFlowSteps.ektFirstEscaveEnter = [](int) { gameFlowSteps.aciPrepareExitImage(); };
    xt_run_loop(RTO_MAIN_MENU_ID);
    EXPECT_EQ(s.inits, (Steps{"5<0", "10<5", "5<10", "2<5", "6<2", "11<6"}));
}

TEST_F(GameFlow, LoadingObjectsLeaveOnTheirSecondPassAndAResumedGameIsLoadedInTheFirstTown) {
    iscreen_load_requested = 1;
    auto* loading = static_cast<BaseRTO*>(rto_get(RTO_LOADING1_ID));
    loading->NextID = RTO_FIRST_ESCAVE_ID;
    EXPECT_EQ(loading->Quant(), 0);
    EXPECT_EQ(loading->Quant(), RTO_FIRST_ESCAVE_ID);
    loading->Finit();
    EXPECT_EQ(loading->Flags, 0);
    EXPECT_EQ(loading->Quant(), 0);  // the next game starts with the first pass again

    rto_get(RTO_FIRST_ESCAVE_ID)->Init(RTO_LOADING1_ID);
    EXPECT_EQ(s.steps, (Steps{"aciLoadGame", "ektFirstEscaveEnter 1", "aciEnterLocation", "iscreen_escave_open"}));
    s.steps.clear();
    rto_get(RTO_LOADING2_ID)->Init(RTO_FIRST_ESCAVE_OUT_ID);
    EXPECT_EQ(s.steps.front(), "ektPrepareWorld 1");
    EXPECT_EQ(iscreen_load_requested, 0);
}

TEST_F(GameFlow, TheFadeObjectLeavesOnTheFirstQuantAfterTheFadeBecameIdle) {
    auto* fade = static_cast<BaseRTO*>(rto_get(RTO_PALETTE_TRANSFORM_ID));
    fade->NextID = RTO_MAIN_MENU_ID;
    // No fade started.
    EXPECT_EQ(fade->Quant(), RTO_MAIN_MENU_ID);
    // One component 8 units from its target moves in steps: the object stays while the fade steps.
    uint8_t target[768] = {};
    target[0] = 8;
    paletteTransform->set(nullptr, target, 0, 1, &fadeDone);
    int stays = 0;
    while (fade->Quant() == 0)
        ASSERT_LT(++stays, 100);
    EXPECT_GT(stays, 0);
    EXPECT_EQ(fadeDone, 0);
    EXPECT_EQ(paletteTransform->current[0], 8);
}

TEST_F(GameFlow, SetNextIdReachesTheRegisteredObjectAndIgnoresEmptySlots) {
    setRTONextID(RTO_ESCAVE_OUT_ID, 1);
    EXPECT_EQ(static_cast<BaseRTO*>(rto_get(RTO_ESCAVE_OUT_ID))->NextID, 1);
    setRTONextID(12, 7);  // slot 12 stays empty: nothing happens
    EXPECT_EQ(rto_get(12), nullptr);
    EXPECT_EQ(rto_get(13), nullptr);
}

}  // namespace

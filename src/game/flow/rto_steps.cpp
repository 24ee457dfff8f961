// The real steps of the game's run-time objects.
#include "game/flow/rto_steps.h"

#include "world/effects/effect_dispatcher.h"
#include "game/data/game_data.h"
#include "game/flow/game_start.h"
#include "game/flow/picture_endings.h"
#include "game/sound/sound_game.h"
#include "game/view/game_view.h"
#include "terrain/light_tables.h"
#include "universe/loading_banner.h"
#include "core/music_tracks.h"
#include "core/sound_effects.h"
#include "interface/aci_location.h"
#include "interface/aci_save_game.h"
#include "interface/aci_start.h"
#include "lib/zurur/xreader.h"
#include "menus/iscreen_input.h"
#include "menus/iscreen_game.h"
#include "interface/iscreen_town.h"
#include "menus/palette_fades.h"
#include "terrain/terrain_marks.h"
#include "terrain/vmap.h"
#include "universe/diagen_model.h"
#include "universe/ekt_town_visit.h"
#include "universe/ekt_setup.h"
#include "universe/ekt_world_entry.h"
#include "world/mobile_location.h"

// Fills the table through which the run-time objects reach the menus, the interface, the universe,
// the sound and the loaders. Many entries are the real functions themselves. Lambdas without
// captures stand where a step joins several calls, reads a variable, converts an argument or calls
// a member function. The finished table is returned by value, so replacing an entry in one copy
// leaves the others as they are.
GameFlowSteps gameFlowDefaultSteps() {
    // The structure has no default values, so a step added to it must also be assigned here, or
    // its pointer stays indeterminate.
    GameFlowSteps s;
    s.iscreenPrepare = iscreen_prepare;
    s.iscreenInit = iscreen_init;
    s.iscreenRestoreState = iscreen_restore_state;
    s.iscreenFinit = iscreen_finit;
    s.iscreenQuant = iscreen_quant;
    s.iscreenResult = iscreen_exit_code;
    s.iscreenKeybufReset = iscreen_keybuf_reset;
    s.iscreenFlushScreen = iscreen_flush_screen;
    s.iscreenEscaveOpen = iscreen_escave_open;
    s.iscreenEscaveOutEvent = iscreen_escave_out_event;
    s.iscreenEscaveOutRedraw = iscreen_escave_out_redraw;
    s.iscreenEscaveOutReset = iscreen_escave_out_reset;
    s.paletteFadeOut = palette_fade_out;
    // The variable is read at every call, so the answer is the current one and not that of the
    // moment the table was filled.
    s.inTown = [] { return static_cast<int>(iscreen_in_town); };
    s.aciInit = aciInit;
    s.aciFinit = aciFinit;
    s.aciFreeActIntLists = aciFreeActIntLists;
    s.aciLoadGame = aciLoadGame;
    s.aciEnterLocation = aciEnterLocation;
    s.aciLeaveLocation = aciLeaveLocation;
    s.aciPrepareImages = aciPrepareImages;
    s.aciPrepareExitImage = aciPrepareExitImage;
    s.aciImageQuant = aciImageQuant;
    s.uniTovrPrepare = [] {
        uniTovrPrepare();
        ektStub();
    };
    s.ektPrepareWorld = [](int resume) { ektPrepareWorld(resume); };
    s.ektLoadWorld = ektLoadWorld;
    s.ektPlaceTovrels = ektPlaceTovrels;
    s.ektEnterWorld = ektEnterWorld;
    s.ektEnterEscave = ektEnterEscave;
    s.ektFirstEscaveEnter = ektFirstEscaveEnter;
    s.createDiagenDispatcher = createDiagenDispatcher;
    s.loadingBanner = drawLoadingBanner;
    s.viewSetUp = gameViewTables;
    s.loadGameData = load_game_data;
    s.finishGame = finish_game;
    s.createWorldMap = gameWorldMap;
    s.loadWorldSounds = [] {
        // The path is an array that this step owns: it has to live until the effects are loaded
        // and is then released with delete[].
        char* directory = worldPath("sound");
        soundLoadEffects(directory, 0);
        delete[] directory;
    };
    s.loadMobileLocations = MobileLocation::load_all;
    s.prepareLight = PrepareLight;
    s.prepareDeformSets = [] { effectDispatcher.prepareDeformSets(); };
    // The step returns nothing, so a failed load could not be reported to LoadingRTO2; the result
    // goes to xtAbortOnFailure instead.
    s.loadMoleImages = [] { xtAbortOnFailure(load_mole_images("resource/bml/mole.bml")); };
    s.setUpWorldPalette = gameWorldPalette;
    s.createGameView = [](int x, int y, int halfWidth, int halfHeight) {
        // The previous view (a world loaded before) is replaced.
        delete iGameMapPtr;
        iGameMapPtr = new iGameMap;
        iGameMapPtr->init(x, y, halfWidth, halfHeight);
    };
    s.centerMapWindow = [] {
        // Without a terrain map there is no window to centre, and the step does nothing.
        if (vMap)
            vMap->centerWindow();
    };
    s.drawFrame = drawGameFrame;
    s.soundGameStart = soundGameStartMenuOptions;
    s.soundApplyOptions = soundApplyMenuOptions;
    s.soundFreeWorld = soundFreeWorld;
    s.soundOff = soundOff;
    // The table takes plain numbers, so its header needs no music types. The main menu's 2 becomes
    // MusicTrackID(2); the number is not checked, so callers must pass a valid track.
    s.musicPlayIdle = [](int track) { musicPlayIdle(MusicTrackID(track)); };
    s.musicPlay = [](int track) { musicPlay(MusicTrackID(track)); };
    s.musicQuant = musicQuant;
    s.musicStop = musicStop;
    return s;
}

// Filled during static initialisation, so the initialiser of a global in another source file must
// not count on these pointers being set.
GameFlowSteps gameFlowSteps = gameFlowDefaultSteps();

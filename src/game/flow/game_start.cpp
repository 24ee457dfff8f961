// The game's start-up and shutdown, the table of the game's run-time objects, and the one place that orders
// the start-up tables (sine tables, menu brush, 3-D view, terrain map and row cache, palette buffers).
#include <cstdio>
#include <memory>
#include <vector>

#include "media/bitmap_font.h"
#include "core/current_world.h"
#include "core/edition.h"
#include "core/game_random.h"
#include "game/flow/game_rto.h"
#include "game/flow/game_start.h"
#include "universe/loading_banner.h"
#include "core/music_tracks.h"
#include "game/flow/picture_screen.h"
#include "interface/chat_window.h"
#include "game/net/net_start.h"
#include "game/sound/sound_game.h"
#include "game/view/game_view.h"
#include "interface/aci_operations.h"
#include "game/flow/palette_fade.h"
#include "core/sin_tables.h"
#include "core/sound_effects.h"
#include "lib/dozuve/xgraph.h"
#include "lib/dozuve/xmouse.h"
#include "lib/joystick/xjoystick.h"
#include "lib/zurur/xerrh.h"
#include "lib/zurur/xgame.h"
#include "menus/imap_brush.h"
#include "menus/iscreen_game.h"
#include "network/net_buffers.h"
#include "network/net_finit.h"
#include "network/net_statistics.h"
#include "terrain/palette.h"
#include "terrain/row_cache.h"
#include "terrain/view3d.h"
#include "terrain/vmap.h"
#include "universe/ekt_quant.h"
#include "universe/palette_prepare.h"
#include "terrain/world_palette.h"
#include "lib/zurur/xtrace.h"

void gameStartTables() {
    init_sin_tables();
    terrain_brush_init();
}

void gameViewTables() { init_3d_view(); }

void gameWorldMap() {
    vrtMapCreate("wrlds.dat", CurrentWorld);
    vrtMapInitCache();
}

void gameWorldPalette() {
    alloc_palette_buffers();
    set_world_palette();
}

namespace {
// The game's run-time objects: the table only points at them, this set owns them for the whole run (a new set,
// registered again, replaces the one before).
std::vector<std::unique_ptr<XRuntimeObject>> runtimeObjects;
}  // namespace

void gameRegisterRuntimeObjects() {
    rto_table_create(RTO_TABLE_SLOTS);
    runtimeObjects.clear();
    runtimeObjects.emplace_back(new GameQuantRTO);
    runtimeObjects.emplace_back(new MainMenuRTO);
    runtimeObjects.emplace_back(new EscaveRTO);
    runtimeObjects.emplace_back(new EscaveOutRTO);
    runtimeObjects.emplace_back(new FirstEscaveRTO);
    runtimeObjects.emplace_back(new FirstEscaveOutRTO);
    runtimeObjects.emplace_back(new PaletteTransformRTO);
    runtimeObjects.emplace_back(new LoadingRTO1);
    runtimeObjects.emplace_back(new LoadingRTO2);
    runtimeObjects.emplace_back(new LoadingRTO3);
    runtimeObjects.emplace_back(new ShowImageRTO);
    for (const std::unique_ptr<XRuntimeObject>& object : runtimeObjects)
        rto_register(object.get());
}

void setRTONextID(int id, int next) {
    if (auto* object = static_cast<BaseRTO*>(rto_get(id)))
        object->NextID = next;
}

int gameInit() {
    if (gameEdition.russian)
        std::printf("\"TOVRELS\" by Quorvel (SDL Version)\nRelease (RUS)\n");
    else
        std::printf("\"TOVRELS: Ulvarine\" by Quorvel (SDL Version)\nRelease (ENG)\n");
    std::fflush(stdout);
    // The layers below the interface reach its operations through the table it fills.
    aciLinkInterfaceCalls();
    gameRandomState = 83;
    gameStartTables();
    loadBitmapFonts();
    paletteTransform = new PaletteTransform;
    if (xgrScreen.init(800, 600, 1) != 0)
        xtErrorLog.abort("Error video initialization", 1, -1, nullptr);
    xgrMouse.init(400, 300, 0, 0, 0, nullptr);
    xgrScreen.fill(0);
    drawLoadingBanner(1);
    soundInit();
    soundLoadEffects("resource/sound/effects", 0);
    soundSetVolume(256);
    ichat_install();
    gameInstallTownCalls();
    netFrameFunction = [] { return frameCount; };
    if (JoystickDetect()) {
        xt_trace("Joystick found\n");
        joystickType = 2;
    } else {
        xt_trace("Joystick not found\n");
    }
    gameRegisterRuntimeObjects();
    gameSeedRandom(static_cast<uint32_t>(xt_ticks()));
    return RTO_MAIN_MENU_ID;
}

void gameInstallTownCalls() {
    // The universe keeps running while the player stays in a town (at its half rate there).
    iscreen_game_calls.universeQuant = ektQuant;
    iscreen_game_calls.netQuant = net_menus_quant;
}

void gameSeedRandom(uint32_t ticks) {
    // A state of 0 would stay 0 for ever: such a seed keeps the start value.
    const uint32_t seed = ticks & 0x7fffffffu;
    gameRandomState = seed ? seed : 83;
}

void gameDone() {
    net_finit();
    if (musicOn)
        musicStop();
    SDL_Quit();
}

// The game view iGameMap: the view rectangle, the camera projection of ViewState, and the frame draw.
#pragma once

#include <cstdint>

#include "core/frame_state.h"  // the game-frame globals

class iGameMap {
public:
    int32_t xc = 0, yc = 0;            // screen centre of the view
    int32_t xside = 0, yside = 0;      // half width and half height
    int32_t xsize = 0, ysize = 0;      // width and height
    int32_t xcenter = 0, ycenter = 0;  // the requested centre; relative resizes keep the view on it
    int32_t flags = 0;                 // bit 4: the debug overlay
    int32_t xsize2 = 0, ysize2 = 0;    // second copies of the width and height
    int32_t left = 0, top = 0;         // top-left corner

    // The view rectangle centred on (x, y) with the given half sizes, the view globals, then reset.
    void init(int x, int y, int halfWidth, int halfHeight);
    // Camera back to its start: no turn or slope, zoom = view width, the camera point kept or placed.
    void reset();
    // Resizes (relative != 0: by a, b around the requested centre; refused outside the allowed sizes) or
    // moves and resizes (relative 0: half sizes a, b, top-left corner (x - a, y - b)) the view.
    void change(int a, int b, int relative, int x, int y);
    // One frame draw: every subsystem's per-frame step in its fixed order.
    void draw();
};

constexpr int32_t GAME_VIEW_DEBUG_OVERLAY = 4;

// The game view, created by the world loading.
extern iGameMap* iGameMapPtr;

// iGameMap::change on the game view, then a full redraw.
void changeGameMap(int a, int b, int relative, int x, int y);
// Recomputes the projection globals of ViewState from the camera values and the game view's size.
void calcViewProjection();
// iGameMap::draw on the game view (nothing without one).
void drawGameFrame();

// The tick time of the last projection (frame-factor smoothing); cleared by viewProjectionRestart.
extern int32_t viewProjectionTick;
extern int viewProjectionTickSet;
// The next projection is a first one again (frame factor 1.0).
void viewProjectionRestart();


// One chat line the view draws: position, colour and text.
struct ChatLineDraw {
    int x = 0, y = 0, colour = 0;
    const char* text = nullptr;
};
struct NetChatList;
// The chat lines to draw at tick time `now`, newest first (at most 5): from the newest line towards the oldest,
// stopping at the first one 30 s old or older. Returns the count.
int chatLinesToDraw(const NetChatList& list, int now, const iGameMap& view, ChatLineDraw out[5]);

// The steps of one game frame that an observer can follow, in the order the frame reaches them.
enum class FrameStep : int {
    SoundQuant,
    AciQuant,
    EktQuant,
    BackgroundStackRestoreAll,
    MobileLocationQuantAll,
    GameObjectDispatcherQuant,
    DrawPerspective,
    VrtMapDrawTurned,
    VrtMapDrawFlat,
    GameObjectDispatcherDraw,
    Overlays,
    ActIntDispatcherQuant,
    ActIntDispatcherFlushAll,
    AciAddNetPlayerItem,
    EktCheckTabuTasks,
    CreateRemoteUnits,
    TovrelUnitPlayerControls,
    TovrelUnitMarksQuant,
    GloryPlaceQuant,
    LocationEngineQuantAll,
    LocalMapProcessQuant,
    ActionDispatcherQuant,
    ItemsDispatcherQuant,
    InsectListQuant,
    FishWarriorListQuant,
    HordeSourceListQuant,
    HordeListQuant,
    SkyFarmerListQuant,
    ClefListQuant,
    BulletListQuant,
    DebrisListQuant,
    JumpBallListQuant,
    EffectDispatcherQuant,
    AiMessageQueueQuant,
    GameObjectDispatcherSortDraw,
    ActionDispatcherDrawEffectBars,
    CompasCheckPoint,
    CompasTasks,
    CompasQuant,
};

// Observer of the frame's steps (null in the game): called with each step as the frame reaches it.
extern void (*gameFrameTrace)(FrameStep step);
inline void traceFrameStep(FrameStep step) {
    if (gameFrameTrace) gameFrameTrace(step);
}

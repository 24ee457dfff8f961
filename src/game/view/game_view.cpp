// The game view: set-up, reset and resizing of the view, the camera projection and the frame draw.
#include "game/view/game_view.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "game/sound/sound_game.h"
#include "terrain/common_params.h"
#include "media/bitmap_font.h"
#include "core/object_lists.h"
#include "game/objects/world_quant.h"
#include "core/sound_effects.h"
#include "core/game_view_links.h"
#include "core/view_state.h"
#include "game/data/world_life.h"
#include "interface/aci_dispatcher.h"
#include "lib/dozuve/xgraph.h"
#include "lib/zurur/xrto.h"
#include "network/net_connect.h"
#include "network/net_chat.h"
#include "network/net_statistics.h"
#include "terrain/background_stack.h"
#include "terrain/fixed_tables.h"
#include "terrain/terrain_render.h"
#include "terrain/vmap.h"
#include "terrain/world_palette.h"
#include "units/camera.h"
#include "universe/ekt_quant.h"
#include "world/mobile_location.h"
#include "lib/zurur/xtrace.h"

// The current view, or null when there is none; the functions here and in the key handler test it
// before use. init and change set the view's rectangle, calcViewProjection derives the scales and
// matrices in ViewState from it, and draw then uses these for the terrain and the objects.
iGameMap* iGameMapPtr = nullptr;


int32_t viewProjectionTick = 0;
// Tells whether the tick above holds a real time, since 0 may itself be a valid tick.
int viewProjectionTickSet = 0;

void (*gameFrameTrace)(FrameStep) = nullptr;

// After this the next calcViewProjection sets the frame factor to 1 instead of measuring the time
// since an old frame.
void viewProjectionRestart() {
    viewProjectionTick = 0;
    viewProjectionTickSet = 0;
}

// Derives the clip rectangle from the centre and half sides, so those must be set first: a centre
// of 400 and a half width of 320 clip from 80 to 720.
static void setViewGlobals(const iGameMap& v) {
    ViewState::centerX = v.xc;
    ViewState::centerY = v.yc;
    ViewState::clipLeft = v.xc - v.xside;
    ViewState::clipRight = v.xc + v.xside;
    ViewState::clipTop = v.yc - v.yside;
    ViewState::clipBottom = v.yc + v.yside;
}

// Takes the centre and the half sides, which makes the full sizes even. The sizes and the focus
// must be in place before reset, which copies from them.
void iGameMap::init(int x, int y, int halfWidth, int halfHeight) {
    xside = halfWidth;
    yside = halfHeight;
    xsize = xsize2 = 2 * halfWidth;
    ysize = ysize2 = 2 * halfHeight;
    xcenter = x;
    ycenter = y;
    left = x - halfWidth;
    top = y - halfHeight;
    xc = left + halfWidth;
    yc = top + halfHeight;
    setViewGlobals(*this);
    ViewState::focus = 512;
    ViewState::focusReal = 512.0;
    reset();
}

// Asks for the camera's own row alone, and for nothing while no map is loaded.
static void loadRowsAroundCamera() {
    if (vMap && MapRows > 0) vMap->loadSpan(ViewState::cameraY, ViewState::cameraY);
}

// Puts the view back to no turn, no tilt and a scale of 1. Clearing the flags also switches the
// debug overlay off.
void iGameMap::reset() {
    xt_trace("iGameMap::reset\n");
    ViewState::currentFocus = ViewState::focus;
    ViewState::turn = 0;
    flags = 0;
    ViewState::slope = 0;
    ViewState::perspective = 0;
    ViewState::zoom = xsize;
    cameraZoomTarget = xsize;
    ViewState::halfZoomX = xsize / 2;
    ViewState::halfZoomY = ysize / 2;
    ViewState::scale = ViewState::invScale = 1.0;
    ViewState::scale256 = ViewState::invScale256 = 256;
    // A camera point of 0, 0 counts as not given and is replaced by a fixed one; if either
    // coordinate is set, the point is kept and marked as given.
    if (ViewState::cameraX || ViewState::cameraY) {
        loadRowsAroundCamera();
        cameraPointGiven = 1;
    } else {
        ViewState::cameraX = 1517;
        ViewState::cameraY = MapRowMask & 0x3E07;
        loadRowsAroundCamera();
    }
    camera_init();
}

// Absolute: a and b are the new half sides and x, y the centre. Relative: a and b are added to the
// half sides, x and y are ignored and the centre given to init is used.
void iGameMap::change(int a, int b, int relative, int x, int y) {
    xt_trace("iGameMap::change\n");
    const int32_t oldXsize = xsize;
    if (!relative) {
        xside = a;
        yside = b;
        left = x - a;
        top = y - b;
    } else {
        const int na = xside + a, nb = yside + b;
        const int maxX = xgrScreen.xsize / 2 - 1, maxY = xgrScreen.ysize / 2 - 1;
        // A refused size returns before anything is changed. On a screen of 800 by 600 the half
        // width may run from 100 to 398 and the half height from 100 to 298.
        if (na < 100 || na >= maxX || nb < 100 || nb >= maxY) return;
        xside = na;
        yside = nb;
    }
    xsize = xsize2 = 2 * xside;
    ysize = ysize2 = 2 * yside;
    if (relative) {
        left = xcenter - xsize / 2;
        top = ycenter - ysize / 2;
    }
    xc = left + xsize / 2;
    yc = top + ysize / 2;
    setViewGlobals(*this);
    // A view of no width keeps its zoom (the rescale would divide by zero).
    if (oldXsize != 0)
        ViewState::zoom = static_cast<int32_t>(static_cast<int64_t>(xsize) * ViewState::zoom / oldXsize);
    // The zoom was scaled with the width (640 to 800 turns a zoom of 320 into 400), which keeps
    // the map's scale. The target follows, or it would still hold the value for the old width.
    cameraZoomTarget = ViewState::zoom;
    calcViewProjection();
    // Leaves the chat and the debug text out of the next drawn frame; draw clears the flag itself.
    skipOverlays = 1;
    fullRedraw = 1;
}

void changeGameMap(int a, int b, int relative, int x, int y) {
    if (!iGameMapPtr) return;
    iGameMapPtr->change(a, b, relative, x, y);
    // Set here as well because change returns early on a refused size; the full redraw is asked
    // for even then.
    fullRedraw = 1;
}

static int32_t nearest(double v) { return static_cast<int32_t>(std::lround(v)); }

// Recomputes what ViewState derives from the camera, zoom, turn and slope. The order matters: the
// scales and the perspective flag are needed by the rotation, the pixel steps and the ground
// coefficients after them.
void calcViewProjection() {
    using namespace ViewState;
    // 1. The frame factor, smoothed over the frame lengths between 16 and 199 ms.
    const int32_t now = xt_ticks();
    if (viewProjectionTickSet) {
        const int32_t dt = now - viewProjectionTick;
        // A frame outside this range leaves the factor as it was. For example, with a standard
        // rate of 20, a tau of 0.1 and a factor of 1.0, a frame of 100 ms gives 0.1 * 2 + 0.9 * 1
        // = 1.1.
        if (dt >= 16 && dt <= 199) {
            const double a = commonParameters.speed_correction_tau;
            const double r = commonParameters.STANDART_FRAME_RATE;
            frameFactor = a * (dt * r / 1000.0) + (1.0 - a) * frameFactor;
        }
    } else {
        frameFactor = 1.0;
    }
    // Stored even when the frame was left out above, so one long pause spoils one measurement and
    // not the next.
    viewProjectionTick = now;
    viewProjectionTickSet = 1;

    // 2. The camera point on the map.
    cameraX &= MAP_WIDTH_MASK;
    // The mask wraps the row only if the row count is a power of two: with 2048 rows, -1 becomes
    // 2047.
    if (MapRows > 0) cameraY &= MapRows - 1;

    // 3, 4. Extents and scales; a view without width counts as one pixel wide, a zoom below 1 as 1.
    const int64_t xs = iGameMapPtr && iGameMapPtr->xsize > 0 ? iGameMapPtr->xsize : 1;
    const int64_t ys = iGameMapPtr ? iGameMapPtr->ysize : 0;
    const int64_t z = zoom > 0 ? zoom : 1;
    // Worked through for a view of 800 by 600, zoom 400 and focus 512: half extents 200 and 150,
    // current focus 256, scale 0.5 and its inverse 2, or 128 and 512 in 256ths. The products are
    // formed in 64 bits so they cannot overflow.
    halfZoomX = zoom >> 1;
    halfZoomY = static_cast<int32_t>(ys * zoom / xs) >> 1;
    currentFocus = static_cast<int32_t>(static_cast<int64_t>(focus) * zoom / xs);
    scale = static_cast<double>(zoom) / static_cast<double>(xs);
    invScale = static_cast<double>(xs) / static_cast<double>(z);
    scale256 = nearest(256.0 * scale);
    invScale256 = nearest(256.0 * invScale);

    // 5. Perspective below a slope of -4.
    perspective = slope < -4 ? 1 : 0;

    // 6. The light.
    const double f = 123.0 * WorldCycleFactor / 256.0;
    lightIntensity = f;
    const double g = 1.5 * f;
    // The light vector points along x and z in the ratio 1 to 1.5 and is scaled to length f. With
    // a cycle factor of 256, f is 123 and the vector comes to 68, 0, 102.
    const double L = std::sqrt(f * f + g * g);
    // In full darkness f and L are 0, and the division in the other branch would be 0 by 0.
    if (L <= 1e-15) {
        lightVector[0] = nearest(f);
        lightVector[1] = 0;
        lightVector[2] = nearest(g);
    } else {
        lightVector[0] = nearest(f * f / L);
        lightVector[1] = 0;
        lightVector[2] = nearest(g * f / L);
    }

    // 7. The rotation: the turn about the vertical axis, then in perspective the tilt.
    const double c = fixed_cos(turn), s = fixed_sin(turn);
    // Without perspective the slope is ignored, even if it is between -4 and 0.
    if (!perspective) {
        rotation = Matrix33(c, -s, 0, s, c, 0, 0, 0, 1);
    } else {
        const double C = fixed_cos(slope), S = fixed_sin(slope);
        // The third row gives the depth of a point, which worldCheckVisible divides by.
        rotation = Matrix33(c, -s, 0, s * C, c * C, -S, s * S, c * S, C);
    }
    viewMatrix = rotation;
    // The same matrix with its third column, the one that multiplies height, negated.
    for (int i = 0; i < 3; ++i) viewMatrix[i * 3 + 2] = -rotation[i * 3 + 2];

    // 8. The per-pixel steps along the turned axes.
    sinScale = s * scale;
    cosScale = c * scale;
    sinInvScale = s * invScale;
    cosInvScale = c * invScale;
    // Steps in 16.16 fixed point: an unturned view at scale 0.5 has a cosStep of 32768 and a
    // sinStep of 0.
    sinStep = nearest(65536.0 * sinScale);
    cosStep = nearest(65536.0 * cosScale);
    sinInvStep = nearest(65536.0 * sinInvScale);
    cosInvStep = nearest(65536.0 * cosInvScale);

    // 9. The screen-to-ground coefficients.
    const Matrix33& M = rotation;
    const double F = focusReal, K = static_cast<double>(currentFocus) * 65536.0;
    const double m00 = M[0], m01 = M[1], m10 = M[3], m11 = M[4], m20 = M[6], m21 = M[7];
    screenToMap[0] = K * F * m00;
    screenToMap[1] = -K * F * m10;
    screenToMap[2] = -K * F * m01;
    screenToMap[3] = K * F * m11;
    // The bracket is the determinant of the rotation's upper left block, which comes to the cosine
    // of the slope, or 1 without perspective. In the next two the turn cancels out, leaving 0 and
    // minus the sine of the slope.
    screenToMap[4] = F * F * (m00 * m11 - m10 * m01);
    screenToMap[5] = F * (m10 * m21 - m11 * m20);
    screenToMap[6] = F * (m01 * m20 - m00 * m21);
}

// Fills `out` from the newest message backwards and returns how many lines were set, at most five.
// The texts point into the messages, so they hold only while the list is unchanged.
int chatLinesToDraw(const NetChatList& list, int now, const iGameMap& view, ChatLineDraw out[5]) {
    int n = 0;
    if (list.count <= 0 || !list.showCount || !list.last) return 0;
    const XListElement* e = list.last;
    while (e && n < 5) {
        const auto* m = static_cast<const NetChatMessage*>(e);
        // A message is shown for 30 seconds, and one exactly 30000 ms old is already out. The
        // first expired one ends the walk, as those before it are older. The 64-bit sum cannot
        // overflow.
        if (!(static_cast<int64_t>(m->time) + 30000 > now)) break;
        ChatLineDraw& d = out[n++];
        d.text = m->text.c_str();
        d.x = view.xc - view.xside + 80;
        // n has already been raised, so the newest line is lowest: from the view's top the first
        // three lie at 80, 65 and 50.
        d.y = static_cast<int>((view.yc - view.yside + 20) + 76 - n * 15.2);
        static const int kindColours[4] = {254, 255, 159, 175};
        // A colour outside the table falls back to 223, and a text that begins with "$:" overrides
        // either choice.
        d.colour = m->colour >= 0 && m->colour < 4 ? kindColours[m->colour] : 223;
        if (m->text.size() >= 2 && m->text[0] == '$' && m->text[1] == ':') d.colour = 199;
        if (e == list.first) break;  // the oldest line (its previous link wraps round to the newest)
        e = e->prev;
    }
    return n;
}

static void drawChatLines(const iGameMap& view) {
    ChatLineDraw lines[5];
    if (net_chat_list.count <= 0 || !net_chat_list.showCount) return;
    const int n = chatLinesToDraw(net_chat_list, xt_ticks(), view, lines);
    for (int i = 0; i < n; ++i) chatFont.drawString(lines[i].x, lines[i].y, lines[i].text, lines[i].colour, -1);
    // Once the last message has expired this becomes 0, and the chat stays hidden until showCount
    // is set again.
    net_chat_list.showCount = n;
}

static void drawDebugOverlay(const iGameMap& view) {
    if (!(view.flags & GAME_VIEW_DEBUG_OVERLAY)) return;
    const int x = view.xc + view.xside - 150;
    textFont.drawString(x, view.yc - view.yside + 80, fpsText, 239, -1);
    char camera[32];
    std::snprintf(camera, sizeof camera, "%d %d", ViewState::cameraX, ViewState::cameraY);
    textFont.drawString(x, view.yc - view.yside + 96, camera, 239, -1);
    if (net_game_on) {
        // Ends the buffer by force, so the drawing cannot run past it if the text filled it
        // completely.
        net_statistics_text.buf[net_statistics_text.size - 1] = 0;
        textFont.drawText(view.xc - view.xside + 3, view.yc - view.yside + 32, net_statistics_text.buf, 255, -1);
    }
}

// Steps the sound, interface and universe, then the world, and only then paints: terrain, objects,
// overlays, and the interface on top. Painting in another order would let the terrain cover the
// objects.
void iGameMap::draw() {
    using namespace ViewState;
    // The sound step runs on ticks divisible by 8, not on each frame.
    if (!soundMuted && ektClock.tick % 8 == 0) {
        traceFrameStep(FrameStep::SoundQuant);
        soundQuant();
    }
    traceFrameStep(FrameStep::AciQuant);
    aciQuant();
    traceFrameStep(FrameStep::EktQuant);
    ektQuant();
    // With a world about to open, the frame stops before the world is stepped or drawn;
    // skipOverlays keeps its value for the next full frame.
    if (world_open_pending) return;

    if (iGameMapPtr) {
        traceFrameStep(FrameStep::BackgroundStackRestoreAll);
        backgroundStack.restore_all();
        traceFrameStep(FrameStep::MobileLocationQuantAll);
        MobileLocation::quant_all();
        traceFrameStep(FrameStep::GameObjectDispatcherQuant);
        worldQuant(gameObjectDispatcher);
    }

    if (vMap) {
        // One of three terrain renderers is chosen; perspective comes first because it handles the
        // turn as well.
        if (perspective) {
            traceFrameStep(FrameStep::DrawPerspective);
            drawPerspective(turn, slope, currentFocus, focus, cameraX, cameraY, xc, yc, xsize / 2, ysize / 2);
        } else if (turn) {
            traceFrameStep(FrameStep::VrtMapDrawTurned);
            vMap->drawTurned(zoom, -turn, cameraX, cameraY, xc, yc, xside, yside);
        } else {
            traceFrameStep(FrameStep::VrtMapDrawFlat);
            vMap->drawFlat(zoom, cameraX, cameraY, xc, yc, xside, yside);
        }
    }

    if (iGameMapPtr) {
        traceFrameStep(FrameStep::GameObjectDispatcherDraw);
        worldDraw(gameObjectDispatcher);
    }

    if (!skipOverlays) {
        traceFrameStep(FrameStep::Overlays);
        drawChatLines(*this);
        drawDebugOverlay(*this);
    }
    // Cleared whether or not the overlays were drawn, so a skip lasts for a single frame.
    skipOverlays = 0;

    traceFrameStep(FrameStep::ActIntDispatcherQuant);
    if (aciCurrentDispatcher) aciCurrentDispatcher->quant();
    traceFrameStep(FrameStep::ActIntDispatcherFlushAll);
    if (aciCurrentDispatcher) aciCurrentDispatcher->flush_all();
}

void drawGameFrame() {
    if (iGameMapPtr) iGameMapPtr->draw();
}

// The camera, the interface and the objects' visibility test reach the game view by these.
static const bool gameViewLinked = [] {
    // Other code reaches the view through these hooks, set at program start. Without a view they
    // report a width and half sides of 0, so callers must be ready for zero.
    gameViewLinks.change = changeGameMap;
    gameViewLinks.projection = calcViewProjection;
    gameViewLinks.width = []() -> int32_t { return iGameMapPtr ? iGameMapPtr->xsize : 0; };
    gameViewLinks.halfSides = [](int32_t& x, int32_t& y) {
        x = iGameMapPtr ? iGameMapPtr->xside : 0;
        y = iGameMapPtr ? iGameMapPtr->yside : 0;
    };
    return true;
}();

// The compass arrow: where the current target lies, the arrow's flight toward it inside the game view, and the
// distance text beside it.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/current_world.h"
#include "core/view_state.h"
#include "world/effects/effect_dispatcher.h"
#include "world/effects/sprite_set.h"
#include "terrain/map_geometry.h"
#include "media/aci_text.h"
#include "lib/dozuve/xgraph.h"
#include "lib/zurur/xrto.h"
#include "network/net_connect.h"
#include "network/net_game_params.h"
#include "network/net_players.h"
#include "terrain/vmap.h"
#include "units/action_dispatcher.h"
#include "units/compas.h"
#include "units/tovrel_unit.h"
#include "universe/ekt_actors.h"
#include "universe/ekt_values.h"
#include "universe/world_table.h"
#include "world/enter_center.h"
#include "world/entry_engine.h"
#include "world/glory_place.h"
#include "world/items_dispatcher.h"
#include "world/sensor_data.h"

namespace {

// Turns the selected target into an arrow and a distance text on the screen. In Compas::quant,
// compas_target_point first reads the target's place according to its type, compas_arrow_step then
// moves the arrow one step toward it, and the sprite and text are drawn at the screen point that
// comes back. The arrow's position and velocity persist in the Compas object between frames, so
// each step builds on the last. Differences go through compas_dx and compas_dy to respect the
// map's wrap, and results are rounded to whole numbers here.
int32_t R(double v) { return static_cast<int32_t>(std::lround(v)); }

// The engine of a passage of the open world.
bool passage_point(const ektPassage* p, int32_t& x, int32_t& y) {
    const auto* engine = p ? static_cast<const PassageEngine*>(p->location) : nullptr;
    if (!engine) return false;
    x = engine->x;
    y = engine->y;
    return true;
}

void put_prefix(char* prefix, int size, const char* text) {
    if (prefix && size > 0) std::snprintf(prefix, static_cast<size_t>(size), "%s", text);
}

}  // namespace

int32_t compas_dx(int32_t d) {
    // The mask also folds negative values: -100 becomes 1948 and then -100 again, while 1500
    // becomes -548. Exactly half way, 1024, comes out as -1024.
    d &= 2047;
    return d >= 1024 ? d - 2048 : d;
}

int32_t compas_dy(int32_t d) {
    if (CurrentWorld < 3 || MapRows <= 0) return d;
    // The remainder keeps the sign of d, hence the correction below. With 1000 rows, -700 becomes
    // 300 and 700 becomes -300.
    d %= MapRows;
    if (d < 0) d += MapRows;
    return d > MapRows / 2 ? d - MapRows : d;
}

bool compas_target_point(const CompasTarget& t, const TovrelUnit& player, int32_t& x, int32_t& y, char* prefix,
                         int prefixSize) {
    // Cleared before the switch, so the caller has a valid string on every return path, including
    // target types that add no text.
    put_prefix(prefix, prefixSize, "");
    switch (t.type) {
    case COMPAS_ESCAVE:
    case COMPAS_SPOT: {
        const auto* center = static_cast<const EnterCenter*>(t.object);
        // The gate is chosen anew from the player's position on each call, so the target can
        // change from one entrance to another as the player moves.
        const EnterEngine* gate = center ? center->nearest(player.x, player.y) : nullptr;
        if (!gate || !gate->action) return false;
        x = gate->action->x;
        y = gate->action->y;
        return true;
    }
    case COMPAS_PASSAGE: return passage_point(static_cast<const ektPassage*>(t.object), x, y);
    case COMPAS_ITEM: {
        const auto* item = static_cast<const StuffObject*>(t.object);
        if (!item) return false;
        const GeneralObject* at = item;
        // A carried item that is off the map has no useful position of its own, so its carrier's
        // is taken.
        if ((item->Status & STATUS_OFF_MAP) && item->carrier) at = item->carrier;
        x = at->x;
        y = at->y;
        return true;
    }
    case COMPAS_TASK: {
        // A task's target is a driver (tasks of target type 5).
        const auto* driver = static_cast<const ektTovrel*>(static_cast<const ektTarget*>(t.object));
        if (!driver || !driver->world) return false;
        if (driver->world->index == CurrentWorld) {
            x = driver->x;
            y = driver->y;
            return true;
        }
        // A driver in another world is reached through the passage that leads there; without one
        // the target has no place.
        return passage_point(ektGetPassage(CurrentWorld, driver->world->index), x, y);
    }
    case COMPAS_SENSOR: {
        const auto* s = static_cast<const SensorDataType*>(t.object);
        if (!s) return false;
        x = s->x;
        y = s->y;
        return true;
    }
    case COMPAS_NET_PLAYER: {
        const auto* p = static_cast<const NetPlayer*>(t.object);
        if (!p) return false;
        x = p->x;
        y = p->y;
        if (prefix && prefixSize > 0)
            std::snprintf(prefix, static_cast<size_t>(prefixSize), "%.*s : ", COMPAS_NAME_MAX, p->name.c_str());
        return true;
    }
    case COMPAS_CHECK_POINT:
        // Undoes the cast made in compas_check_point, where the x was stored in the pointer field.
        x = static_cast<int32_t>(reinterpret_cast<intptr_t>(t.object));
        y = t.y;
        if (net_game_on && net_game_params.gameType == NET_GAME_CHECKPOINTS) {
            // The index is checked before the array is read. C marks a check point in this world,
            // P one that lies in another.
            const bool here = gloryPlaces && gloryPlaceIndex >= 0 && gloryPlaceIndex < gloryPlaceCount &&
                              gloryPlaces[gloryPlaceIndex].world == CurrentWorld;
            put_prefix(prefix, prefixSize, here ? "C : " : "P : ");
        }
        return true;
    default: return false;
    }
}

void compas_arrow_step(Compas& c, int32_t tx, int32_t ty, int32_t playerSpeed, double forwardX, double forwardY,
                       double dt, int& sx, int& sy) {
    // Toward the target, then the velocity scaled to 10 dt.
    const double dx = compas_dx(tx - c.x), dy = compas_dy(ty - c.y);
    const double d = std::sqrt(dx * dx + dy * dy);
    // An arrow exactly on its target gets no push, which also avoids a division by zero.
    if (d != 0) {
        // Adds a push of about 7 to the old velocity, so the arrow turns gradually. For a
        // difference of (30, 40) the distance is 50 and the push is (4, 6).
        c.vx += R(7 * dx / d);
        c.vy += R(7 * dy / d);
    }
    const double v = std::sqrt(double(c.vx) * c.vx + double(c.vy) * c.vy + double(c.vz) * c.vz);
    if (v != 0) {
        // Keeps the direction but fixes the length near 10 dt, whatever the pushes added up to.
        // With dt 1, a velocity of (4, 6) has length 7.2 and becomes (6, 8).
        c.vx = R(c.vx * 10 * dt / v);
        c.vy = R(c.vy * 10 * dt / v);
        c.vz = R(c.vz * 10 * dt / v);
    }
    // The move with the player's own motion.
    c.x = (c.x + c.vx + R(playerSpeed * forwardX)) & 2047;
    c.y = c.y + c.vy + R(playerSpeed * forwardY);
    if (MapRows > 0) c.y &= MapRowMask;
    // Inside the game view: a clamped axis loses its velocity.
    map_to_screen_flat(c.x, c.y, 0, sx, sy);
    const int left = ViewState::clipLeft + COMPAS_MARGIN_LEFT_TOP;
    const int top = ViewState::clipTop + COMPAS_MARGIN_LEFT_TOP;
    const int right = ViewState::clipRight - COMPAS_MARGIN_RIGHT_BOTTOM;
    const int bottom = ViewState::clipBottom - COMPAS_MARGIN_RIGHT_BOTTOM;
    if (sx < left || sx > right) {
        sx = sx < left ? left : right;
        c.vx = 0;
    }
    if (sy < top || sy > bottom) {
        sy = sy < top ? top : bottom;
        c.vy = 0;
    }
    // The screen point back on the map is the arrow's new place.
    int mx = 0, my = 0;
    screen_to_map(sx, sy, mx, my);
    // Storing the clamped point keeps the arrow from running on outside the view, from where it
    // would first have to travel back.
    c.x = mx & 2047;
    c.y = wrapMapRow(my);
}

void Compas::quant() {
    TovrelUnit* u = actionDispatcher.playerUnit;
    if (!current || !u || u->doorState != 1 || !u->collisionsOn) return;
    int32_t tx = 0, ty = 0;
    char prefix[COMPAS_NAME_MAX + 8];
    // A target without a place draws nothing this frame but stays selected.
    if (!compas_target_point(*current, *u, tx, ty, prefix, sizeof prefix)) return;

    int sx = 0, sy = 0;
    compas_arrow_step(*this, tx, ty, u->speed, u->A_l2g(0, 1), u->A_l2g(1, 1), xtFrameRatio, sx, sy);
    if (COMPAS_SPRITE_SET < effectDispatcher.fireBallSetCount && effectDispatcher.fireBallSets) {
        const SpriteSet& set = effectDispatcher.fireBallSets[COMPAS_SPRITE_SET];
        set.drawAdd(sx, sy, frame);
        set.nextFrame(frame);
    }

    // The distance text, pulled from the arrow toward the view centre.
    const double dx = compas_dx(tx - u->x), dy = compas_dy(ty - u->y);
    char text[COMPAS_NAME_MAX + 32];
    // The distance runs from the player, not from the arrow, and is shown in hundreds with the
    // rest dropped: (300, 400) gives 500 and prints 5.
    std::snprintf(text, sizeof text, "%s%d", prefix, static_cast<int>(std::sqrt(dx * dx + dy * dy)) / 100);
    const int length = static_cast<int>(std::strlen(text));
    const int halfWidth = (ViewState::clipRight - ViewState::clipLeft) / 2;
    const int halfHeight = (ViewState::clipBottom - ViewState::clipTop) / 2;
    // Both halves are divisors below, so an empty view has to leave here.
    if (halfWidth <= 0 || halfHeight <= 0) return;
    // The shift grows with the text's length and the arrow's distance from the centre. With centre
    // 400, arrow at 100, 5 characters and half width 300, it is 15032 / 300 = 50, giving 150.
    // Right of the centre it is negative, which pulls the text back into the view.
    const int textX = sx + ((ViewState::centerX - sx) * length * 10 + 32) / halfWidth;
    const int textY = sy + ((ViewState::centerY - sy) * 18 + 32) / halfHeight;
    int cl, ct, cr, cb;
    // The clip rectangle belongs to the shared screen object, so it is saved here and put back
    // after the text.
    xgrScreen.get_clip(&cl, &ct, &cr, &cb);
    xgrScreen.set_clip(ViewState::clipLeft, ViewState::clipTop, ViewState::clipRight, ViewState::clipBottom);
    aciOutText(textX, textY, COMPAS_TEXT_COLOUR, text, 0, 0, 0);
    xgrScreen.set_clip(cl, ct, cr, cb);
}

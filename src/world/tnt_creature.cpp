// TntCreature: set-up from its record, growth, chance explosions, the explosion with its chain, and the
// network side of the explosive objects.
#include "world/tnt_creature.h"

#include <cmath>

#include "core/current_world.h"
#include "dynamics/moving_object.h"
#include "world/effects/effect_dispatcher.h"
#include "core/game_random.h"
#include "core/object_lists.h"
#include "core/sin_tables.h"
#include "core/sound_effects.h"
#include "core/view_state.h"
#include "network/net_buffers.h"
#include "network/net_connect.h"
#include "terrain/object.h"
#include "terrain/vmap.h"
#include "world/bullet_object.h"
#include "world/local_map_process.h"
#include "world/mobile_location.h"
#include "world/terrain_brush.h"
#include "world/unit_calls.h"

// Runs explosive objects that burst and then grow back in the terrain frame by frame. setup places
// one full-grown; tnt_link_neighbours, run once the table is filled, joins those close together.
// Quant steps an object without the network and net_quant with it, while a touch, a countdown or a
// received event can set off explode, which throws bullets, pushes units and arms the neighbours.
// currentFrame carries the state: 0 is burst, lastFrame full-grown, and anything between can
// already explode again.
TntTableType TntTable;

namespace {

// Shortest signed way round the 2048-wide map, from -1024 to 1023: a difference of 1500 becomes
// 476 - 1024 = -548.
int wrapDx(int d) { return ((d + 1024) & 2047) - 1024; }
// The mask relies on MapRows being a power of two; with no rows the difference passes unwrapped.
int wrapDy(int d) {
    if (MapRows <= 0) return d;
    return ((d + MapRows / 2) & (MapRows - 1)) - MapRows / 2;
}
// Heights from a table are kept within this bound, so that offsets above and below never overflow.
constexpr int32_t TNT_Z_LIMIT = 1 << 16;
int32_t clampZ(int32_t v) { return v < -TNT_Z_LIMIT ? -TNT_Z_LIMIT : v > TNT_Z_LIMIT ? TNT_Z_LIMIT : v; }

int roundHalfAway(double v) { return static_cast<int>(v < 0 ? v - 0.5 : v + 0.5); }

// The object lies within the view: |d| - 2 radius below the view's half extents, distances to its centre.
bool nearView(const TntCreature& t) {
    const int dx = std::abs(wrapDx(t.x - ViewState::cameraX));
    const int dy = std::abs(wrapDy(t.y - ViewState::cameraY));
    return dy - 2 * t.radius < ViewState::halfZoomY && dx - 2 * t.radius < ViewState::halfZoomX;
}

void playPanned(int sound, const TntCreature& t) {
    const MovingObject* player = worldPlayerBody();
    if (!player) return;
    soundPlay(static_cast<SoundID>(sound), 0, wrapDx(player->x - t.x));
}

// A bullet of type `bullet` from the centre to a point one radius away in a random direction.
void chanceBullet(const TntCreature& t, int bullet) {
    const int angle = static_cast<int>(gameRandom(4096));
    const int dx = roundHalfAway(double(t.radius) * cosTable16[angle] / 65536.0);
    const int dy = roundHalfAway(double(t.radius) * sinTable16[angle] / 65536.0);
    launch_bullet(Int3(t.x, t.y, t.z), Int3(t.x + dx, t.y + dy, t.z), bullet);
}

// Growth by one frame when the growth counter runs out; returns true when it advanced.
bool grow(TntCreature& t) {
    // A counter already at 0 advances at once, as net_quant needs after its timed pause.
    if (--t.growthCounter > 0) return false;
    t.growthCounter = t.growthDelay;
    ++t.currentFrame;
    t.location->go_to(t.currentFrame, 0);
    return true;
}

// The network explosion when asked (touch, received event, countdown).
void netExplodeAsked(TntCreature& t, int send) {
    if (t.dormant || t.currentFrame <= 0 || !t.location->in_view(t.x, t.y, t.radius)) return;
    t.explode(send);
}

}  // namespace

TntCreature::~TntCreature() { delete location; }

void TntCreature::setup(int rx, int ry, int rz, int k, const MobileLocation& prototype) {
    GeneralObject::Init();
    x = rx & 2047;
    y = wrapMapRow(ry);
    z = clampZ(rz);
    kind = k;
    Status = 0;
    ID = ID_STATIC_LOCATION;
    growthDelay = net_game_on ? 1 : 1 + static_cast<int>(gameRandom(5));
    regrowDelay = net_game_on ? 350 : 350 + static_cast<int>(gameRandom(350));
    chainDelay = TNT_CHAIN_DELAY;
    delete location;
    // The copy is shifted so that the prototype's first corner lands on the given point, so x and
    // y must still hold that corner here; they move to the centre below.
    location = prototype.copy(x - prototype.x0, y - prototype.y0, "TntLocation");
    const int w = wrapDx(prototype.x1 - prototype.x0);
    const int h = wrapDy(prototype.y1 - prototype.y0);
    x = (x + w / 2) & 2047;
    y = wrapMapRow(y + h / 2);
    // Half the box's diagonal: 60 by 80 gives halves 30 and 40, so a radius of 50.
    radius = static_cast<int32_t>(std::sqrt(double(w / 2) * (w / 2) + double(h / 2) * (h / 2)));
    lastFrame = currentFrame = restoreFrame = location->totalSteps - 1;
    location->go_to(lastFrame, 1);
    dormant = 1;
    neighbourCount = 0;
    if (net_game_on) NetID = netIdCreate(NETCLASS_BARREL);
}

void TntCreature::Quant() {
    if (!location || !location->rows_loaded()) return;
    if (dormant) dormant = 0;
    // Tested before growth, so a half-grown object armed by a neighbour still goes off.
    if (countdown > 0 && --countdown == 0) {
        explode(0);
        return;
    }
    if (currentFrame < lastFrame) {
        if (grow(*this) && worldPlayerUnit() && nearView(*this)) playPanned(64, *this);
        return;
    }
    if (CurrentWorld == 0) {
        if (gameRandom(300) < 5) chanceBullet(*this, 5);
    } else if (CurrentWorld == 1) {
        // Draws 0 to 4 of 1000 arm the countdown, about once in 200 steps.
        if (gameRandom(1000) < 5 && nearView(*this)) countdown = chainDelay;
    }
}

void TntCreature::net_quant() {
    if (!location) return;
    if (!location->in_view(x, y, radius)) {
        dormant = 1;
        return;
    }
    // 83 is BRUSH_KEEP_TYPE, so in world 1 terrainClear flattens every terrain type; elsewhere it
    // edits type 7 alone.
    const int selector = CurrentWorld == 1 ? 83 : 7;
    // Back in view, the shape is rebuilt from the time: burst while the pause lasts, otherwise
    // full-grown at once, skipping the frames between. The ground is cleared at frame 0 before the
    // last frame is applied.
    if (dormant) {
        dormant = 0;
        if (net_world_time < explosionTime) {
            location->go_to(0, 1);
            terrainClear(x, y, radius, selector, z);
            currentFrame = countdown = growthCounter = 0;
        } else {
            currentFrame = lastFrame;
            location->go_to(0, 1);
            terrainClear(x, y, radius, selector, z);
            location->go_to(lastFrame, 0);
        }
    }
    if (countdown > 0 && --countdown == 0) netExplodeAsked(*this, 1);
    // explosionTime is the end of the regrowth pause, not the moment of the burst.
    if (net_world_time < explosionTime) return;
    if (currentFrame < lastFrame) {
        grow(*this);
        return;
    }
    if (CurrentWorld == 1) {
        if (gameRandom(1000) < 5) countdown = chainDelay;
    } else if (CurrentWorld == 0) {
        if (gameRandom(300) < 5) chanceBullet(*this, 5);
    }
}

void TntCreature::Touch(GeneralObject* /*other*/) {
    if (currentFrame == 0 || !location) return;
    if (net_game_on) netExplodeAsked(*this, 1);
    else if (location->rows_loaded()) explode(0);
}

void TntCreature::explode(int send) {
    currentFrame = 0;
    if (location) location->go_to(0, 1);
    localMapProcess.add_map_point(x, y, z, 5, radius + 10);
    effectDispatcher.createFireBall(Int3(x, y, z + 20), 3, nullptr, 256, 0);
    countdown = 0;
    if (net_game_on) {
        growthCounter = 0;
        // The pause is in net_world_time units: a regrowDelay of 350 gives 350 * 256 / 15 = 5973.
        // Without the network the same delay is counted in Quant steps through growthCounter.
        explosionTime = net_world_time + regrowDelay * 256 / 15;
        if (send) {
            net_send_buffer.update_object(NetID, x, y, 0);
            net_send_buffer.put32(explosionTime);
            net_send_buffer.end_event();
        }
    } else {
        growthCounter = regrowDelay;
    }
    playPanned(33, *this);

    if (CurrentWorld >= 0 && CurrentWorld <= 2) {
        static const int bulletByWorld[3] = {6, 7, 8};
        // Sixteen bullets start on the rim, one radius above the centre, and aim four radii out:
        // downward to the centre's height in world 1, upward in worlds 0 and 2.
        for (int angle = 0; angle < 4096; angle += 256) {
            const int dx = roundHalfAway(double(radius) * cosTable16[angle] / 65536.0);
            const int dy = roundHalfAway(double(radius) * sinTable16[angle] / 65536.0);
            const int toZ = CurrentWorld == 1 ? z : z + 2 * radius;
            launch_bullet(Int3(x + dx, y + dy, z + radius), Int3(x + 4 * dx, y + 4 * dy, toZ),
                          bulletByWorld[CurrentWorld]);
        }
        const bool wide = net_game_on && CurrentWorld == 1;
        const int reach = wide ? 199 : 99;
        const int base = wide ? 10000 : 5000;
        for (BaseObject* o = worldUnitsTail(); o; o = o->older) {
            if (o->Visibility != 1) continue;
            const int dx = wrapDx(o->x - x), dy = wrapDy(o->y - y), dz = o->z - z;
            const int d = static_cast<int>(std::sqrt(double(dx) * dx + double(dy) * dy + double(dz) * dz));
            // Distance 0 would divide by zero below. The reach ends just before base - 50 * d hits
            // zero, at 100 or 200, so the push never reverses; at d = 50 it is 2500 / 50 = 50, or
            // 150 when wide.
            if (d < 1 || d > reach) continue;
            MovingObject* body = static_cast<MovingObject*>(o);
            body->push(Real3(dx, dy, dz), (base - 50 * d) / d, 0);
            if (o->ID == ID_TOVREL) worldUnitHit(worldUnitOf(body), 15 << 16, nullptr);
        }
    }
    // Neighbours are armed, not exploded here, so the chain spreads over later steps without
    // recursion. Burst ones are skipped, which keeps the chain from running back; one already
    // counting starts its delay again.
    for (int i = 0; i < neighbourCount; ++i)
        if (neighbours[i] && neighbours[i]->currentFrame > 0) neighbours[i]->countdown = neighbours[i]->chainDelay;
}

void TntCreature::net_event(TntCreature* object, const NetEventRecord& event) {
    XReader body = event.body();
    const int32_t time = body.s32();
    if (!object || body.failed()) return;
    // The received time only tells whether the pause still runs; explode then sets its own
    // explosionTime from the local clock. Passing 0 keeps the event from being sent on again.
    if (!object->dormant && net_world_time < time) netExplodeAsked(*object, 0);
}

void tnt_link_neighbours() {
    for (int i = 0; i < TntTable.count; ++i) {
        TntCreature* a = TntTable.barrels[i];
        a->neighbourCount = 0;
        // Takes the first ones within reach in table order, not the nearest, so when a list fills
        // up a link can be one-sided.
        for (int j = 0; j < TntTable.count && a->neighbourCount < TNT_MAX_NEIGHBOURS; ++j) {
            if (j == i) continue;
            const TntCreature* b = TntTable.barrels[j];
            const int dx = wrapDx(b->x - a->x), dy = wrapDy(b->y - a->y), dz = b->z - a->z;
            const int d = static_cast<int>(std::sqrt(double(dx) * dx + double(dy) * dy + double(dz) * dz));
            if (d <= TNT_NEIGHBOUR_DISTANCE) a->neighbours[a->neighbourCount++] = TntTable.barrels[j];
        }
    }
}

// The destruction of a vehicle: 28 frames of explosions by its car's explosion class (a bubbling variant under
// water, silent frames out of view), then its removal, the player's respawn, the continued death or the game's end.
#include "core/current_world.h"
#include "core/game_random.h"
#include "world/effects/effect_dispatcher.h"
#include "world/effects/particle_objects.h"
#include "world/item_kind_codes.h"
#include "core/game_switch.h"
#include "terrain/map_geometry.h"
#include "core/object_pools.h"
#include "core/sound_effects.h"
#include "core/sound_ids.h"
#include "network/net_catalogue.h"
#include "network/net_connect.h"
#include "network/net_game_params.h"
#include "network/net_players.h"
#include "terrain/palette_transition.h"
#include "units/action_dispatcher.h"
#include "units/camera.h"
#include "units/unit_net.h"
#include "units/tovrel_unit.h"
#include "units/unit_doors.h"
#include "universe/ekt_actors.h"
#include "universe/universe_state.h"
#include "world/glory_place.h"
#include "world/local_map_process.h"

namespace {

constexpr int32_t CONTACT_ABOVE_WATER = 0x20;
// The steps run from 0 to 27, and destroy_quant starts the outcome after the last one.
constexpr int DESTROY_FRAMES = 28;

void explode_sounds(const TovrelUnit& unit) {
    const TovrelUnit* player = actionDispatcher.playerUnit;
    const int pan = player ? wrapDX(unit.x - player->x) : 0;
    soundPlay(SOUND_EXPLODE, 0, pan);
    soundPlay(SOUND_EXPLODE2, 0, pan);
}

}  // namespace

// Picks the world for a network respawn by game type. nextWorld is the fallback, so
// destroy_outcome leaves it unchanged when no rule applies.
int32_t respawn_world() {
    const NetGameParams& p = net_game_params;
    switch (p.gameType) {
    case NET_GAME_KILLS:
        if (p.world == -1 || p.world == 255) return static_cast<int32_t>(gameRandom(3));
        return p.world;
    case NET_GAME_WARES: return CurrentWorld;
    case NET_GAME_CHECKPOINTS:
        if (!gloryPlaces || gloryPlaceCount <= 0) return nextWorld;
        if (gloryPlaceIndex <= 0) return gloryPlaces[0].world;
        // Walks back from the place before gloryPlaceIndex to the nearest one in worlds up to 2.
        // With index 3 and places in worlds 0, 1 and 5, it skips 5 and returns 1. The min keeps an
        // index beyond the table inside it.
        for (int i = std::min(gloryPlaceIndex, gloryPlaceCount) - 1; i >= 0; --i)
            if (gloryPlaces[i].world <= 2) return gloryPlaces[i].world;
        return nextWorld;
    default: return nextWorld;
    }
}

// frontPoint and backPoint are offsets from the unit's position; create_action_unit sets them as
// opposite vectors along the heading.
Int3 TovrelUnit::front_point() const { return Int3(x + frontPoint[0], y + frontPoint[1], z + frontPoint[2]); }
Int3 TovrelUnit::back_point() const { return Int3(x + backPoint[0], y + backPoint[1], z + backPoint[2]); }

void TovrelUnit::explode_at(const Int3& point, int kind, int size, int spread) {
    // The kind is added to the first pool's number, so the explosion pools must stay consecutive.
    effectDispatcher.createExplosion(point, POOL_EXPLOSION_0 + kind, this, size, spread);
}

// E is the explosion class. The thresholds on it add explosions for higher classes, while the
// sounds, the area damage and the blast do not depend on it.
void TovrelUnit::destroy_step_above_water(int32_t E) {
    const Int3 here(x, y, z);
    switch (destroyStep) {
    case 0:
        if (E <= 0) return;
        if (Status & STATUS_DRIVEN_HERE) camera_add_turn_impulse(128);
        explode_at(front_point(), 0, 0x8000, 0);
        return;
    case 3:
        explode_sounds(*this);
        if (E > 1) explode_at(back_point(), 0, 0x8000, 0);
        return;
    case 4:
        switch (E) {
        case 0: explode_at(here, 2, 0x8000, 0); break;
        case 1: explode_at(here, 2, 0x10000, 0); break;
        case 2: explode_at(here, 2, 0x10000, 0x400); break;
        case 3: explode_at(here, 2, 0x18000, 0x400); break;
        default:
            // destroy_quant still increments after this, so a class above 3 gets no explosion here
            // and goes on with step 6.
            if (E > 3) destroyStep = 5;
            break;
        }
        return;
    case 10:
        explode_at(back_point(), 0, 0x4000, 0);
        // The units around are hurt at this one step, a frame before the blast; under water both
        // come at step 11.
        area_damage();
        return;
    case 11:
        if (E > 1) explode_at(front_point(), 0, 0x18000, 0);
        blast(64, modelIndex);
        return;
    case 17: if (E > 0) explode_at(back_point(), 0, 0x4000, 0); return;
    case 18: if (E > 2) explode_at(front_point(), 0, 0x8000, 0x800); return;
    case 21: if (E > 1) explode_at(front_point(), 0, 0x4000, 0); return;
    case 22: if (E > 0) explode_at(front_point(), 0, 0x8000, 0); return;
    case 24: if (E > 2) explode_at(here, 2, 0x2000, 0xC00); return;
    default:
        if ((dynamicState & 0x7) == 0x7) localMapProcess.add_map_point(x, y, z, 8, 0);
        return;
    }
}

void TovrelUnit::destroy_step_under_water() {
    // Bubbles and deformation come on three steps out of four; steps 0, 4, 8 and so on are left
    // out.
    if (destroyStep & 3) {
        const int32_t r = BaseObject::radius;
        // The span covers both sides and the centre: radius 20 draws from 41 values and gives
        // offsets from -20 to 20.
        const int32_t span = 2 * r + 1;
        const int32_t bx = x + static_cast<int32_t>(gameRandom(span)) - r;
        const int32_t by = y + static_cast<int32_t>(gameRandom(span)) - r;
        ObjectStack* pool = effectDispatcher.pool(POOL_SPLASH_300);
        // An empty or absent pool costs only the bubbles; the deformation below is still made.
        auto* burst = pool ? static_cast<WaterParticleObject*>(pool->pop()) : nullptr;
        if (burst) {
            burst->start(20, 5, 768, r, 5, 28, 5, Int3(bx, by, z), 0);
            effectDispatcher.connect_global(burst);
        }
        const int32_t r1 = static_cast<int32_t>(gameRandom(64)), r2 = static_cast<int32_t>(gameRandom(64));
        effectDispatcher.createDeform(Int3(x + 32 - r1, y + 32 - r2, z + 83), 1, 1);
    }
    if (destroyStep == 11) {
        blast(64, modelIndex);
        area_damage();
        explode_sounds(*this);
    }
    // The random draw stands first, so it is made on every step whether or not the contact bits
    // are set.
    if (gameRandom(15) < 5 && (dynamicState & 0x7) == 0x7) localMapProcess.add_map_point(x, y, z, 8, 0);
}

// Out of view, or with disguiseFlag set, the steps still count but nothing is shown, and the area
// damage and the blast are left out too. The medium is tested anew each frame, so a sinking
// vehicle changes to the under water steps midway.
void TovrelUnit::destroy_quant() {
    if (inView && !disguiseFlag) {
        if (dynamicState & CONTACT_ABOVE_WATER)
            destroy_step_above_water(explosionClass);
        else
            destroy_step_under_water();
    }
    // The sequence ends with the step numbered 27 alone: the items step calls this every frame while the armor is
    // gone, and a later frame must not start the outcome (the respawn's countdown) again.
    const int32_t done = destroyStep++;
    if (done != DESTROY_FRAMES - 1) return;
    destroy_outcome();
}

// Another's unit is only marked for removal, and its universe driver is destroyed in a single game
// alone. The own unit respawns in a network game, continues with the continuation item, or else
// ends the game.
void TovrelUnit::destroy_outcome() {
    const bool own = (Status & STATUS_DRIVEN_HERE) != 0;
    if (!own) {
        if (!net_game_on && tovrel) tovrel->destroy(killedByPlayer);
        Status |= STATUS_REMOVE;
        return;
    }
    // Hands the unit to the door states, which door_quant advances. doorBusy keeps a touched
    // sensor from starting another transition meanwhile, and the null doorEngine drops a door left
    // from before the death.
    auto reborn = [this](int state, int timer, int transition, int steps, int collisions) {
        doorState = state;
        doorTimer = timer;
        paletteTransitionQueue.post(transition, steps, nullptr);
        doorBusy = 1;
        collisionsOn = collisions;
        doorEngine = nullptr;
        switch_analysis(0);
    };
    if (net_game_on) {
        net_stat_event(NET_STAT_DEATH);
        net_send_player_body(&net_own_body);
        // The world is chosen before the door state is set, so that the states find nextWorld
        // ready.
        nextWorld = respawn_world();
        reborn(69, 10, 3, 10, 1);
        return;
    }
    if (find_item(ITEM_CONTINUATION)) {
        actionDispatcher.deathContinued = 1;
        ContinuationFlag = 1;
        nextWorld = 0;
        reborn(22, 3, 5, 3, 0);
        return;
    }
    // Without a respawn the unit leaves the map like any other, and the end type and the next
    // screen are set for the game's end.
    Status |= STATUS_REMOVE;
    if (tovrel) tovrel->destroy(killedByPlayer);
    gameEndType = 1;
    pendingRTOID = RTO_LOADING3_ID;
}

// One running device effect: its start, the frames of its start phase, its running action and its end action;
// the dispatcher's start, refusal and ending of effects and the list's release.
#include "units/device_effect.h"

#include <cmath>
#include <vector>

#include "core/current_world.h"
#include "core/game_random.h"
#include "core/view_state.h"
#include "world/effects/effect_dispatcher.h"
#include "world/effects/particle_objects.h"
#include "core/object_pools.h"
#include "core/sound_effects.h"
#include "core/sound_ids.h"
#include "network/net_connect.h"
#include "terrain/color_id.h"
#include "terrain/fixed_tables.h"
#include "terrain/model_catalogue.h"
#include "terrain/terrain_marks.h"
#include "terrain/vmap.h"
#include "units/action_dispatcher.h"
#include "units/release_object.h"
#include "units/tovrel_unit.h"
#include "units/unit_items.h"
#include "universe/ekt_actors.h"
#include "world/bullet_object.h"
#include "world/items_dispatcher.h"
#include "world/local_map_process.h"

// Runs the timed effects of the two carried devices as a doubly linked list of heap nodes, newest
// first, owned by the action dispatcher. A caller asks may_start, which also expires the device's
// other effects, and then start_effect adds a node whose timer equals its duration. Once a frame
// effects_quant counts the timers down: a silent or showy start phase comes first, then the
// running action, then the end action. An ended node only gets the type EFFECT_FINISHED, and the
// sweep at the end of effects_quant unlinks and frees it. The lure shares its target through the
// global point defined here.
InsectAttractor insectAttractor;

namespace {

// Indexed by command - 1. The start phase takes the first 69 frames, so duration 70 leaves no
// running frame and the doors act only in their end action. Burrow's 570 gives running frames with
// timer 500 down to 1, and dissolve's 270 gives 200 down to 1.
constexpr DeviceCommand kProtractorCommands[8] = {
    {EFFECT_DOORS, 70},
    {EFFECT_SIZE, EFFECT_UNTIL_ENDED_PROTRACTOR},
    {EFFECT_BARRIER, EFFECT_UNTIL_ENDED_PROTRACTOR},
    {EFFECT_LURE, EFFECT_UNTIL_ENDED_PROTRACTOR},
    {EFFECT_LIFT, EFFECT_UNTIL_ENDED_PROTRACTOR},
    {EFFECT_BURROW, 570},
    {EFFECT_DISSOLVE, 270},
    {EFFECT_FINISHED, 0},  // 8: the light
};
// Here the start phase is 24 frames. The drop with 25 has no running frame and does its work at
// the end, while the fire with 40 runs for the 15 frames with timer 15 down to 1.
constexpr DeviceCommand kMessiahCommands[6] = {
    {EFFECT_CLOAK, EFFECT_UNTIL_ENDED_MESSIAH},
    {EFFECT_TELEPORT, 0},
    {EFFECT_DISGUISE, EFFECT_UNTIL_ENDED_MESSIAH},
    {EFFECT_FIRE, 40},
    {EFFECT_DROP, 25},
    {EFFECT_FINISHED, 0},  // 6: the ring
};

// The sign letter each Protractor effect writes into the ground at its start (by type 1-8).
int signLetterOf(int32_t type) {
    switch (type) {
    case EFFECT_DOORS: return 4;
    case EFFECT_SIZE: return 6;
    case EFFECT_BARRIER: return 3;
    case EFFECT_LURE: return 7;
    case EFFECT_LIFT: return 8;
    case EFFECT_BURROW: return 9;
    case EFFECT_DISSOLVE: return 5;
    default: return 0;
    }
}

// The start ring's radius by type (9, 11, 12, 13).
int startRingRadius(int32_t type) {
    switch (type) {
    case EFFECT_CLOAK: return 80;
    case EFFECT_DROP: return 20;
    case EFFECT_FIRE: return 50;
    case EFFECT_DISGUISE: return 200;
    default: return 0;
    }
}

constexpr int RING_MAXIMUM = 300;
constexpr int RING_STEP = 15;
constexpr int BURROW_HEIGHT = -32;
constexpr int BURROW_DUST_POINTS = 100;
constexpr int BURROW_DUST_SPREAD = 40;
constexpr int DISSOLVE_RADIUS = 300;
// Equals the running frames of the dissolving effect, 270 - 70 = 200, so a change of that duration
// in the command table needs the same change here.
constexpr int DISSOLVE_FRAMES = 200;
constexpr int LIFT_HEIGHT = 399;
constexpr int32_t FULLY_DUG = 256;

// The null test matters: without it a missing carrier would equal a missing player unit and count
// as the player.
bool isPlayer(const TovrelUnit* unit) { return unit && unit == actionDispatcher.playerUnit; }

void showCommandRing() {
    actionDispatcher.commandRing.start(ViewState::centerX, ViewState::centerY, 20, RING_MAXIMUM, RING_STEP);
}

// The carrier back where the burrow put it: at (x, y) at the burrow height, heading kept.
void placeUnderground(TovrelUnit& carrier, int x, int y) {
    carrier.place(1, x, y, BURROW_HEIGHT, 0, carrier.heading, 0);
}

// Body colour ids of the insect shape by the car's colour (0-3).
int disguiseColour(const TovrelUnit& carrier) {
    static constexpr int colours[4] = {21, 7, 8, 9};
    const int c = carrier.tovrel && carrier.tovrel->car ? carrier.tovrel->car->colour : 0;
    // A colour outside 0-3, or a carrier without a car, takes the first entry, 21.
    return colours[c >= 0 && c < 4 ? c : 0];
}

// The carrier's model scattered into a cloud: two points from every triangle of the body fly in straight lines to
// random points within the radius around it over the given frames (only in view).
void scatterModel(TovrelUnit& carrier, int radius, int frames) {
    // The cloud is only decoration: out of view, without a model or with no free pool object the
    // effect goes on without it.
    if (!carrier.inView || !carrier.model || !carrier.model->triangles) return;
    ObjectStack* pool = effectDispatcher.pool(POOL_TARGET_TRAIL);
    auto* cloud = pool ? static_cast<TargetParticleObject*>(pool->pop()) : nullptr;
    if (!cloud) return;
    cloud->start(Int3(carrier.x, carrier.y, carrier.z), frames, 0);
    // Two points are wanted per triangle, but both loops also stop at the cloud's capacity, so a
    // detailed model fills it from its first triangles only.
    for (int i = 0; i < carrier.model->num_poly && cloud->pointCount < cloud->capacity; ++i) {
        const ModelTriangle& t = carrier.model->triangles[i];
        // The triangle's middle is scaled to the unit's present size and then turned from the
        // body's axes into the map's, giving an offset from the carrier.
        const Real3 w = carrier.A_l2g * Real3(t.middle_x * carrier.scale_size, t.middle_y * carrier.scale_size,
                                              t.middle_z * carrier.scale_size);
        // An id outside the colour table falls back to entry 1, which keeps the lookup in bounds.
        const int colour = ColorIdTable[t.color_id < COLOR_ID_COUNT ? t.color_id : 1].base;
        for (int k = 0; k < 2 && cloud->pointCount < cloud->capacity; ++k) {
            const int a = static_cast<int>(gameRandom(4096));
            const int d = static_cast<int>(gameRandom(static_cast<uint32_t>(radius)));
            TrailPoint& p = cloud->points[cloud->pointCount++];
            p = TrailPoint{};
            p.colour = static_cast<uint8_t>(colour);
            // Coordinates wrap at the map's edge before they become fixed point with 8 fraction
            // bits: x 2040 with offset 20 gives 2060 & 2047 = 12, stored as 3072. The mask also
            // wraps negative sums, -5 to 2043.
            p.x = ((carrier.x + static_cast<int>(std::lround(w.x))) & 2047) * 256;
            p.y = ((carrier.y + static_cast<int>(std::lround(w.y))) & MapRowMask) * 256;
            p.targetX = ((carrier.x + static_cast<int>(std::lround(d * fixed_cos(a)))) & 2047) * 256;
            p.targetY = ((carrier.y + static_cast<int>(std::lround(d * fixed_sin(a)))) & MapRowMask) * 256;
            p.distance = static_cast<uint16_t>(frames);
        }
    }
    cloud->radius = radius;
    effectDispatcher.connect_global(cloud);
}

// Every item of the unit leaves it onto the map, 4 radii above it.
void dropAllCargo(TovrelUnit& unit) {
    // The items are gathered before the first one leaves, so the walk does not rely on cargoNext
    // links while the cargo list is being changed. The guard ends the walk even if the chain
    // should loop.
    std::vector<StuffObject*> items;
    int guard = 0;
    for (StuffObject* p = unit.cargo; p && guard < ITEM_POOL_MAX; p = p->cargoNext, ++guard) items.push_back(p);
    for (StuffObject* item : items) leave_onto_map(unit, item, 4);
}

}  // namespace

const DeviceCommand* device_command(int device, int command) {
    if (device == DEVICE_PROTRACTOR && command >= 1 && command <= 8) return &kProtractorCommands[command - 1];
    if (device == DEVICE_MESSIAH && command >= 1 && command <= 6) return &kMessiahCommands[command - 1];
    return nullptr;
}

int effect_device(int32_t type) {
    if (type >= EFFECT_DOORS && type <= EFFECT_DISSOLVE) return DEVICE_PROTRACTOR;
    if (type >= EFFECT_CLOAK && type <= EFFECT_DISGUISE) return DEVICE_MESSIAH;
    return 0;
}

// A type that belongs to neither device gets the Protractor's length.
static int32_t startFrames(int32_t type) {
    return effect_device(type) == DEVICE_MESSIAH ? MESSIAH_START_FRAMES : PROTRACTOR_START_FRAMES;
}

bool DeviceEffect::running() const { return timer < duration - startFrames(type); }

// True for one timer value only, 500 for a burrow of 570 frames. One-time setup hangs on it, so
// the timer must not jump past this value if the setup is to happen.
bool DeviceEffect::first_running_frame() const { return timer == duration - startFrames(type) - 1; }

void DeviceEffect::quant(TovrelUnit* carrier) {
    if (type == EFFECT_FINISHED) return;
    --timer;
    // The sign sound lasts just for the start phase. An effect expired early by may_start also
    // passes this test, since its timer has dropped below zero.
    if (signSounding && timer < duration - PROTRACTOR_START_FRAMES) {
        soundStop(SOUND_SIGN);
        signSounding = 0;
    }
    // Falls on the tenth frame, inside the start phase. A late replay begins beyond that point and
    // shows no ring.
    if (effect_device(type) == DEVICE_MESSIAH && timer == duration - 10 && isPlayer(carrier)) showCommandRing();
    // Tested before the running action, so an effect whose timer was set to 0 ends in this frame
    // without running once more.
    if (timer < 1) {
        end_action(carrier);
    } else if (running()) {
        running_action(carrier);
    }
}

// Unlike the expiry in may_start, this does not wait for the next quant. The node stays in the
// list as finished until effects_quant frees it.
void DeviceEffect::end_now(TovrelUnit* carrier) {
    if (type == EFFECT_FINISHED) return;
    timer = 0;
    if (signSounding) soundStop(SOUND_SIGN);
    signSounding = 0;
    end_action(carrier);
}

void DeviceEffect::running_action(TovrelUnit* carrier) {
    const bool first = first_running_frame();
    switch (type) {
    case EFFECT_SIZE:
        if (first && carrier) {
            // Half of the kept original size, not of the present one, so the end action can
            // restore it exactly from the same copy.
            carrier->scale_size = carrier->scale_size_copy * 0.5;
            soundPlay(SOUND_RESIZE, 0, 0);
        }
        break;
    case EFFECT_BARRIER:
        if (!carrier) break;
        // The barrier travels with its carrier: the position is refreshed each running frame, and
        // find_device_barrier reads it from here.
        x = carrier->x;
        y = carrier->y;
        z = carrier->z;
        if (first) {
            soundPlay(SOUND_BARRIER, 0, 0);
            if (isPlayer(carrier)) actionDispatcher.barrierRing.running = 1;
        }
        break;
    case EFFECT_LURE:
        // The point is set once from where the effect started and does not follow the carrier. No
        // carrier is needed.
        if (first) {
            insectAttractor.x = x;
            insectAttractor.y = y;
            insectAttractor.z = z;
        }
        break;
    case EFFECT_LIFT:
        if (!carrier) break;
        // The height is tested anew each frame: up to 399 the random value goes into the second
        // argument of the push, above it into the third.
        if (carrier->z <= LIFT_HEIGHT)
            carrier->push(Real3(0, 0, 64), static_cast<int>(gameRandom(25)), 0);
        else
            carrier->push(Real3(0, 0, 64), 1, static_cast<int>(gameRandom(50)));
        loopRequest |= SoundLoopCopter;
        break;
    case EFFECT_BURROW:
        if (!carrier) break;
        if (first) {
            // The effect's x and y stay those of its start, so the carrier is held at the place
            // where the command was given.
            placeUnderground(*carrier, x, y);
            for (int i = 0; i < BURROW_DUST_POINTS; ++i) {
                // An offset centred on zero, 81 possible values for a spread of 40, wrapped at the
                // map's edge below.
                const int dx = static_cast<int>(gameRandom(2 * BURROW_DUST_SPREAD + 1)) - BURROW_DUST_SPREAD;
                const int dy = static_cast<int>(gameRandom(2 * BURROW_DUST_SPREAD + 1)) - BURROW_DUST_SPREAD;
                localMapProcess.add_dust((x + dx) & 2047, (y + dy) & MapRowMask, 0, 0);
            }
            carrier->CrotRigStart();
            // Later frames leave the carrier alone until the rig counter is 0, then renew the
            // flag, the place and the loop sound every frame.
            carrier->burrowFlag = 1;
        } else if (carrier->crot_rig_counter == 0) {
            carrier->burrowFlag = 1;
            placeUnderground(*carrier, x, y);
            loopRequest |= SoundLoopCrot;
        }
        break;
    case EFFECT_DISSOLVE:
        if (first && carrier) {
            soundPlay(SOUND_FUNCTION, 1, 0);
            // The end action reverses this line and the next; the two places must stay in step.
            carrier->collisionsOn = 0;
            carrier->switch_analysis(1);
            scatterModel(*carrier, DISSOLVE_RADIUS, DISSOLVE_FRAMES);
        }
        break;
    case EFFECT_CLOAK:
        if (first && carrier) {
            soundPlay(SOUND_CLOAK, 0, 0);
            carrier->cloak = 2;
            release_object(carrier, 0);
        }
        break;
    case EFFECT_FIRE: {
        // The division below uses duration - 25, so shorter durations are turned away first.
        if (!carrier || duration <= 25) break;
        soundPlay(SOUND_FIRE, 0, 0);
        // One shot a frame sweeps a full circle of 4096 units as the timer falls. With duration 40
        // the divisor is 15: timer 15 gives 4096, 14 gives 3822 and 1 gives 273, so 15 shots about
        // 24 degrees apart.
        const int a = static_cast<int>(int64_t{timer} * 4096 / (duration - 25));
        const double c = fixed_cos(a), s = fixed_sin(a);
        const int r = carrier->BaseObject::radius;
        // The shot starts 3 radii from the carrier's centre and aims at 4 radii on the same
        // bearing, so it flies straight outwards.
        const Int3 from(carrier->x + static_cast<int>(std::lround(3 * r * c)),
                        carrier->y + static_cast<int>(std::lround(3 * r * s)), carrier->z);
        const Int3 to(carrier->x + static_cast<int>(std::lround(4 * r * c)),
                      carrier->y + static_cast<int>(std::lround(4 * r * s)), carrier->z);
        launch_bullet(from, to, 0);
        break;
    }
    case EFFECT_DISGUISE:
        if (first && carrier) {
            soundPlay(SOUND_BEEBSOSPY, 0, 0);
            carrier->disguiseFlag = 1;
            // The end action gives the own shape back by borrowing null.
            carrier->borrow_shape(&modelList.get(modelList.find("Bug")));
            carrier->set_color_id(disguiseColour(*carrier));
        }
        break;
    default: break;
    }
}

void DeviceEffect::end_action(TovrelUnit* carrier) {
    // Finished before the action runs: an end reached again from inside it (a vehicle that drops a device here
    // ends that device's effects) finds nothing to end.
    const int32_t ending = type;
    type = EFFECT_FINISHED;
    // An effect may be ended during its start phase, so these cases must also hold when the first
    // running frame never came. Lift and fire have no case because they leave nothing to undo.
    switch (ending) {
    case EFFECT_DOORS:
        // The doors' whole effect: the start phase is just a delay, and nothing opens once
        // spot1Done is set.
        if (!actionDispatcher.spot1Done) actionDispatcher.world3DoorsOpen = 1;
        break;
    case EFFECT_SIZE:
        if (carrier) carrier->scale_size = carrier->scale_size_copy;
        soundPlay(SOUND_RESIZE, 0, 0);
        break;
    case EFFECT_BARRIER:
        soundPlay(SOUND_BARRIER, 0, 0);
        // Cleared for any carrier, although only the player's barrier sets it running.
        actionDispatcher.barrierRing.running = 0;
        break;
    case EFFECT_LURE: insectAttractor.clear(); break;
    case EFFECT_BURROW:
        if (!carrier) break;
        carrier->burrowFlag = 0;
        carrier->previousDigDepth = FULLY_DUG;
        break;
    case EFFECT_DISSOLVE:
        soundStop(SOUND_FUNCTION);
        if (!carrier) break;
        carrier->collisionsOn = 1;
        carrier->switch_analysis(0);
        break;
    case EFFECT_CLOAK:
        // The value goes from 2 to 1 here, not to 0.
        if (carrier) carrier->cloak = 1;
        soundPlay(SOUND_CLOAK, 0, 0);
        break;
    case EFFECT_DROP:
        for (BaseObject* p = actionDispatcher.tail; p; p = p->older) {
            TovrelUnit* unit = static_cast<TovrelUnit*>(p);
            // The carrier keeps its cargo; with a null carrier no unit is spared on that account.
            if (unit == carrier || unit->Visibility != 1) continue;
            // In a network game each side empties only the units it drives itself.
            if (net_game_on && !(unit->Status & STATUS_DRIVEN_HERE)) continue;
            dropAllCargo(*unit);
        }
        break;
    case EFFECT_DISGUISE:
        if (carrier) {
            carrier->borrow_shape(nullptr);
            carrier->disguiseFlag = 0;
        }
        soundPlay(SOUND_BEEBSOSPY, 0, 0);
        break;
    default: break;
    }
}

// Does not check whether the effect is allowed; callers ask may_start first where that matters.
// The new node becomes the head, and the list owns it until effects_quant or free_effects deletes
// it.
DeviceEffect* ActionDispatcher::start_effect(int type, int x, int y, int z, int duration, int late) {
    auto* e = new DeviceEffect;
    e->type = type;
    e->x = x;
    e->y = y;
    e->z = z;
    e->timer = e->duration = duration;
    e->next = effectZones;
    if (effectZones) effectZones->previous = e;
    effectZones = e;
    if (late) {
        // Set so that the next quant lands on the first running frame: a burrow gets 570 - 69 =
        // 501, which counts down to 500. Other types keep their full timer. Either way a late
        // start returns before the sign, ring and sound.
        if (type >= EFFECT_SIZE && type <= EFFECT_BURROW) e->timer = duration - PROTRACTOR_START_FRAMES;
        else if (type == EFFECT_CLOAK || type == EFFECT_DISGUISE) e->timer = duration - MESSIAH_START_FRAMES;
        return e;
    }
    if (effect_device(type) == DEVICE_PROTRACTOR) {
        if (signLetter) signLetter->start_letter(x, y, z, signLetterOf(type));
        soundPlay(SOUND_SIGN, 1, 0);
        e->signSounding = 1;
    } else if (type == EFFECT_CLOAK || type == EFFECT_DROP || type == EFFECT_FIRE || type == EFFECT_DISGUISE) {
        // Only a player who carries the device sees the ring; the sound below plays for any
        // carrier.
        if (holderOfItem38 && holderOfItem38 == playerUnit)
            startRing.start(ViewState::centerX, ViewState::centerY, startRingRadius(type), RING_MAXIMUM, RING_STEP);
        soundPlay(SOUND_MESSIAH, 0, 0);
    }
    return e;
}

// More than a question: it also expires the device's effects, so call it only when a command is
// really given. Giving the command of a running effect again therefore switches that effect off
// and starts nothing.
int ActionDispatcher::may_start(int device, int type) {
    if (device == DEVICE_PROTRACTOR) {
        bool refused = false;
        for (DeviceEffect* e = effectZones; e; e = e->next) {
            // Dissolving cannot be cut short by another command; its timer is left as it is.
            if (e->type == EFFECT_DISSOLVE) return 0;
            if (effect_device(e->type) != DEVICE_PROTRACTOR) continue;
            if (e->type == type) refused = true;
            // The end action is left to the next effects_quant, which has the device's carrier at
            // hand; the timer then falls to -1 and counts as ended.
            e->timer = 0;
        }
        if (refused) return 0;
        // Burrowing is refused in world 7, yet the device's earlier effects have already been
        // expired above.
        return !(type == EFFECT_BURROW && CurrentWorld == 7);
    }
    if (device == DEVICE_MESSIAH) {
        bool refused = false;
        for (DeviceEffect* e = effectZones; e; e = e->next) {
            if (effect_device(e->type) != DEVICE_MESSIAH) continue;
            // A repeated command is refused, but the player who carries the device still gets a
            // ring as an answer.
            if (e->type == type) {
                refused = true;
                if (holderOfItem38 && holderOfItem38 == playerUnit) showCommandRing();
            }
            e->timer = 0;
        }
        return !refused;
    }
    return 0;
}

// The carrier is passed in by the caller rather than read from holderOfItem37, and its changed
// size, shape or flags are restored at once.
void ActionDispatcher::end_protractor_effects(TovrelUnit* carrier) {
    for (DeviceEffect* e = effectZones; e; e = e->next)
        if (effect_device(e->type) == DEVICE_PROTRACTOR) e->end_now(carrier);
}

void ActionDispatcher::end_messiah_effects(TovrelUnit* carrier) {
    for (DeviceEffect* e = effectZones; e; e = e->next)
        if (effect_device(e->type) == DEVICE_MESSIAH) e->end_now(carrier);
}

void ActionDispatcher::effects_quant() {
    // No node is freed in this pass, so an end action that ends further effects of the list leaves
    // the walk valid.
    for (DeviceEffect* e = effectZones; e; e = e->next)
        e->quant(effect_device(e->type) == DEVICE_PROTRACTOR ? holderOfItem37 : holderOfItem38);
    for (DeviceEffect* e = effectZones; e;) {
        // Read before the node may be deleted.
        DeviceEffect* next = e->next;
        if (e->type == EFFECT_FINISHED) {
            // A node without a predecessor is the head, so the list's start moves on instead.
            if (e->previous) e->previous->next = next;
            else effectZones = next;
            if (next) next->previous = e->previous;
            delete e;
        }
        e = next;
    }
}

// Frees the nodes without their end actions, so units and sounds stay as they are.
void ActionDispatcher::free_effects() {
    while (effectZones) {
        DeviceEffect* next = effectZones->next;
        delete effectZones;
        effectZones = next;
    }
}

const DeviceEffect* ActionDispatcher::barrier_effect() const {
    // Newest first, and a barrier still in its start phase counts too, at the place where it was
    // started.
    for (const DeviceEffect* e = effectZones; e; e = e->next)
        if (e->type == EFFECT_BARRIER) return e;
    return nullptr;
}

bool find_device_barrier(int32_t& x, int32_t& y, int32_t& z) {
    const DeviceEffect* e = actionDispatcher.barrier_effect();
    // The caller's coordinates stay untouched when no barrier exists.
    if (!e) return false;
    x = e->x;
    y = e->y;
    z = e->z;
    return true;
}

// The dispatcher of the driving units: the fixed pool of vehicles, the player's vehicle and its state, the
// touch queues and the steering tables.
#pragma once

#include <cstdint>

#include "world/effects/light_point.h"
#include "core/object_lists.h"
#include "core/object_pools.h"
#include "units/device_effect.h"
#include "universe/player_words.h"
#include "world/touch_queues.h"  // TouchQueue

class TovrelUnit;
class StuffObject;
class Parser;
class MoleProcess;

constexpr int SPY_CANDIDATES = 100;
constexpr int TOUCH_QUEUE_SIZE = 500;
constexpr int ACTIVE_ITEMS = 8;

// One touch of this frame (written by the contact and item code, read by the computer drivers).
struct TouchEvent {
    int32_t kind = 0;                  // 0x40 a vehicle contact, 1 a bullet hit, else the item's ObjectID
    int32_t valid = 0;                 // 0 once the event's object went away
    GeneralObject* source = nullptr;   // the acting unit (for a bullet hit the unit hit)
    GeneralObject* target = nullptr;   // the object acted on (for a bullet hit the bullet's owner)
};


class ActionDispatcher : public UnitList {
public:
    int32_t pooledCount = 0;           // "NumActionUnit"
    ObjectStack unitPool;              // idle units
    TovrelUnit** units = nullptr;      // every built unit, in build order
    int32_t passageCooldown = 0;
    TovrelUnit* playerUnit = nullptr;  // the player's vehicle; null while there is none
    MoleProcess* signLetter = nullptr;
    int32_t spyCount = 0, spyIndex = -1;
    TovrelUnit* spyCandidates[SPY_CANDIDATES] = {};
    TovrelUnit* spyTarget = nullptr;
    LightPoint* extraLight = nullptr;  // placed by the device code, stopped at close
    int32_t remoteUnitsSeen = 0;
    int32_t aiEventTotal = 0;
    // Saved in the objects block (with letterOrder): exits from spots and escaves, production-cycle hints
    // shown, the two sensor events, the item menus the dialogue unlocked and the continued death.
    int32_t spotExits = 0, escaveExits = 0;
    int32_t cycleHints = 0;
    int32_t lastExitKind = 0, lastExitY = 0;
    StuffObject* raceItem = nullptr;
    int32_t raceCount = 0;
    int32_t spot1Done = 0, signDone = 0;
    int32_t item38Allowed = 0, item37Allowed = 0;
    int32_t deathContinued = 0;
    int32_t oxygenMaxShown = 0, oxygenShown = 0;
    StuffObject* activeItems[ACTIVE_ITEMS] = {};  // the player's eight active items (null when empty)
    int32_t crossingLineA = -1, crossingLineB = -1, crossingDirection = 0, crossingState = 2;
    TovrelUnit* holderOfItem37 = nullptr;
    TovrelUnit* holderOfItem38 = nullptr;
    int32_t spotHintCount = 0, escaveHintCount = 0, stuckFrames = 0;
    uint8_t protractorByte = 0, messiahByte = 0;
    int32_t lightTimer = 0, ringTimer = 0, oxygenBarTimer = 0, finalTeleport = 0;
    int32_t world3CameraCount = 0, world3DoorTouched = 0, world3DoorsOpen = 0, world7Sensors = 0;
    // Touch queues: two sides of three queues; `touchSide` is written this frame, the other was last frame's.
    TouchEvent touches[2][3][TOUCH_QUEUE_SIZE];
    int32_t touchCounts[2][3] = {};
    int32_t touchSide = 1, touchPrevSide = 0;
    int32_t shownLuck = 0, shownDominance = 0;
    int32_t spaceLatch = 0;
    LightPoint spyLight;               // the player's own flickering light over the spy target
    // The running device effects (newest first, owned) and the three rings they show: at the start of a Ziru.
    // Vivovoz effect, at its commands, and around the player's barrier.
    DeviceEffect* effectZones = nullptr;
    EffectRing startRing, commandRing, barrierRing;

    // Game-data init ("NumActionUnit" of "game.lst"), release, world open and world close.
    void init(Parser& gameList);
    void free();
    void open(Parser& levelList);
    void close();

    // Appends an event to queue q of this frame's side; a full queue drops it.
    void add_touch(int queue, int32_t kind, GeneralObject* source, GeneralObject* target);

    void quant();             // the units' steps, the camera and the removals
    void draw_effect_bars();  // the player's device-effect bars and rings

    // The device effects (device_effect.cpp, device_commands.cpp): the per-frame step with the network replay and
    // the pending commands; a new effect at the head of the list (late: a replay that skips the start phase);
    // whether a command's effect may start (it ends the device's running effects); every effect of one device
    // ended at once on its carrier (the device left it); one frame of every effect and the finished ones
    // unlinked; the list released; the first barrier (type 4), or null.
    void device_quant();
    DeviceEffect* start_effect(int type, int x, int y, int z, int duration, int late);
    int may_start(int device, int type);
    void end_protractor_effects(TovrelUnit* carrier);
    void end_messiah_effects(TovrelUnit* carrier);
    void effects_quant();
    void free_effects();
    const DeviceEffect* barrier_effect() const;

    void NetEvent(const NetEventRecord& event) override;
    void set_player(TovrelUnit* unit);
    void remove_unit(TovrelUnit* unit);
    // Takes an idle unit from the pool and links it at the tail of the active list; null when none is idle.
    TovrelUnit* take_unit();
    void request_action();
    void world_cycle_changed(int value);
    void cycle_hint();
    void allow_item37();
    void allow_item38();
    int spot1_flag_clear() const { return spot1Done == 0; }
    int sign_flag_clear() const { return signDone == 0; }
    int get_death_flag() const { return deathContinued; }
    // The active positions of the player's items (0-7): the use-or-mount of an item (a gun goes into the
    // player's slot of that number), its removal, and the fire of the player's slots.
    void put_active_item(int position, StuffObject* item);
    void unmount_item(StuffObject* item);
    void release_item(StuffObject* item);
    void fire_position(int position);
    // Whether the position holds a gun that its key fires (a special gun only for the special key), or, with
    // position -1, whether any position does.
    bool has_gun(int position, bool special) const;
    void fire_all();
    void fire_special(int position);
    void fire_all_special();
    // The spy marker: candidates rebuilt from the units in view, the target kept or moved on.
    void spy_step();
    // The race line of the frame (race_line.cpp): label, text and shown flag of the interface, raceItem,
    // raceCount, the racers' raceState and the end of a network game whose goal is reached.
    void race_line();

private:
    void remove_marked();
    void release_unit(TovrelUnit* unit);
};

extern ActionDispatcher actionDispatcher;

// The player's vehicle state kept across worlds and saved games: universe/player_words.h.

// 1 when there is a player's unit and it is below the water level (contact bit 0x10), else 0.
int player_below_level();

// The steering tables of the computer drivers (built by init, freed by free).
extern int32_t* SteerCubeRoot;  // 256 entries
extern int32_t* SteerPow06;     // 256 entries
extern int32_t* SteerHalf;      // 2049 entries
extern int32_t* SteerSine;      // 4096 entries
void build_steering_tables();
void free_steering_tables();

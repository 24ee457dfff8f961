// A vehicle's weapon slot: the mounted gun and its shot kind, the fire request by item kind, the per-frame
// launch and reload step, the sight test and the slot's network events.
#pragma once

#include <cstdint>

#include "core/math3d.h"
#include "core/net_event_record.h"

class BaseObject;
class StuffObject;
class TovrelUnit;
class XReader;
struct BulletControlType;

// Slot states.
enum WeaponSlotState : int32_t { SLOT_SHOT_REQUESTED = 0, SLOT_READY = 1, SLOT_RELOADING = 2 };

// Item kinds the weapon code looks at.
enum WeaponItemKind : int32_t {
    WEAPON_AMMO_PLAIN = 11,    // ammunition of kind 3 and 4 guns
    WEAPON_AMMO_HOMING = 12,   // homing ammunition of kind 3 and 4 guns
    WEAPON_AMMO_KIND8 = 13,    // ammunition of kind 8 guns
};

// Ages of received events in network time units (1/256 s).
constexpr int32_t NET_SHOT_REPLAY_AGE = 1280;  // slot updates this old or older replay no shots (5 s)

struct WeaponSlot {
    int32_t netId = 0;
    int32_t itemId = 0;
    int32_t number = 0;
    StuffObject* item = nullptr;
    const BulletControlType* bulletType = nullptr;  // null: nothing mounted
    int32_t launchSpeed = 0;
    int32_t frames = 0;                   // frames since the last launch
    int32_t state = SLOT_READY;
    Int3 launchPoint;
    Matrix33 launchOrientation;
    TovrelUnit* owner = nullptr;
    int32_t homing = 0;
    BaseObject* target = nullptr;
    BaseObject* sightedTarget = nullptr;
    int32_t shotsFired = 0, shotsAnnounced = 0;
    uint8_t slotByte = 0;
    int32_t usedUp = 0;                   // the gun left with its last shot: the step empties the slot

    // Empties the slot for its owner and clears the owner's mount point; the player's slots of a network game
    // get a class-2 identifier and send their create event.
    void init(int slotNumber, TovrelUnit* unit, uint8_t byte);
    // Mounts the gun item with its shot kind: ready, counters 0, the item's model on the mount point.
    void mount(StuffObject* gun);
    // Empties the slot (the state stays as it was).
    void unmount();
    // Clears the mount point; the player's slot of a network game sends its delete event.
    void remove_net();
    // The fire request of the mounted item's kind (charges, refills, cash, sounds).
    void fire();
    // One frame: the launch of a requested shot by its kind, or the reload.
    void fire_step();
    // 1 when the target can be hit now; may set the sighted target.
    int in_sight(BaseObject* aim);

    // The shot's start point: the owner's position plus its model's mount point of this slot, turned.
    Int3 mount_point() const;
    // Sends the slot's update event (network game, the player's own unit); `targetId` as written.
    void send_update(int32_t targetId) const;

private:
    // Takes the first carried item of the kind as the gun's charges; false when none is carried.
    bool refill(int32_t kind);
    // The launch step of a requested shot.
    void launch();
};

// The damage a shot kind deals per frame of reload: power / wait time (the power itself for a wait of 0).
int32_t weapon_damage_rate(const BulletControlType& record);

// Sets up every slot that the unit's matrix lists (slot number, owner, slot byte).
void init_weapon_slots(TovrelUnit& unit);
// remove_net of every slot that the unit's matrix lists.
void remove_weapon_slots_net(TovrelUnit& unit);
// The damage rate of the unit's matrix: the sum of weapon_damage_rate over its slots that hold a shot kind.
int32_t matrix_damage_rate(const TovrelUnit& unit);
// The unit's damage rate recomputed from its slots.
void tovrel_update_fire_rate(TovrelUnit& unit);
// Fills the slots of a computer driver's unit from its cargo: the strongest fitting charged gun per slot.
void tovrel_arm_weapons(TovrelUnit& unit);
// The nearest other visible unit of the active list (squared wrapped distance; the first found wins a tie).
TovrelUnit* nearest_visible_unit(const TovrelUnit& from);
// The shot sound of an item kind (-1 for none) for a replayed shot.
int weapon_replay_sound(int32_t kind);
// Plays the sound id panned by the player's x minus the owner's x; only while the player's unit exists.
void weapon_shot_sound(int id, const TovrelUnit& owner);

// Receivers of the network events of weapon slots (class 2) and of a unit's second identifier (class 3). The
// body readers take the event's body, its age in network time units and the sending client.
void weapon_slot_net_event(const NetEventRecord& event);
void tovrel_net_event(const NetEventRecord& event);
// The update body of a slot event; false (nothing changed) for a short body, a slot byte outside 0 to 7, or an
// owner that is neither present nor a known player.
bool weapon_slot_receive(int code, int32_t id, XReader& body, int32_t age, int client);
// The state record of a unit's second identifier; false when skipped (no such unit, the own unit, one marked
// for removal, or a short body).
bool tovrel_state_receive(int code, int32_t id, XReader& body);
// The remote unit's slots follow their item ids and replay announced shots, one per frame.
void weapon_slots_replay(TovrelUnit& unit);

// The calls by which the world reaches the vehicles above it (the player's vehicle, the vehicles on the map, a
// vehicle's body, its damage and the values the world's objects read of it): each is set once as the program
// starts by the vehicles' own code. Links to code, not state: the program reset leaves them; while one is null
// its call does what the world would do without vehicles (no player, no vehicle, nothing happens, 0).
#pragma once

#include <cstdint>

class BaseObject;
class GeneralObject;
class MovingObject;
class StuffObject;
class TovrelUnit;

// The story words of the worlds in the vehicles' dispatcher (units/action_dispatcher.h, same names): the sign of
// world 8 done, the first spot of world 3 done, the timers of the light and the ring the devices start, the doors
// of world 3 open and the sensors of world 7 touched.
enum WorldStoryWord : int {
    STORY_SIGN_DONE = 0,
    STORY_SPOT1_DONE = 1,
    STORY_LIGHT_TIMER = 2,
    STORY_RING_TIMER = 3,
    STORY_WORLD3_DOORS_OPEN = 4,
    STORY_WORLD7_SENSORS = 5,
};

// A vehicle's cargo list: its first carried item (the rest linked through cargoNext) and their count
// (ektUnitType::cargo, cargoCount).
struct WorldCargo {
    StuffObject** first = nullptr;
    int32_t* count = nullptr;
};

struct WorldUnitCalls {
    // The player's vehicle, null while there is none (units/action_dispatcher.h: actionDispatcher.playerUnit).
    TovrelUnit* (*player)() = nullptr;
    // A vehicle as the moving object it is (null for null).
    MovingObject* (*body)(TovrelUnit* unit) = nullptr;
    // The vehicle an object of the vehicles (ID_TOVREL) is (null for null).
    TovrelUnit* (*unitOf)(GeneralObject* object) = nullptr;
    // The newest vehicle on the map (actionDispatcher.tail; the older ones follow through `older`).
    BaseObject* (*unitsTail)() = nullptr;
    // How many other players' vehicles were seen (actionDispatcher.remoteUnitsSeen).
    int32_t (*remoteUnitsSeen)() = nullptr;
    // One of the story words of the worlds the vehicles' dispatcher keeps and saves (WorldStoryWord).
    int32_t* (*storyWord)(int word) = nullptr;
    // 1 when a creature may go for the vehicle: it meets things, is not cloaked and wears no insect shape.
    int (*creatureMayChase)(const TovrelUnit* unit) = nullptr;
    // 1 while the vehicle wears the insect shape of its device (TovrelUnit::disguiseFlag).
    int (*disguised)(const TovrelUnit* unit) = nullptr;
    // Damage to the vehicle: energy first, the rest from armor, with the attacker's kill credit (TovrelUnit::hit).
    void (*hit)(TovrelUnit* unit, int32_t damage, GeneralObject* attacker) = nullptr;
    // The vehicle's driving speed (ActionUnit::speed).
    int32_t (*speed)(const TovrelUnit* unit) = nullptr;
    // The vehicle's count of the course's check sensors passed in order (TovrelUnit::lightLevel).
    int32_t* (*checkCount)(TovrelUnit* unit) = nullptr;
    // One statistics event of the own player (world/net_stat_events.h; units/unit_net.h: net_stat_event).
    void (*netStatEvent)(int kind) = nullptr;
    // Appends a touch to queue q (world/touch_queues.h) of this frame's side (ActionDispatcher::add_touch).
    void (*addTouch)(int queue, int32_t kind, GeneralObject* source, GeneralObject* target) = nullptr;
    // The touches in queue q of this frame's side (actionDispatcher.touchCounts).
    int32_t (*touchCount)(int queue) = nullptr;
    // A random kick of the camera's turn velocity scaled by strength (units/camera.h: camera_add_turn_impulse).
    void (*cameraTurnImpulse)(int32_t strength) = nullptr;
    // The camera starts to shake (camera_start_vibration).
    void (*cameraVibration)() = nullptr;
    // The vehicle's cargo list.
    WorldCargo (*cargo)(TovrelUnit* unit) = nullptr;
    // The item joins the head of the vehicle's cargo, not mounted (ektUnitType::add_item).
    void (*addItem)(TovrelUnit* unit, StuffObject* item) = nullptr;
    // The vehicle lets the item go; it is still in the cargo list (ektUnitType::ItemRemoved).
    void (*itemRemoved)(TovrelUnit* unit, StuffObject* item) = nullptr;
    // The vehicle's touch decision for a map item: 1 take, 2 merge, 3 refuse (ektUnitType::CheckItem).
    int (*checkItem)(TovrelUnit* unit, StuffObject* item) = nullptr;
    // The item leaves the player's active positions (ActionDispatcher::release_item).
    void (*releaseItem)(StuffObject* item) = nullptr;
    // The last step of an object that leaves the map: every reference of the vehicles to it is dropped
    // (units/release_object.h: release_object).
    void (*releaseObject)(GeneralObject* object, int flag) = nullptr;
    // The newest vehicle on the map with the network identifier, or null (actionDispatcher.find).
    TovrelUnit* (*findUnit)(int32_t netId) = nullptr;
    // A compass item joins or leaves the compass's list of items on the map (units/compas.h).
    void (*compassAddItem)(StuffObject* item) = nullptr;
    void (*compassRemoveItem)(StuffObject* item) = nullptr;
    // A car exchange of the vehicle with the partner starts (units/car_exchange.h: car_exchange_request), and
    // its network request (car_exchange_net_request).
    void (*carExchangeRequest)(TovrelUnit* unit, TovrelUnit* partner) = nullptr;
    void (*carExchangeNetRequest)(TovrelUnit* carrier, TovrelUnit* partner) = nullptr;
    // 1 while the vehicle is in the view (ActionUnit::inView).
    int (*inView)(const TovrelUnit* unit) = nullptr;
    // 1 when the vehicle has armor left and its energy is at least its low mark (the player aims a throw).
    int (*readyToAim)(const TovrelUnit* unit) = nullptr;
};
extern WorldUnitCalls worldUnitCalls;

inline TovrelUnit* worldPlayerUnit() { return worldUnitCalls.player ? worldUnitCalls.player() : nullptr; }
inline MovingObject* worldUnitBody(TovrelUnit* unit) {
    return unit && worldUnitCalls.body ? worldUnitCalls.body(unit) : nullptr;
}
inline const MovingObject* worldUnitBody(const TovrelUnit* unit) {
    return worldUnitBody(const_cast<TovrelUnit*>(unit));
}
// The player's vehicle as the moving object it is, null while there is none.
inline MovingObject* worldPlayerBody() { return worldUnitBody(worldPlayerUnit()); }
inline TovrelUnit* worldUnitOf(GeneralObject* object) {
    return object && worldUnitCalls.unitOf ? worldUnitCalls.unitOf(object) : nullptr;
}
inline const TovrelUnit* worldUnitOf(const GeneralObject* object) {
    return worldUnitOf(const_cast<GeneralObject*>(object));
}
inline BaseObject* worldUnitsTail() { return worldUnitCalls.unitsTail ? worldUnitCalls.unitsTail() : nullptr; }
inline int32_t worldRemoteUnitsSeen() {
    return worldUnitCalls.remoteUnitsSeen ? worldUnitCalls.remoteUnitsSeen() : 0;
}
// The word (a spare one, 0 at each call, without the vehicles' code).
inline int32_t& worldStoryWord(WorldStoryWord word) {
    static int32_t spare = 0;
    spare = 0;
    int32_t* w = worldUnitCalls.storyWord ? worldUnitCalls.storyWord(word) : nullptr;
    return w ? *w : spare;
}
inline bool worldCreatureMayChase(const TovrelUnit* unit) {
    return unit && worldUnitCalls.creatureMayChase && worldUnitCalls.creatureMayChase(unit);
}
inline bool worldUnitDisguised(const TovrelUnit* unit) {
    return unit && worldUnitCalls.disguised && worldUnitCalls.disguised(unit);
}
inline void worldUnitHit(TovrelUnit* unit, int32_t damage, GeneralObject* attacker) {
    if (unit && worldUnitCalls.hit)
        worldUnitCalls.hit(unit, damage, attacker);
}
inline int32_t worldUnitSpeed(const TovrelUnit* unit) {
    return unit && worldUnitCalls.speed ? worldUnitCalls.speed(unit) : 0;
}
// Null without a vehicle (or without the vehicles' code).
inline int32_t* worldUnitCheckCount(TovrelUnit* unit) {
    return unit && worldUnitCalls.checkCount ? worldUnitCalls.checkCount(unit) : nullptr;
}
inline void worldNetStatEvent(int kind) {
    if (worldUnitCalls.netStatEvent)
        worldUnitCalls.netStatEvent(kind);
}
inline void worldAddTouch(int queue, int32_t kind, GeneralObject* source, GeneralObject* target) {
    if (worldUnitCalls.addTouch)
        worldUnitCalls.addTouch(queue, kind, source, target);
}
inline int32_t worldTouchCount(int queue) {
    return worldUnitCalls.touchCount ? worldUnitCalls.touchCount(queue) : 0;
}
inline void worldCameraTurnImpulse(int32_t strength) {
    if (worldUnitCalls.cameraTurnImpulse)
        worldUnitCalls.cameraTurnImpulse(strength);
}
inline void worldCameraVibration() {
    if (worldUnitCalls.cameraVibration)
        worldUnitCalls.cameraVibration();
}
// A list that stays empty without the vehicles' code.
inline WorldCargo worldUnitCargo(TovrelUnit* unit) {
    static StuffObject* noFirst = nullptr;
    static int32_t noCount = 0;
    noFirst = nullptr;
    noCount = 0;
    WorldCargo c = unit && worldUnitCalls.cargo ? worldUnitCalls.cargo(unit) : WorldCargo{};
    return c.first ? c : WorldCargo{&noFirst, &noCount};
}
inline void worldUnitAddItem(TovrelUnit* unit, StuffObject* item) {
    if (unit && worldUnitCalls.addItem)
        worldUnitCalls.addItem(unit, item);
}
inline void worldUnitItemRemoved(TovrelUnit* unit, StuffObject* item) {
    if (unit && worldUnitCalls.itemRemoved)
        worldUnitCalls.itemRemoved(unit, item);
}
// 3 (refused) without the vehicles' code.
inline int worldUnitCheckItem(TovrelUnit* unit, StuffObject* item) {
    return unit && worldUnitCalls.checkItem ? worldUnitCalls.checkItem(unit, item) : 3;
}
inline void worldReleaseActiveItem(StuffObject* item) {
    if (worldUnitCalls.releaseItem)
        worldUnitCalls.releaseItem(item);
}
inline void worldReleaseObject(GeneralObject* object, int flag) {
    if (worldUnitCalls.releaseObject)
        worldUnitCalls.releaseObject(object, flag);
}
inline TovrelUnit* worldFindUnit(int32_t netId) {
    return worldUnitCalls.findUnit ? worldUnitCalls.findUnit(netId) : nullptr;
}
inline void worldCompassAddItem(StuffObject* item) {
    if (worldUnitCalls.compassAddItem)
        worldUnitCalls.compassAddItem(item);
}
inline void worldCompassRemoveItem(StuffObject* item) {
    if (worldUnitCalls.compassRemoveItem)
        worldUnitCalls.compassRemoveItem(item);
}
inline void worldCarExchangeRequest(TovrelUnit* unit, TovrelUnit* partner) {
    if (worldUnitCalls.carExchangeRequest)
        worldUnitCalls.carExchangeRequest(unit, partner);
}
inline void worldCarExchangeNetRequest(TovrelUnit* carrier, TovrelUnit* partner) {
    if (worldUnitCalls.carExchangeNetRequest)
        worldUnitCalls.carExchangeNetRequest(carrier, partner);
}
inline bool worldUnitInView(const TovrelUnit* unit) {
    return unit && worldUnitCalls.inView && worldUnitCalls.inView(unit);
}
inline bool worldUnitReadyToAim(const TovrelUnit* unit) {
    return unit && worldUnitCalls.readyToAim && worldUnitCalls.readyToAim(unit);
}

// Object lists and dispatchers: the intrusive newest-first lists of world objects and the all-objects record.
#pragma once

#include <cstdint>

#include "core/world_object.h"

class ObjectStack;
class Parser;

// The plain list. Objects are linked through their own-list links; the tail is the newest object.
class UnitListType {
public:
    int32_t count = 0;
    BaseObject* tail = nullptr;

    // Virtual operations in table order.
    virtual void Open();                           // empties the list
    virtual void Close();                          // FreeUnit of every object, newest first
    virtual void Quant();                          // every Quant, then FreeUnit of those marked for removal
    virtual void NetEvent(const NetEventRecord& /*event*/) {}
    virtual void FreeUnit(BaseObject* object);     // Disconnect, then delete
    virtual void Connect(BaseObject* object);      // link as the new tail
    virtual void Disconnect(BaseObject* object);   // unlink (the object's own links stay as they were)
};

// A list whose members are also in the all-objects list.
class UnitBaseListType : public UnitListType {
public:
    void Connect(BaseObject* object) override;
    void Disconnect(BaseObject* object) override;
};

// Base of the dispatchers that own pools of objects.
class UnitList {
public:
    int32_t totalPooled = 0;                 // sum of the pool sizes
    int32_t* poolSizes = nullptr;            // one size per pool
    ObjectStack* pools = nullptr;            // one pool per kind of pooled object
    GeneralObject** pooledObjects = nullptr; // every pooled object
    int32_t count = 0;                       // objects in the dispatcher's list
    BaseObject* tail = nullptr;              // the newest of them
    uint32_t changes = 0;                    // counts the connects and disconnects (the searches' indexes see it)

    virtual void NetEvent(const NetEventRecord& /*event*/) {}

    void init(Parser* parser);               // empties the list (game-data init)
    void open(Parser* parser);               // empties the list (world open)
    void close() {}
    void connect(BaseObject* object);        // new tail only
    void connect_global(BaseObject* object); // new tail, then into the all-objects list
    void disconnect(BaseObject* object);     // own-list unlink only
    BaseObject* find(int32_t netId) const;   // newest object with that network identifier, or null
};

// The record of all world objects: the all-objects list and the far-to-near draw list.
class GameObjectDispatcher {
public:
    int32_t count = 0;                 // objects in the all-objects list
    BaseObject* head = nullptr;        // the most recently connected object
    BaseObject* drawHead = nullptr;    // the farthest object of the draw list
    int32_t firstQuantTime = 0;        // network time of the first world quant after the world opened
    uint8_t firstQuantFlag = 0;        // 1 from world open until the first world quant has run
    int32_t worldAtOpen = 0;           // the world that was opened

    void connect(BaseObject* object);
    void disconnect(BaseObject* object);
    // The world quant, the draw list and the draw pass over this record are the game's (game/objects/world_quant.h).
};

// The one record of all world objects. The dispatchers and per-kind lists (action, items, effect and map
// process dispatchers; fish warriors, horde nests, hordes, sky farmers, clef, bullets, debris, jump balls,
// insects) are globals of the subsystems that own their classes.
extern GameObjectDispatcher gameObjectDispatcher;

// Frame globals of the world quant: the server time of the frame in 1/256 s, and 1 while the view is turned
// or in perspective (the effects and the 3-D line drawer project by it).
extern int32_t net_world_time;
extern int32_t view_projected;


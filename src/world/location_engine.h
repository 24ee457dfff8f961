// LocationEngine: the logic behind the animated places of a world (doors, latches, cyclic pieces, sign plays,
// entrances, passages, trains, check-point courses, landslides, item generators) read from "location.lst".
#pragma once

#include <cstdint>

#include "lib/zurur/xreader.h"
#include "core/net_event_record.h"

class Parser;
class GeneralObject;
class SensorDataType;
struct MobileLocation;

// The engine kinds of "EngineType".
enum EngineType : int32_t {
    ENGINE_DOOR = 0,
    ENGINE_ESCAVE = 1,
    ENGINE_ELEVATOR = 2,
    ENGINE_PASSAGE = 3,
    ENGINE_CYCLIC = 4,
    ENGINE_TRAIN = 5,
    ENGINE_IMPULSE_ESCAVE = 6,
    ENGINE_TIRISTOR = 7,
    ENGINE_IMPULSE_SPOT = 8,
    ENGINE_CHECK_POINT = 9,
    ENGINE_LAND_SLIDE = 10,
    ENGINE_SIGN_PLAY = 11,
    ENGINE_ITEM_GENERATOR = 12,
};
constexpr int ENGINE_TYPE_COUNT = 13;

// Engine states (cyclic engines use 0..3 instead).
constexpr int32_t ENGINE_DEACTIVE = 6;
constexpr int32_t ENGINE_ACTIVE = 7;

// Most entries a count key of "location.lst" may give (engines, sensor links, check sensors).
constexpr int32_t LOCATION_MAX_COUNT = 65536;

// Reads the keys of one engine: every failure is a status (missing key, bad number, unknown name).
struct LocationKeys {
    Parser& parser;
    XLoadStatus status;

    bool ok() const { return status.ok(); }
    // The next token after `key`; null (and the status set) when the key or its value is missing.
    const char* text(const char* key);
    // The integer after `key`; 0 (and the status set) when missing or not a number.
    int32_t number(const char* key);
    // A count after `key` within 0..max; else "Bad Location".
    int32_t count(const char* key, int32_t max);
    // A sensor name after `key`; a name that finds no sensor fails with `badText`.
    SensorDataType* sensor(const char* key, const char* badText = "Bad Find Sensor");
    void fail(const char* message, const char* subject);
};

class LocationEngine {
public:
    int32_t NetID = 0;                 // network identifier, 0 in single play
    int32_t type = 0;                  // EngineType
    int32_t state = ENGINE_DEACTIVE;
    int32_t netState = ENGINE_DEACTIVE;  // state last sent or received
    MobileLocation* location = nullptr;
    int32_t ActivePhase = 0, DeactivePhase = 0;
    int32_t enabled = 1;
    int32_t ActiveTime = 0, DeactiveTime = 0;
    int32_t SoundID = 0;
    int32_t remoteChanged = 0;
    int32_t x = 0, y = 0;              // centre of the mobile location's bounding box
    int32_t radius = 0;

    LocationEngine() = default;
    virtual ~LocationEngine() = default;
    LocationEngine(const LocationEngine&) = delete;
    LocationEngine& operator=(const LocationEngine&) = delete;

    // Reads the base keys (the types read theirs after them).
    virtual void Open(LocationKeys& keys);
    virtual void Close() {}
    virtual void Quant() {}
    // Resolves names of other objects once every engine of the world is loaded.
    virtual void Link(LocationKeys& /*keys*/) {}
    // A linked sensor was touched by `object`.
    virtual void SensorEvent(GeneralObject* /*object*/, SensorDataType* /*sensor*/) {}

    // Switching (nothing on a disabled engine or one without a mobile location).
    void activate() { switch_to(ENGINE_ACTIVE, 1, ActiveTime); }
    void deactivate() { switch_to(ENGINE_DEACTIVE, 1, DeactiveTime); }
    void activate_for(int frames) { switch_to(ENGINE_ACTIVE, 1, frames); }
    void deactivate_for(int frames) { switch_to(ENGINE_DEACTIVE, 1, frames); }
    void activate_hold() { switch_to(ENGINE_ACTIVE, 0, 0); }
    void deactivate_hold() { switch_to(ENGINE_DEACTIVE, 0, 0); }

    // Plays the engine's sound when the current frame of its mobile location is near the view.
    void play_sound();
    // The current frame of the mobile location lies near the view.
    int frame_near_view() const;
    // Sends the mobile location to phase index `phase` (a negative index runs on).
    void set_phase(int phase);
    // The mobile location has reached its target (its next step would be the target).
    int at_rest() const;
    int dormant() const;
    // Sends the state as an object update.
    void send_state();

    // World open: sorted arrays, "location.lst", links, enter centres; a failure is fatal.
    static void load_all();
    // Reads the engines of a "location.lst" text into the table (the world's VLC arrays already open).
    static XLoadStatus read_list(Parser& list);
    // World close: every engine, the sorted arrays and the enter centres freed.
    static void free_all();
    // Per frame: explosive objects, engines, the hazards near the view.
    static void quant_all();
    // One received engine update (the body is the state byte).
    static void net_event(const NetEventRecord& event);
    static LocationEngine* find_by_ml_name(const char* name);

protected:
    // Per-type timer hooks of the switching operations.
    virtual void set_timer(int /*frames*/) {}
    virtual void set_moving(int /*on*/) {}

private:
    void switch_to(int32_t newState, int setTimer, int frames);
};

// The engines of the current world.
struct LocationEngineTableType {
    int32_t count = 0;
    LocationEngine** engines = nullptr;
    int32_t size = 0;  // entries allocated
};
extern LocationEngineTableType LocationEngineTable;

// Set while the door of the dialogue room of world 8 is open.
extern int32_t threall_open;

// The sound effect of an engine's SoundID (-1: none); `panned` tells whether it is panned by the player's x.
int location_engine_sound(int soundId, int* panned);

// A new engine of a type (null outside 0..12).
LocationEngine* create_location_engine(int type);

// The location engine kinds: doors, latches, cyclic pieces and sign plays, and the trigger engines (trains,
// check-point courses, landslide traps, item generators); the entry engines are in entry_engine.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "world/entry_engine.h"
#include "world/location_engine.h"

class DangerDataType;

// Links a sensor to an engine with the active flag given (nothing for none).
void link_sensor(SensorDataType* sensor, LocationEngine* engine, int active);
// The world flag index of a "YLI1"/"YLI2" location of worlds 0 and 1 (world x 2 + name); -1 for any other.
int location_flag_index(const MobileLocation* location);

// Sensors named by an engine's keys.
struct SensorLinks {
    int32_t count = 0;
    SensorDataType** sensors = nullptr;

    ~SensorLinks() { release(); }
    // "NumSensorLink" n, n x "SensorName"; each is linked to `engine` with the active flag given.
    void read(LocationKeys& keys, LocationEngine* engine, const char* countKey, const char* nameKey, int active);
    void release();
};

// A piece that its sensors' touches move: the door and the latch.
class TouchedEngine : public LocationEngine {
public:
    SensorLinks links;
    int32_t touches = 0;
    int32_t moving = 0;
    int32_t LockFlag = 0;   // bit 0: touches never open, bit 1: the door never closes by itself
    int32_t Luck = 0;

    // The sensors ("NumSensorLink" x "SensorName", active), "LockFlag" and "Luck" (0 in a network game); the
    // piece starts closed and still. false when a key is bad.
    bool open_touched(LocationKeys& keys);
    void Close() override { links.release(); }
    // A touch counts while the piece is enabled and its location awake.
    void SensorEvent(GeneralObject* object, SensorDataType* sensor) override;

protected:
    void set_moving(int on) override { moving = on; }
};

class DoorEngine : public TouchedEngine {
public:
    int32_t timer = 0;
    int32_t occupied = 0;   // the touch count of the previous frame

    void Open(LocationKeys& keys) override;
    void Quant() override;

protected:
    void set_timer(int frames) override { timer = frames; }
};

class TiristorEngine : public TouchedEngine {
public:
    int32_t seen = 0;       // the touch count seen this frame

    void Open(LocationKeys& keys) override;
    void Quant() override;
};

class CyclicEngine : public LocationEngine {
public:
    SensorLinks links;      // action sensors, made active in the state that equals ActionMode
    int32_t counter = 0;
    int32_t ActionMode = -1;

    void Open(LocationKeys& keys) override;
    void Close() override { links.release(); }
    void Quant() override;
};

class SignPlayEngine : public LocationEngine {
public:
    SensorLinks links;
    int32_t countdown = 0;
    int32_t plays = 0;
    int32_t NumReplay = 0;

    void Open(LocationKeys& keys) override;
    void Close() override { links.release(); }
    void Quant() override;
    void SensorEvent(GeneralObject* object, SensorDataType* sensor) override;
};

// A train station pair: the vehicles read its station sensors and marks; its smoke is a hazard of world 1.
class TrainEngine : public LocationEngine {
public:
    int32_t count = 2;
    SensorDataType* firstStation = nullptr;
    SensorDataType* secondStation = nullptr;
    int32_t EffectID = 0;
    DangerDataType* hazard = nullptr;   // the extra hazard slot it claimed, or none

    void Open(LocationKeys& keys) override;
    // With an EffectID, claims the next free extra hazard slot: train smoke at the first station.
    void Link(LocationKeys& keys) override;
};

// Check sensors of a course: letterOrder numbers thirteen.
constexpr int CHECK_SENSOR_COUNT = 13;

// A course of check sensors that vehicles pass in the secret order of letterOrder, counted in their lightLevel.
class CheckPointEngine : public LocationEngine {
public:
    std::vector<SensorDataType*> checkSensors;
    std::vector<std::string> checkNames;       // "CheckLocationName" of each, empty for "None"
    std::vector<LocationEngine*> checkEngines; // the engine of that location, or none
    std::string mainName;                      // empty for "None"
    LocationEngine* mainEngine = nullptr;
    int32_t WrongCheckAction = 0;              // bit 0 push the vehicle, bit 1 reset the course

    // A course of fewer than CHECK_SENSOR_COUNT sensors fails with "Bad Find Sensor".
    void Open(LocationKeys& keys) override;
    void Close() override;
    // Finds the engines of the named locations and disables them.
    void Link(LocationKeys& keys) override;
    void SensorEvent(GeneralObject* object, SensorDataType* sensor) override;
};

// A trap that starts a landslide between four corners when its signal sensor is touched, once a visit.
class LandSlideEngine : public LocationEngine {
public:
    int32_t LifeTime = 0;
    int32_t cornerX[4] = {}, cornerY[4] = {};
    SensorDataType* signal = nullptr;

    void Open(LocationKeys& keys) override;
    void SensorEvent(GeneralObject* object, SensorDataType* sensor) override;
};

// Puts one item at its sensor ActiveTime frames after its door has opened, once a visit.
class ItemGenerator : public LocationEngine {
public:
    int32_t countdown = 0;
    std::string doorName;                      // the door's sensor, empty for "None"
    int32_t itemType = 0, param1 = 0, param2 = 0;
    LocationEngine* door = nullptr;
    SensorDataType* sensor = nullptr;

    void Open(LocationKeys& keys) override;
    void Close() override;
    void Quant() override;
    // The door is the engine linked to the sensor named DoorName: "Bad Door Object" when there is none.
    void Link(LocationKeys& keys) override;
};

// The location engine kinds: doors, latches, cyclic pieces and sign plays with their steps, and the keys of the
// trigger engines (their behaviour is added on these records); the entry engines are in entry_engine.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "world/entry_engine.h"
#include "world/location_engine.h"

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

class TrainEngine : public LocationEngine {
public:
    SensorDataType* firstStation = nullptr;
    SensorDataType* secondStation = nullptr;
    int32_t EffectID = 0;
    void Open(LocationKeys& keys) override;
};

class CheckPointEngine : public LocationEngine {
public:
    std::vector<SensorDataType*> checkSensors;
    std::vector<std::string> checkNames;   // "CheckLocationName" of each ("None" kept as read)
    std::string mainName;
    int32_t WrongCheckAction = 0;
    void Open(LocationKeys& keys) override;
};

class LandSlideEngine : public LocationEngine {
public:
    SensorDataType* border[4] = {};
    SensorDataType* signal = nullptr;
    int32_t LifeTime = 0;
    void Open(LocationKeys& keys) override;
};

class ItemGenerator : public LocationEngine {
public:
    SensorDataType* sensor = nullptr;
    std::string doorName;
    void Open(LocationKeys& keys) override;
};

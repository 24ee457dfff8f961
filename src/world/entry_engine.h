// The entry engines: the gates of towns and settlements (elevator, escave, impulse escave, impulse spot) and
// the passage gates.
#pragma once

#include <cstdint>
#include <string>

#include "world/location_engine.h"

class EnterCenter;
class DoorEngine;
class ektPassage;

// A gate of a town or settlement: never made by itself.
class EnterEngine : public LocationEngine {
public:
    SensorDataType* action = nullptr;  // "ActionName": where leaving vehicles are made and arriving ones drive in
    EnterCenter* center = nullptr;     // set when the enter centres are read

    void Open(LocationKeys& keys) override;
    // A vehicle is being made at this gate to leave the town.
    virtual void StartExit() {}

    // Whether the gate gives a leaving vehicle its own heading (escave gates only), and that heading.
    bool has_heading() const { return type == ENGINE_ESCAVE; }
    int32_t heading() const;
    // The frames a vehicle takes to pass the gate (its ActiveTime).
    int32_t exit_time() const { return ActiveTime; }
};

class ElevatorEngine : public EnterEngine {
public:
    DoorEngine* door = nullptr;        // null for "DoorName" "None": a closed, idle, unoccupied door
    std::string doorName;              // empty for "None"
    int32_t busy = 0;                  // 1 while off the free stack (the impulse gates keep an exit state here)
    int32_t touchedWhileBusy = 0;

    void Open(LocationKeys& keys) override;
    void Close() override;
    void Quant() override;
    // The door is the door engine linked to the sensor named "DoorName"; "Bad Door Object" otherwise.
    void Link(LocationKeys& keys) override;
    void SensorEvent(GeneralObject* object, SensorDataType* sensor) override;
    void StartExit() override;

protected:
    // The door as the steps see it (no door: closed, at rest, untouched).
    int door_state() const;
    int door_moving() const;
    int door_occupied() const;
    void open_door();
    void close_door();
    void take_gate();
    void release_gate();
};

class EscaveEngine : public ElevatorEngine {
public:
    int32_t exitPending = 0;           // set by StartExit so the gate is not released in the frame of creation
    int32_t StartAngle = 0;            // heading 0..4095 of a vehicle made at this gate

    void Open(LocationKeys& keys) override;
    void Quant() override;
    void StartExit() override;
};

// Exit states in `busy`: 0 free, 1 taken (its door opened from outside), 2 a vehicle is leaving.
class ImpulseEscave : public EscaveEngine {
public:
    SensorDataType* impulse = nullptr; // "ImpulseName": pushes the leaving vehicle out while active

    void Open(LocationKeys& keys) override;
    void Quant() override;
    void StartExit() override;

protected:
    void release_impulse_gate();
};

class ImpulseSpot : public ImpulseEscave {
public:
    void Open(LocationKeys& keys) override;
    void Quant() override;
    void StartExit() override;
};

class PassageEngine : public LocationEngine {
public:
    ektPassage* passage = nullptr;     // the universe passage of "PassageName"
    SensorDataType* action = nullptr;
    std::string passageName;

    void Open(LocationKeys& keys) override;
    void Close() override;
    // The passage is the universe passage named "PassageName"; "Bad ektPort" otherwise.
    void Link(LocationKeys& keys) override;
};

// Whether an engine type is a town or settlement gate (1, 2, 6, 8).
inline bool is_entry_engine_type(int type) {
    return type == ENGINE_ESCAVE || type == ENGINE_ELEVATOR || type == ENGINE_IMPULSE_ESCAVE ||
           type == ENGINE_IMPULSE_SPOT;
}

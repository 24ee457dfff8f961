// EnterCenter: the gates of one town or settlement of the open world, with the stack of the gates free now.
#pragma once

#include <cstdint>

#include "lib/zurur/xreader.h"

class Parser;
class SensorDataType;
class LocationEngine;
class EnterEngine;
struct ektTarget;

// Most gates a centre may have: the rotation of shuffle_all works in a buffer of this size.
constexpr int32_t ENTER_CENTER_MAX_GATES = 10;

class EnterCenter {
public:
    int32_t capacity = 0;              // "MaxEnter": the number of gates
    int32_t freeCount = 0;             // gates on the free stack
    EnterEngine** freeStack = nullptr; // the free gates; the top is at freeCount - 1
    int32_t* busyFlag = nullptr;       // the town record's busy word: 1 while no gate is free
    ektTarget* townTarget = nullptr;   // the town record, whose location link is this centre
    EnterEngine** gates = nullptr;     // every gate in file order

    EnterCenter() = default;
    EnterCenter(const EnterCenter&) = delete;
    EnterCenter& operator=(const EnterCenter&) = delete;

    // Reads one centre: "MaxEnter", "ektObjectType", "ektObjectName" and a "SensorName" per gate.
    XLoadStatus load(Parser& list);
    // Takes the top free gate and returns its action sensor (where a leaving vehicle is made); fatal
    // "Bad get Center" when no gate is free. The taken gate is just_taken() until the stack changes.
    SensorDataType* get();
    // The gate that get() has just taken: the entry just above the top of the free stack (null when none).
    EnterEngine* just_taken() const;
    // Puts a gate back on top; fatal "Bad put Center" when the stack is full.
    void release(EnterEngine* gate);
    // Takes a given gate off the stack (the top one moves into its place); fatal "Bad Locked Num Enter" on an
    // empty stack, "Bad LockedCenter" when the gate is not on it.
    void take(EnterEngine* gate);
    // The gate (of all, file order) whose action sensor lies nearest to (x, y); the earlier one on a tie.
    EnterEngine* nearest(int x, int y) const;
    // Where a vehicle heading for the town aims: the nearest gate's action sensor while a gate is free,
    // else the action sensor of the gate in the first slot of the stack.
    SensorDataType* choose(int x, int y) const;
    // Frees the two arrays.
    void free();

    // The first centre with a town or settlement gate whose door is `door`; the gate's engine type goes
    // to `type`. Null when no gate has that door.
    static EnterCenter* find_by_engine(const LocationEngine* door, int* type);
    // World open in single play: every free stack becomes the gates in file order rotated by a random count.
    static void shuffle_all();
    // Reads "NumEnterCenter" and the centres of "location.lst" (after the engines are loaded and linked).
    static XLoadStatus read_all(Parser& list);
    // World close: every centre freed.
    static void free_all();
};

// The centres of the open world, in file order.
struct EnterCenterTableType {
    int32_t count = 0;
    EnterCenter* centers = nullptr;
};
extern EnterCenterTableType EnterCenterTable;

// Most centres "NumEnterCenter" may give.
constexpr int32_t ENTER_CENTER_MAX_COUNT = 4096;

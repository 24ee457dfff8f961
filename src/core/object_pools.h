// Object pools: fixed-capacity stacks of pre-built world objects that replace allocation while a world runs.
#pragma once

#include <cstdint>

class GeneralObject;

class ObjectStack {
public:
    int32_t capacity = 0;             // the most objects the pool can hold
    int32_t top = 0;                  // objects currently in the pool
    GeneralObject** items = nullptr;  // entries 0..top-1 are the objects in the pool

    // capacity := n (a negative n counts as 0), a new array of n pointers, top := 0.
    void init(int n);
    // The object returned most recently, or null (and no change) when the pool is empty.
    GeneralObject* pop();
    GeneralObject* get() { return pop(); }
    // Puts the object back; past the capacity it is fatal "Object stack overflow".
    void push(GeneralObject* object);
    // Deletes the array (the objects are not touched).
    void free();
};

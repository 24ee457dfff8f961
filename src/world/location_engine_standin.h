// Stand-in: the location engines of a world as the world life cycle, the world quant, the network start, the
// event routing and the sensors reach them (the engines themselves come later).
#pragma once

#include <cstdint>

class Parser;
class GeneralObject;
class SensorDataType;

// A location engine (door, elevator, train ...): network identifier, position, radius and state byte.
struct LocationEngine {
    int32_t NetID = 0;
    int32_t x = 0, y = 0, radius = 0;
    uint8_t state = 0;

    virtual ~LocationEngine() = default;
    // A linked sensor was touched by `object`; the base does nothing.
    virtual void SensorEvent(GeneralObject* /*object*/, SensorDataType* /*sensor*/) {}

    // World open: reads the world's engines from "level.lst" (before "TrackName"; none yet) and sets up the
    // location objects of the VLC tables (y-sorted arrays, neighbours of the explosive objects).
    static void load_all(Parser& levelList);
    // World close: releases what load_all built.
    static void free_all();
    // Per frame: the engines (none yet), the explosive objects and the hazards near the view.
    static void quant_all();
    // Applies the state byte of an update event to the engine whose serial is the identifier's low 16 bits.
    static void net_event(int id);
};
struct LocationEngineTableType {
    int32_t count = 0;
    LocationEngine** engines = nullptr;
};
extern LocationEngineTableType LocationEngineTable;

// TntCreature: an explosive object of the world's "tnttable", growing as its own copy of a mobile location.
#pragma once

#include <cstdint>

#include "core/world_object.h"
#include "core/net_event_record.h"

struct MobileLocation;

constexpr int TNT_MAX_NEIGHBOURS = 7;
constexpr int TNT_CHAIN_DELAY = 5;
// Explosive objects within this distance of each other are neighbours.
constexpr int TNT_NEIGHBOUR_DISTANCE = 49;

class TntCreature : public StaticObject {
public:
    int32_t word0 = 0;
    int32_t radius = 0;
    uint8_t active = 1;           // bullets and vehicles touch only active objects
    int32_t dormant = 1;
    int32_t lastFrame = 0;
    int32_t currentFrame = 0;
    int32_t restoreFrame = 0;
    int32_t growthDelay = 1;
    int32_t kind = 0;
    int32_t word5 = 5;
    int32_t regrowDelay = 350;
    int32_t growthCounter = 0;
    int32_t countdown = 0;        // explosion countdown, 0 when none runs
    MobileLocation* location = nullptr;  // own copy ("TntLocation"), owned
    int32_t neighbourCount = 0;
    int32_t chainDelay = TNT_CHAIN_DELAY;
    TntCreature* neighbours[TNT_MAX_NEIGHBOURS] = {};
    int32_t explosionTime = 0;    // network time (1/256 s) until which it regrows

    TntCreature() = default;
    ~TntCreature() override;
    TntCreature(const TntCreature&) = delete;
    TntCreature& operator=(const TntCreature&) = delete;

    // Sets the object up from its record (x, y, z, kind) with the world's prototype of its kind.
    void setup(int rx, int ry, int rz, int kind, const MobileLocation& prototype);
    // Single-play step.
    void Quant() override;
    // Touched by a bullet or a vehicle.
    void Touch(GeneralObject* other) override;
    // The explosion; `send` announces it in a network game.
    void explode(int send);
    // Network step (in place of Quant in a network game).
    void net_quant();
    // The body of a received update of this object (int32 explosion time).
    static void net_event(TntCreature* object, const NetEventRecord& event);
};

struct TntTableType {
    int32_t count = 0;
    TntCreature** barrels = nullptr;
};
extern TntTableType TntTable;

// Links every explosive object to the others within TNT_NEIGHBOUR_DISTANCE (up to seven).
void tnt_link_neighbours();

// Glory places: the goal spots of network game type 2, each lit in its world until the player drives onto it.
#pragma once

#include <cstdint>

#include "core/world_object.h"

class LightPoint;

// Reach of a place: the player is on it at a squared wrapped 2-D distance of at most GLORY_REACH^2 - 1.
constexpr int GLORY_REACH = 40;
constexpr int GLORY_HEIGHT = 255;

class GloryPlace : public GeneralObject {
public:
    int32_t world = -1;          // the world where it lies; -1: no place
    int32_t active = 0;          // 1 until taken
    int32_t index = 0;           // its number
    LightPoint* light = nullptr; // the flickering light while it is lit

    // Place n: ObjectID 0x400000, active, z 255, Status 0, no light; the position by the server's game-data byte,
    // from the fixed tables or drawn from the glory places' random state.
    void init(int n);
    // Only in its world while active: lit while its rows are loaded; taken by the player's vehicle on the ground
    // within reach.
    void Quant() override;
    // Stops its light.
    void free();
    // free() of every glory place of the game.
    static void free_all();
};

// Glory places of network game type 2: count, array, the current one and the generator state.
extern int32_t gloryPlaceCount;
extern GloryPlace* gloryPlaces;
extern int32_t gloryPlaceIndex;
extern int32_t gloryRandomState;
// Most glory places the game settings may ask for; a larger count is taken as this many.
constexpr int32_t GLORY_PLACE_MAX = 256;

// Releases the glory places.
void free_glory_places();

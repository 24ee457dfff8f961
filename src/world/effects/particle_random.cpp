// The particles' own random generator.
#include "world/effects/particle_random.h"

#include "core/game_random.h"

uint32_t particleRandomState = 8383;

uint32_t particleRandom() {
    particleRandomState = gameRandomStep(particleRandomState);
    return particleRandomState;
}

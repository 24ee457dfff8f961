// The effects' globals put back to their values at program start.
#include "world/effects/game_effects_state.h"

#include "world/effects/effect_dispatcher.h"
#include "terrain/light_tables.h"
#include "world/effects/particle_map.h"
#include "world/effects/particle_random.h"
#include "world/effects/sprite_set.h"

// Resets by plain assignment, so pointers held by the old dispatcher are lost unless freed before.
// While LightColorTable is null, a LightPoint still saves its square but draws nothing.
void gameEffectsStateReset() {
    effectDispatcher = EffectDispatcher();
    particleViewX = particleViewY = 0;
    particleMapWidth = 0x80000;
    particleMapHeight = 0;
    LightColorTable = nullptr;
    DarkeningTable = nullptr;
    freeParticleMaskCache();
    maskRandomState = 83838383u;
    particleRandomState = 8383;
    typedTextCursorPosition = 0;
}

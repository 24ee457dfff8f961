// The creature lists' random places and the network population sizes by world and tide.
#include "world/creature_population.h"

#include "core/current_world.h"
#include "core/game_random.h"
#include "network/net_connect.h"
#include "network/net_game_params.h"
#include "terrain/vmap.h"

// Gives the creature lists their random places and the size of their network populations. In a
// network game creature_draws_start must run before a list's first draw, because creature_draw
// then uses the shared generator.
void creature_draws_start(CreatureDraws list) {
    if (!net_game_on) return;
    const uint32_t seed = static_cast<uint32_t>(net_game_params.seed);
    netRandomSeed(seed ^ (static_cast<uint32_t>(CurrentWorld & 15) << 24) ^ (static_cast<uint32_t>(list) << 28));
}

uint32_t creature_draw() {
    if (net_game_on) return netRandomValue();
    gameRandomState = gameRandomStep(gameRandomState);
    return gameRandomState;
}

void creature_place(int& x, int& y) {
    // The row draw is spent even when MapRows is 0, so a place takes two draws.
    const uint32_t ry = creature_draw();
    y = MapRows > 0 ? static_cast<int>(ry % static_cast<uint32_t>(MapRows)) : 0;
    x = static_cast<int>(creature_draw() & 2047);
}

int creature_network_total(int world) { return world >= 0 && world <= 2 ? 50 : 16; }

int creature_tide_count(int sign) {
    double tide = TideLevel;
    // The negated test also turns a NaN into -1.
    if (!(tide >= -1)) tide = -1;
    if (tide > 1) tide = 1;
    // Tide 0.5 with sign -1 in world 0 gives 0.5 x 0.5 x 50 = 12.5, cut to 12.
    return static_cast<int>((1 + sign * tide) * 0.5 * creature_network_total(CurrentWorld));
}

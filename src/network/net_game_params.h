// The parameters of a network game (eleven int32 as they travel) and the global record of the game joined.
#pragma once

#include <cstdint>

// The network game types (`gameType`): what the players play for, by the results each keeps.
enum NetGameType : int32_t {
    NET_GAME_KILLS = 0,        // kills and deaths, the mean times to death and between kills
    NET_GAME_WARES = 1,        // the two wares delivered up to the game's targets
    NET_GAME_CHECKPOINTS = 2,  // the glory places passed, in order
    NET_GAME_KILLS_ONLY = 3,   // kills and deaths alone
    NET_GAME_CAR_PARTS = 4,    // the car's parts delivered, its frame found, the car assembled
    NET_GAME_CAR_ASSEMBLY = 5, // the universe times the assembly of its target car type
};

struct NetGameParams {
    int32_t seed;         // 0: the game identifier, also the seed of a network universe
    int32_t gameType;     // 4: 0 to 4, selects the rules of the network game
    int32_t startCash;    // 8
    int32_t cryptItems;   // 12: the artefacts setting: crypts give their items
    int32_t timeSetting;  // 16
    int32_t unused;       // 20
    int32_t world;        // 24: the start world (255 or -1: random); game type 2: the glory-place count
    int32_t second;       // 28: game type 2: the glory seed (0 to 2)
    int32_t third;        // 32: game type 0: the world-map setting
    int32_t fourth;       // 36
    int32_t fifth;        // 40

    // The game identifier from the calendar time (seconds): (seconds OR 1) x 6386891 in 32 bits; type 2.
    NetGameParams();
    explicit NetGameParams(int64_t calendarSeconds);

    // Every field 0.
    static NetGameParams cleared() {
        NetGameParams p(0);
        p.seed = p.gameType = 0;
        return p;
    }

    int32_t gloryCount() const { return world; }
    int32_t glorySeed() const { return second; }
    int32_t worldMap() const { return third; }

    // Field n (0 to 10), the int32 at offset 4 x n.
    int32_t& field(int n) { return this->*FIELDS[n]; }
    int32_t field(int n) const { return this->*FIELDS[n]; }

    static constexpr int32_t NetGameParams::*FIELDS[11] = {
        &NetGameParams::seed,  &NetGameParams::gameType, &NetGameParams::startCash, &NetGameParams::cryptItems,
        &NetGameParams::timeSetting, &NetGameParams::unused, &NetGameParams::world, &NetGameParams::second,
        &NetGameParams::third, &NetGameParams::fourth, &NetGameParams::fifth};
};
static_assert(sizeof(NetGameParams) == 44, "eleven int32 on the wire");

// The parameters of the game being set up or joined.
extern NetGameParams net_game_params;
// The byte the server gives with the game's data at protocol levels above 1 (it picks the start car).
extern int32_t net_game_extra;

// The record as it travels (little-endian) and back.
void net_write_game_params(const NetGameParams& params, uint8_t out[44]);
NetGameParams net_read_game_params(const uint8_t in[44]);

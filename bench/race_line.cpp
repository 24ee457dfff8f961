// The race line of one frame: the first world's race with 50 racing vehicles, and a network team game of 31
// players ranked by kills and cash.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/current_world.h"
#include "interface/aci_panel_displays.h"
#include "network/net_connect.h"
#include "network/net_connection.h"
#include "network/net_game_params.h"
#include "network/net_players.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "universe/ekt_actors.h"
#include "universe/world_table.h"

namespace {

// Connects a set of vehicles to the global dispatcher and times its race line, once for single
// play and once with a list of network players. Race owns the units and the player's actor, while
// the mode is chosen through globals that each benchmark sets before its loop. Race's destructor
// takes the units out again and switches the network game off, so the next benchmark starts
// without them.
constexpr int kUnits = 50, kPlayers = 31;

struct Race {
    std::vector<std::unique_ptr<TovrelUnit>> units;
    ektWorld world;
    ektTovrel gamer;

    Race() {
        gamer.world = &world;
        for (int i = 0; i < kUnits; ++i) {
            units.push_back(std::make_unique<TovrelUnit>());
            TovrelUnit& u = *units.back();
            u.Status = i == 0 ? STATUS_DRIVEN_HERE : STATUS_COMPUTER_DRIVEN;
            u.y = 100 + i * 37;
            u.raceState = 1;
            actionDispatcher.connect(&u);
        }
        units[0]->tovrel = &gamer;
        actionDispatcher.playerUnit = units[0].get();
    }
    ~Race() {
        // This body runs before the members are destroyed, so the units are disconnected while
        // they still exist.
        for (auto& u : units) actionDispatcher.disconnect(u.get());
        actionDispatcher.playerUnit = nullptr;
        net_game_on = 0;
        net_player_list.clear();
        CurrentWorld = CurrentCycle = 0;
    }
};

void BM_RaceLineSinglePlay(benchmark::State& state) {
    Race race;
    CurrentWorld = 0;
    CurrentCycle = 1;
    for (auto _ : state) {
        actionDispatcher.race_line();
        benchmark::DoNotOptimize(aciRaceText[0]);
    }
}
BENCHMARK(BM_RaceLineSinglePlay);

void BM_RaceLineNetworkTeams(benchmark::State& state) {
    Race race;
    CurrentWorld = 0;
    net_game_on = 1;
    net_client_id = 1;
    net_game_params = NetGameParams::cleared();
    net_game_params.second = 1;      // teams
    net_game_params.fourth = 1000;   // kill limit
    net_game_params.fifth = 1000;    // minutes
    for (int i = 0; i < kPlayers; ++i) {
        NetPlayer p;
        p.clientId = i + 1;
        p.status = 1;
        // The two remainders repeat together after 28 players, so the last three tie with the
        // first three: i = 1 and i = 29 both get 1 and 1.
        p.body[0] = static_cast<uint8_t>(i % 7);
        p.body[2] = static_cast<uint8_t>(i % 4);
        net_player_list.push_back(p);
    }
    // Taken once the list is complete; the front player has client id 1, the same as
    // net_client_id.
    net_own_body = net_player_list.front().body;
    for (auto _ : state) {
        actionDispatcher.race_line();
        benchmark::DoNotOptimize(aciRaceText[0]);
    }
}
BENCHMARK(BM_RaceLineNetworkTeams);

}  // namespace

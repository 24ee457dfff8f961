// One frame of 50 computer drivers on the first sample world's network: each one's AI step (decisions, the way
// request, its targets), its track following (own link, border force, way step with the way table's relaxation)
// and its driving (steering and the drive control's commands), without the dynamics' motion step. The same frame
// of 10 to 200 drivers shows how the cost grows with their number. A second benchmark times the way tables'
// relaxation passes alone, to give their share of the frame. The packed series crowds more drivers onto the same
// map (each one sees a growing share of the others); the constant-density series grows the map with the drivers
// (25 drivers a 2048 x 1024 map of a grid of lanes, 400 on 2048 x 16384), so that every driver keeps about the
// same contacts, and its time a driver stays flat when the frame's cost is linear in the drivers. A third series
// runs only some of the 400 drivers on the largest map, to part the growth of the network from that of the memory.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

#include "core/game_random.h"
#include "fixtures/sample_areas.h"
#include "fixtures/sample_tree.h"
#include "fixtures/track_writer.h"
#include "terrain/fixed_tables.h"
#include "terrain/vmap.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"

namespace {


void loadSampleNetwork() {
    static const std::vector<uint8_t> bytes = [] {
        const std::vector<uint8_t> map = fixtures::generateLandscape({10, 11u, 72});
        return fixtures::trackFileBytes(fixtures::sampleTrackNetwork(fixtures::sampleUniverse(), 0, map));
    }();
    MapRows = 1024;
    MapRowMask = 1023;
    init_fixed_tables();
    XReader in(bytes);
    (void)trackNetwork.read(in);
}

// A grid of straight lanes over a map of `rows` rows (a power of two, at least 256): junctions every 256 map units
// both ways, a lane east and a lane south of each (wrapping), sections every 16 outside the junctions.
void loadGridNetwork(int rows) {
    static std::map<int, std::vector<uint8_t>> networks;
    std::vector<uint8_t>& bytes = networks[rows];
    if (bytes.empty()) {
        constexpr int Spacing = 256, Columns = 2048 / Spacing, Level = 100;
        const int lines = rows / Spacing;
        fixtures::TrackFileSpec spec;
        for (int j = 0; j < lines; ++j)
            for (int i = 0; i < Columns; ++i)
                spec.nodes.push_back(fixtures::trackNodeAt(Spacing * i + 128, Spacing * j + 128, Level));
        auto node = [&](int i, int j) { return ((j + lines) % lines) * Columns + (i + Columns) % Columns; };
        for (int j = 0; j < lines; ++j)
            for (int i = 0; i < Columns; ++i) {
                std::vector<std::array<int32_t, 3>> east, south;
                for (int k = 3; k <= 13; ++k) {
                    east.push_back({(Spacing * i + 128 + 16 * k) & 2047, Spacing * j + 128, Level});
                    south.push_back({Spacing * i + 128, (Spacing * j + 128 + 16 * k) & (rows - 1), Level});
                }
                fixtures::addLane(spec, node(i, j), node(i + 1, j), east, 24, rows);
                fixtures::addLane(spec, node(i, j), node(i, j + 1), south, 24, rows);
            }
        fixtures::linkTrackNodes(spec, 40);
        bytes = fixtures::trackFileBytes(spec);
    }
    MapRows = rows;
    MapRowMask = rows - 1;
    init_fixed_tables();
    XReader in(bytes);
    (void)trackNetwork.read(in);
}

// Drivers standing on sections spread over the network, each with a map-point target far away, listed in the
// dispatcher so that they see each other; a trader's record with contacts that rise to 5.
struct Drivers {
    std::vector<std::unique_ptr<TovrelUnit>> units;
    // `rows` 0: the first sample world's network; else the grid of lanes over a map of that many rows.
    explicit Drivers(int count, int rows = 0) {
        if (rows == 0)
            loadSampleNetwork();
        else
            loadGridNetwork(rows);
        const int mapRows = MapRows;
        build_steering_tables();
        gameRandomState = 83;
        aiFactorType trader;
        trader.aiAttackUp = trader.aiRunUp = trader.aiIgnoreUp = trader.aiNoWayUp = -1;
        trader.aiAttackDown = 40, trader.aiRunDown = 15, trader.aiIgnoreDown = -1, trader.aiNoWayDown = -1;
        trader.aiFactorAttack = 2, trader.aiFactorRun = 1.5f, trader.aiFactorIgnore = 1;
        trader.aiAddView = 1, trader.aiMaxView = 5, trader.aiMainLevel = 50, trader.aiFindLevel = 60;
        for (int i = 0; i < count; ++i) {
            auto u = std::make_unique<TovrelUnit>();
            // Packed: branch after branch; on the grid spread evenly over all its branches (the map's whole area).
            const int branch = rows == 0 ? i % trackNetwork.branch_count()
                                         : static_cast<int>(int64_t{i} * trackNetwork.branch_count() / count);
            const TrackBranch& b = trackNetwork.branches[static_cast<size_t>(branch)];
            const TrackSection& s = b.sections[static_cast<size_t>((i * 7) % b.count())];
            u->Open();
            u->Status = STATUS_COMPUTER_DRIVEN;
            u->radius = 20;
            u->x = s.centre[0], u->y = s.centre[1], u->z = s.centre[2] + 20;
            u->place_on_track();
            u->fill_branch_weights();
            static_cast<aiFactorType&>(*u) = trader;
            u->aiMode = 3;
            u->inView = u->Visibility = 1;
            u->collisionsOn = 1;
            u->speedParameter = u->wanderSpeed = 50;
            u->stuckLimit = 20 * 16 / 50;
            u->stuckDistance = 80;
            u->probeDistance = 60;
            u->jumpRange = 200;
            const int32_t tx = (s.centre[0] + 1024) & 2047, ty = (s.centre[1] + 512) & (mapRows - 1);
            AiEvent* e = u->add_way_target(AI_EVENT_POINT, reinterpret_cast<void*>(static_cast<intptr_t>(tx)), ty,
                                           nullptr, 0, AI_EVENT_REACH);
            e->relocationCount = u->targetRelocationLimit;
            actionDispatcher.connect(u.get());
            units.push_back(std::move(u));
        }
    }
    ~Drivers() {
        for (auto& u : units) actionDispatcher.disconnect(u.get());
        free_steering_tables();
    }
};

void aiFrame(Drivers& d) {
    for (auto& u : d.units) {
        u->ai_step();
        u->track_quant();
        u->border_force();
        u->way_step();
        u->ai_drive();
    }
}

// The timed frame, not inlined, so that a profiler can take the timed frames apart from the settling ones.
[[gnu::noinline]] void timedAiFrame(Drivers& d) { aiFrame(d); }

void runAiFrames(benchmark::State& state, int count, int rows = 0) {
    Drivers d(count, rows);
    // Settled: the way tables of the first targets built (one relaxation pass a frame) before the timing.
    for (int frame = 0; frame < 100; ++frame) aiFrame(d);
    for (auto _ : state) timedAiFrame(d);
    state.SetItemsProcessed(state.iterations() * count);
    int64_t contacts = 0;
    for (auto& u : d.units) contacts += u->contacts.count;
    state.counters["contacts_per_driver"] = static_cast<double>(contacts) / count;
    // A frame of drivers who see nobody measures no contact work.
    if (contacts == 0) state.SkipWithError("no driver has a contact");
}

void BM_AiFrameOf50Drivers(benchmark::State& state) { runAiFrames(state, 50); }
BENCHMARK(BM_AiFrameOf50Drivers)->Unit(benchmark::kMicrosecond);

// The frame of 10, 25, 50, 100 and 200 drivers on one map (a stress figure: the contacts grow with the drivers).
void BM_AiFrameOfDrivers(benchmark::State& state) { runAiFrames(state, static_cast<int>(state.range(0))); }
BENCHMARK(BM_AiFrameOfDrivers)->Arg(10)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

// The frame of 25 to 400 drivers at one density: 1024 map rows for every 25 drivers.
void BM_AiFrameOfDriversSameDensity(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    runAiFrames(state, count, 1024 * count / 25);
}
BENCHMARK(BM_AiFrameOfDriversSameDensity)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Arg(400)
    ->Unit(benchmark::kMicrosecond);

// The parts of the density series' growth: 400 drivers on the map of 400 (the network of 400), but only `k` of
// them, spread evenly over it, run their frames; the others stand as the run ones' contacts. At k = 25 the frame
// reads what 25 drivers read on the large network (their way builds and escape points go over all of it) with
// the memory of 25 drivers' frames; the time a driver that k = 400 adds on top is the memory of 400 drivers'
// frames.
[[gnu::noinline]] void timedSomeDrivers(const std::vector<TovrelUnit*>& run) {
    for (TovrelUnit* u : run) {
        u->ai_step();
        u->track_quant();
        u->border_force();
        u->way_step();
        u->ai_drive();
    }
}

void BM_AiFrameOfSomeOf400Drivers(benchmark::State& state) {
    constexpr int Count = 400;
    const int k = static_cast<int>(state.range(0));
    Drivers d(Count, 1024 * Count / 25);
    for (int frame = 0; frame < 100; ++frame) aiFrame(d);
    std::vector<TovrelUnit*> run;
    for (int i = 0; i < k; ++i) run.push_back(d.units[static_cast<size_t>(i * Count / k)].get());
    for (auto _ : state) timedSomeDrivers(run);
    state.SetItemsProcessed(state.iterations() * k);
    int64_t contacts = 0;
    for (TovrelUnit* u : run) contacts += u->contacts.count;
    state.counters["contacts_per_driver"] = static_cast<double>(contacts) / k;
    // Drivers who see nobody measure no contact work.
    if (contacts == 0) state.SkipWithError("no driver has a contact");
}
BENCHMARK(BM_AiFrameOfSomeOf400Drivers)->Arg(25)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

// The way tables' builds of the same drivers: each driver's table seeded for its target and relaxed one pass after
// another until a pass changes nothing (the passes a build spreads over its frames), so that every iteration
// measures whole builds.
void BM_WayRelaxationOf50Drivers(benchmark::State& state) {
    Drivers d(50);
    int64_t passes = 0, builds = 0;
    for (auto _ : state)
        for (auto& u : d.units) {
            u->seed_way();
            for (int pass = 0; pass < 1000 && u->relax_way() != 0; ++pass) ++passes;
            ++builds;
        }
    state.counters["passes_per_build"] = builds ? static_cast<double>(passes) / static_cast<double>(builds) : 0;
    // A build that changes nothing measures no relaxation.
    if (passes == 0) state.SkipWithError("no way table changed");
}
BENCHMARK(BM_WayRelaxationOf50Drivers)->Unit(benchmark::kMicrosecond);

}  // namespace

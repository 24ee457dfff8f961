// The computer drivers' contact scan finds a unit's contact through its index exactly as the walk of the contact
// list does, and the units in sight through the dispatcher's sight grid exactly as the walk of the dispatcher's
// list does: the same scene of drivers on the first sample world's network, run once each way, makes the same
// contacts, threats, scores, targets and random draws in every frame. The grid's search alone lists what the
// walk lists, in the list's order, for units on and off the map.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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
#include "units/ai_contact_index.h"
#include "units/tovrel_unit.h"
#include "units/unit_sight_grid.h"

namespace {

constexpr int kDrivers = 80;
constexpr int kFrames = 60;

int32_t bits(float f) {
    int32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// The drivers of the scene, standing on sections spread over the network, each with a far map point as its
// target, listed in the dispatcher; a trader's record whose contacts rise by 3 up to 60, into its attack window.
// Every frame moves each driver along x by its own stride, so that units come into sight and leave it.
struct Scene {
    std::vector<std::unique_ptr<TovrelUnit>> units;
    std::map<const GeneralObject*, int> index;

    Scene() {
        build_steering_tables();
        gameRandomState = 83;
        aiFactorType trader;
        trader.aiAttackUp = trader.aiRunUp = trader.aiIgnoreUp = trader.aiNoWayUp = -1;
        trader.aiAttackDown = 40, trader.aiRunDown = 15, trader.aiIgnoreDown = -1, trader.aiNoWayDown = -1;
        trader.aiFactorAttack = 2, trader.aiFactorRun = 1.5f, trader.aiFactorIgnore = 1;
        trader.aiAddView = 3, trader.aiMaxView = 60, trader.aiMainLevel = 50, trader.aiFindLevel = 60;
        for (int i = 0; i < kDrivers; ++i) {
            auto u = std::make_unique<TovrelUnit>();
            const TrackBranch& b = trackNetwork.branches[static_cast<size_t>(i % trackNetwork.branch_count())];
            const TrackSection& s = b.sections[static_cast<size_t>((i * 7) % b.count())];
            u->Open();
            u->Status = STATUS_COMPUTER_DRIVEN;
            u->radius = 20;
            u->x = s.centre[0], u->y = s.centre[1], u->z = s.centre[2] + 20;
            u->place_on_track();
            u->fill_branch_weights();
            static_cast<aiFactorType&>(*u) = trader;
            u->aiMode = 3;
            u->inView = 1;
            u->Visibility = i % 3 == 0 ? 0 : 1;  // two scan rates
            u->collisionsOn = 1;
            u->speedParameter = u->wanderSpeed = 50;
            u->stuckLimit = 20 * 16 / 50;
            u->stuckDistance = 80;
            u->probeDistance = 60;
            u->jumpRange = 200;
            const int32_t tx = (s.centre[0] + 1024) & 2047, ty = (s.centre[1] + 512) & 1023;
            AiEvent* e = u->add_way_target(AI_EVENT_POINT, reinterpret_cast<void*>(static_cast<intptr_t>(tx)), ty,
                                           nullptr, 0, AI_EVENT_REACH);
            e->relocationCount = u->targetRelocationLimit;
            actionDispatcher.connect(u.get());
            index[u.get()] = i;
            units.push_back(std::move(u));
        }
        // Two contacts of the same unit: a scan keeps the first one from the head and drops the other.
        units[0]->contacts.push(AI_CONTACT_UNIT, nullptr, units[1].get())->threat = 3;
        units[0]->contacts.push(AI_CONTACT_UNIT, nullptr, units[1].get())->threat = 7;
    }
    ~Scene() {
        for (auto& u : units) actionDispatcher.disconnect(u.get());
        free_steering_tables();
    }

    // One frame of every driver; what it decided, as numbers.
    std::vector<int64_t> frame(int n) {
        for (size_t i = 0; i < units.size(); ++i) {
            TovrelUnit& u = *units[i];
            u.x = (u.x + static_cast<int32_t>(i % 7) * 23 - 60 + n % 5) & 2047;
            u.ai_step();
            u.track_quant();
            u.border_force();
            u.way_step();
            u.ai_drive();
        }
        std::vector<int64_t> out;
        for (auto& p : units) {
            const TovrelUnit& u = *p;
            out.push_back(u.contacts.count);
            for (const AiContact* c = u.contacts.head; c; c = c->next) {
                const auto it = index.find(c->other);
                out.insert(out.end(), {c->type, c->active, c->threat, it == index.end() ? -1 : it->second});
            }
            out.insert(out.end(), {bits(u.scoreAttack), bits(u.scoreRun), bits(u.scoreIgnore), bits(u.scoreNoWay),
                                   u.moveTargets.count, u.attackTargets.count, u.alarmTimer, u.aiStatus,
                                   u.wayRequest, u.attackStamp});
        }
        out.push_back(static_cast<int64_t>(gameRandomState));
        return out;
    }
};

struct NetworkScope {
    NetworkScope() {
        const std::vector<uint8_t> map = fixtures::generateLandscape({10, 11u, 72});
        const std::vector<uint8_t> bytes =
            fixtures::trackFileBytes(fixtures::sampleTrackNetwork(fixtures::sampleUniverse(), 0, map));
        MapRows = 1024;
        MapRowMask = 1023;
        init_fixed_tables();
        XReader in(bytes);
        EXPECT_TRUE(trackNetwork.read(in).ok());
    }
    ~NetworkScope() { TrackNetwork::free(); }
};

// Off: both walks; on: the contact index and the sight grid.
std::vector<std::vector<int64_t>> run(bool indexOn) {
    aiContactIndexOn = indexOn;
    aiContactGridOn = indexOn;
    Scene scene;
    std::vector<std::vector<int64_t>> frames;
    for (int n = 0; n < kFrames; ++n) frames.push_back(scene.frame(n));
    return frames;
}

}  // namespace

TEST(AiContactScan, TheIndexMakesTheSameDecisionsAsTheListWalk) {
    NetworkScope network;
    ASSERT_GT(trackNetwork.branch_count(), 0);
    const auto walked = run(false);
    const auto indexed = run(true);
    ASSERT_EQ(walked.size(), indexed.size());
    for (size_t n = 0; n < walked.size(); ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(walked[n], indexed[n]);
    }
    // The scene does what is compared: drivers see many units, and some decide to attack.
    int most = 0, attacking = 0;
    for (const auto& f : walked) {
        size_t at = 0;
        for (int i = 0; i < kDrivers; ++i) {
            const int64_t count = f[at];
            most = std::max(most, static_cast<int>(count));
            at += 1 + 4 * static_cast<size_t>(count);
            if (f[at + 5] > 0) ++attacking;  // the attack targets
            at += 10;
        }
        EXPECT_EQ(at + 1, f.size());
    }
    EXPECT_GE(most, 10);
    EXPECT_GT(attacking, 0);
}

TEST(AiContactScan, TheSightGridListsWhatTheListWalkLists) {
    MapRows = 1024;
    MapRowMask = 1023;
    std::vector<std::unique_ptr<TovrelUnit>> units;
    uint32_t seed = 12345;
    auto draw = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int32_t>((seed >> 8) % n);
    };
    // 300 units: most on the map (many at its edges), some off it (below 0, past the last row or column).
    for (int i = 0; i < 300; ++i) {
        auto u = std::make_unique<TovrelUnit>();
        u->x = i % 10 == 0 ? 2048 + draw(50) : i % 7 == 0 ? draw(40) : i % 11 == 0 ? 2047 - draw(40) : draw(2048);
        u->y = i % 13 == 0 ? -1 - draw(30) : i % 9 == 0 ? 1023 - draw(30) : draw(1024);
        actionDispatcher.connect(u.get());
        units.push_back(std::move(u));
    }
    ASSERT_TRUE(unitSightGrid.sync());
    // The cells' bits follow their lists: set exactly for the cells that hold an entry.
    int emptyCells = 0, fullCells = 0;
    auto bitsInStep = [&](int round) {
        for (size_t cell = 0; cell < unitSightGrid.cells.size(); ++cell) {
            const bool holds = !unitSightGrid.cells[cell].empty();
            ASSERT_EQ(unitSightGrid.occupied_bit(static_cast<int32_t>(cell)), holds) << "round " << round << " cell " << cell;
            ++(holds ? fullCells : emptyCells);
        }
    };
    bitsInStep(0);
    auto walk = [&](const TovrelUnit* self, int32_t x, int32_t y, int32_t sight) {
        std::vector<const TovrelUnit*> out;
        for (BaseObject* p = actionDispatcher.tail; p; p = p->older) {
            auto* other = static_cast<TovrelUnit*>(p);
            if (other != self && std::llabs(track_dx(int64_t(other->x) - x)) < sight &&
                std::llabs(track_dy(int64_t(other->y) - y)) < sight)
                out.push_back(other);
        }
        return out;
    };
    int compared = 0, most = 0;
    for (int round = 0; round < 3; ++round) {
        // Units move (the grid follows each one as the dispatcher's frame does), then every sight is searched.
        if (round > 0)
            for (auto& u : units) {
                u->x = (u->x + draw(300)) & 2047;
                u->y = (u->y + draw(300)) & 1023;
                unitSightGrid.refresh(u.get());
            }
        if (round > 0) bitsInStep(round);
        for (int k = 0; k < 400; ++k) {
            const TovrelUnit* self = units[static_cast<size_t>(draw(300))].get();
            const int32_t x = k % 5 == 0 ? 2047 - draw(20) : draw(2048), y = k % 6 == 0 ? draw(20) : draw(1024);
            const int32_t sight = std::array<int32_t, 6>{1, 64, 129, 400, 512, 1100}[static_cast<size_t>(k % 6)];
            const auto expected = walk(self, x, y, sight);
            std::vector<const TovrelUnit*> got;
            for (int32_t entry : unitSightGrid.search(self, x, y, sight))
                got.push_back(unitSightGrid.units[static_cast<size_t>(entry)]);
            ASSERT_EQ(got, expected) << "round " << round << " at " << x << ", " << y << " sight " << sight;
            most = std::max(most, static_cast<int>(got.size()));
            ++compared;
        }
    }
    EXPECT_EQ(compared, 1200);
    EXPECT_GT(most, 100);  // the widest sights see most of the map
    EXPECT_GT(emptyCells, 20);  // the bits were compared both ways
    EXPECT_GT(fullCells, 200);
    for (auto& u : units) actionDispatcher.disconnect(u.get());
    // A list changed since: the grid is made again.
    EXPECT_TRUE(unitSightGrid.sync());
    EXPECT_TRUE(unitSightGrid.units.empty());
}

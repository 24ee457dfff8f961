// The flight step of 256 bullets over the land in one frame: half of them steer at a target, all trace their
// segment through the voxel map above the ground; the same with a running barrier that a quarter of them meet.
#include <benchmark/benchmark.h>

#include "core/current_world.h"
#include "fixtures/world_builder.h"
#include "core/world_object.h"
#include "world/barrier.h"
#include "world/bullet_object.h"

namespace {

constexpr int kBullets = 256;

// A barrier at the middle of the map.
bool middleBarrier(int32_t& x, int32_t& y, int32_t& z) {
    x = 1024;
    y = 512;
    z = 200;
    return true;
}

void BM_BulletFlight256(benchmark::State& state) {
    set_barrier_finder(state.range(0) ? middleBarrier : nullptr);
    fixtures::WorldBuilder world(10);
    world.fill(10);
    CurrentWorld = 0;
    BaseObject target;
    target.ID = ID_EFFECT;
    target.x = 1024;
    target.y = 512;
    target.z = 200;
    BulletControlType r;
    r.bulletId = BULLET_ROCKET;
    r.speed = 12;
    r.lifeTime = 1 << 30;
    r.craterType = -1;
    r.precision = 3;
    r.targetMode = BULLET_TARGET_CONTROL;
    for (int i = 0; i < kBullets; ++i) {
        r.bulletMode = BULLET_FLY | (i & 1 ? BULLET_TARGET : 0);
        BulletObject* b = bulletList.create_bullet();
        // With the barrier, every fourth bullet starts within its reach.
        const bool near = state.range(0) && (i & 3) == 0;
        b->launch(near ? Int3(1024 + (i & 63) - 32, 512 + 20, 200) : Int3((i * 37) & 2047, (i * 91) & 1023, 200), Int3((i * 53) & 2047, (i * 17) & 1023, 200), &target,
                  r, nullptr, 0);
        b->Visibility = 1;
    }
    for (auto _ : state) {
        for (BaseObject* b = bulletList.tail; b; b = b->older) static_cast<BulletObject*>(b)->Move();
        benchmark::DoNotOptimize(bulletList.tail->x);
    }
    bulletList.Close();
    set_barrier_finder(nullptr);
}
BENCHMARK(BM_BulletFlight256)->Arg(0)->Arg(1);

}  // namespace

// The barrier a running device effect raises: the finder the device effects name.
#include "world/barrier.h"

namespace {
BarrierFinder barrierFinder = nullptr;
}  // namespace

void set_barrier_finder(BarrierFinder finder) { barrierFinder = finder; }

bool find_barrier(int32_t& x, int32_t& y, int32_t& z) { return barrierFinder && barrierFinder(x, y, z); }

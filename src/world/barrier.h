// The barrier a running device effect raises around its carrier: where it stands, for the shots that meet it.
#pragma once

#include <cstdint>

// Where the first running barrier effect stands; false when none runs.
using BarrierFinder = bool (*)(int32_t& x, int32_t& y, int32_t& z);

// The device effects name the function that finds their first running barrier (null: there is none).
void set_barrier_finder(BarrierFinder finder);
// The position of the first running barrier; false (outputs unchanged) when none runs.
bool find_barrier(int32_t& x, int32_t& y, int32_t& z);

// Shots within this distance of the barrier's centre are turned aside or pushed away.
constexpr int BARRIER_REACH = 79;

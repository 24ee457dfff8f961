// The network statistics of the own player: kills, deaths and the per-type words of its body, against the
// calendar.
#pragma once

#include <cstdint>

#include "world/net_stat_events.h"  // NetStatEvent

// Statistics of the own player: kills, deaths and the per-type body words.
void net_stat_reset();
void net_stat_start();
// One statistics event (NetStatEvent).
void net_stat_event(int kind);
// The calendar time in seconds the statistics read (tests replace it).
extern int64_t (*netStatClock)();
// Puts the calendar back into netStatClock.
void net_stat_clock_reset();

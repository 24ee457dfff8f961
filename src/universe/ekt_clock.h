// The universe's game clock: one step per game second, with the slow processes it drives.
#pragma once

#include <cstdint>

#include "lib/zurur/xbuffer.h"
#include "lib/zurur/xreader.h"

class XStream;

// Game time since the universe was made; one global instance, `ektClock`.
class ektClockRecord {
public:
    int32_t tick = 0;  // game seconds since the universe was made
    XBuffer text{256};  // the text of GetTime, also used by the interface
    int32_t day = 0;    // 0 to 999
    int32_t hour = 0;   // 0 to 23
    int32_t minute = 0;
    int32_t second = 0;

    // A new universe: tick 0, day 1, 00:00:00.
    void init();
    // One game second, with the minute, hour and day work.
    void Quant();
    // The saved form: tick, day, hour, minute, second (int32 each).
    void save(XStream& out) const;
    // Reads the saved form; a short block or a time outside its range leaves the clock as it was.
    XLoadStatus load(XReader& in);
    // "Day 12, 07:05:09", written into `text` and returned from it.
    const char* GetTime();
};

extern ektClockRecord ektClock;

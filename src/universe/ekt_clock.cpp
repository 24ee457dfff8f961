// The game clock: the game-second step, the ageing of idle cycles, the hourly sales and the day's work.
#include "universe/ekt_clock.h"

#include "world/ai_message.h"
#include "lib/zurur/xstream.h"
#include "network/net_connect.h"
#include "universe/ekt_shop.h"
#include "universe/ekt_tabu_tasks.h"

ektClockRecord ektClock;

void ektClockRecord::init() {
    tick = 0;
    day = 1;
    hour = minute = second = 0;
}

void ektBunch::age(int t) {
    for (int i = 0; i < cycleCount; ++i) {
        if (i == currentCycle)
            continue;
        ektCycle& c = cycles[i];
        // A cycle without a period never ages.
        if (c.period != 0 && static_cast<int64_t>(t) % c.period == 0)
            c.counter >>= 1;
    }
}

// Each unit that wraps lets control fall through to the next, larger one; the early returns end
// the step for the rest. Work placed after a return therefore runs once a minute, hour or day.
void ektClockRecord::Quant() {
    // The unsigned addition makes the tick wrap past the largest int32 instead of overflowing a
    // signed value.
    tick = static_cast<int32_t>(static_cast<uint32_t>(tick) + 1u);
    if (++second < 60)
        return;
    second = 0;

    for (ektBunch* b = BunchList; b; b = ektNext(b))
        b->age(tick);
    if (++minute < 60)
        return;
    minute = 0;

    // The hour has not advanced yet, so this tests the hour just ending; DOMINANCE drops after
    // each odd one, 12 times a day.
    if (hour & 1) {
        --DOMINANCE;
        show_dominance_change(-1);
        if (DOMINANCE < -100)
            DOMINANCE = -100;
    }
    if (net_game_on && Gamer && Gamer->world)
        Gamer->world->restock();
    // The range of car types on sale widens through the day: with a group count of 10, hour 3
    // flags types up to 8. The flag is not cleared here.
    const int onSale = hour + MechosGroupCount[0] / 2;
    for (ektEscave* e = EscaveList; e; e = ektNext(e))
        if (e->shop)
            for (ektMechos* m = e->shop->cars; m; m = ektNext(m))
                if (m->type <= onSale)
                    m->flags |= 16;
    if (++hour < 24)
        return;
    hour = 0;

    ++day;
    // Day 999 is followed by day 0, which also resets the failed tasks, as days 4, 8 and so on do.
    if (day >= 1000)
        day = 0;
    else if (day % 4 != 0)
        return;
    ektResetFailedTasks();
}

void ektClockRecord::save(XStream& out) const { out < tick < day < hour < minute < second; }

XLoadStatus ektClockRecord::load(XReader& in) {
    // The words go into locals in the order save writes them, so a rejected block leaves the
    // running clock unchanged.
    int32_t t = in.s32(), d = in.s32(), h = in.s32(), m = in.s32(), s = in.s32();
    if (in.failed())
        return XLoadStatus::failure("Wrong Value in Parameter File", "Clock");
    // A time outside its range would never wrap.
    if (d < 0 || d > 999 || h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59)
        return XLoadStatus::failure("Wrong Value in Parameter File", "Clock");
    tick = t;
    day = d;
    hour = h;
    minute = m;
    second = s;
    return XLoadStatus::success();
}

const char* ektClockRecord::GetTime() {
    auto two = [this](int v) {
        if (v < 10)
            text < "0";
        text <= v;
    };
    // The text is built in a member buffer, for example "Day 7, 05:09:30", and the next call
    // overwrites it; callers that keep it must copy it.
    text.init();
    text < "Day " <= day;
    text < ", ";
    two(hour);
    text < ":";
    two(minute);
    text < ":";
    two(second);
    return text.address();
}

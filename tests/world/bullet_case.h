// Test helpers for shots: a rocket record of a look and mode, and the random generator's state some draws ahead.
#pragma once

#include <cstdint>

#include "core/game_random.h"
#include "world/bullet_control.h"

namespace world_test {

inline BulletControlType rocketRecord(int show, int mode, int speed, int life, int32_t power = 65536) {
    BulletControlType r;
    r.bulletId = BULLET_ROCKET;
    r.showId = show;
    r.bulletMode = mode;
    r.speed = speed;
    r.lifeTime = life;
    r.craterType = -1;
    r.power = power;
    return r;
}

inline uint32_t stepsAhead(uint32_t state, int n) {
    for (int i = 0; i < n; ++i) state = gameRandomStep(state);
    return state;
}

}  // namespace world_test

// The shot kinds of "game.lst": one record per kind (look, steering, behaviour bits, speed, damage ramp, life).
#pragma once

#include <cstdint>

#include "lib/zurur/xreader.h"

class Parser;

// "BulletID" values.
enum BulletId : int32_t {
    BULLET_CHAIN_GUN = 0, BULLET_ROCKET = 1, BULLET_FIRE_BALL = 2, BULLET_TERMINATOR = 3,
    BULLET_JUMP_BALL = 4, BULLET_LASER = 5, BULLET_HORDE = 6, BULLET_HYPNOTISE = 7,
};
// "ShowID" values.
enum BulletShow : int32_t {
    BULLET_SHOW_PARTICLE = 0, BULLET_SHOW_FIRE_BALL = 1, BULLET_SHOW_DEFORM = 2, BULLET_SHOW_DUST = 3,
    BULLET_SHOW_CRATER = 4, BULLET_SHOW_JUMP_BALL = 5, BULLET_SHOW_LASER = 6,
};
// "TargetMode" values.
enum BulletTargetMode : int32_t {
    BULLET_TARGET_NONE = 0, BULLET_TARGET_CONTROL = 1, BULLET_TARGET_LEFT_ROUND = 2,
    BULLET_TARGET_RIGHT_ROUND = 3, BULLET_TARGET_RANDOM = 4, BULLET_TARGET_WALL = 5,
};
// "BulletMode" bits.
enum BulletModeBit : int32_t {
    BULLET_FLY = 1, BULLET_TARGET = 2, BULLET_AIM = 4, BULLET_SPEED = 8,
    BULLET_IMPULSE = 16, BULLET_MAP_DESTRUCTION = 32, BULLET_UNTOUCH = 64, BULLET_PHYSIC = 128,
};

struct BulletControlType {
    int32_t bulletId = 0;
    int32_t showId = 0;
    int32_t targetMode = 0;
    int32_t bulletMode = 0;
    int32_t showType = 0;
    int32_t extentionShowType = 0;
    int32_t power = 0;      // damage at the start, 16.16
    int32_t powerStep = 0;  // change per frame, 16.16
    int32_t speed = 0;
    int32_t precision = 0;
    int32_t reserved = 0;   // a record's spare field; a bullet keeps its remaining life here
    int32_t craterType = 0;
    int32_t altOffset = 0;
    int32_t scale = 0;
    int32_t index = 0;      // the record's own position in the table
    int32_t tapeSize = 0;
    int32_t waitTime = 0;   // frames between shots, already scaled by "WeaponWaitTime"
    int32_t lifeTime = 0;
    int32_t radius = 0;

    // Reads one record forward from the parser's position. A missing key is the parser's "Parser: Name not
    // found"; an unknown or missing name is "Bad Name 2 Int". A "ChainGun" record ends after "BulletMode"
    // and leaves the later fields as they were.
    static XLoadStatus read(BulletControlType& record, Parser& parser, int32_t weaponWaitTime);
    // read with the "WeaponWaitTime" of game.lst, a failure written as the fatal record.
    static void load(BulletControlType& record, Parser& parser);
};

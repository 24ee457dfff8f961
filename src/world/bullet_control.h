// Stand-in: the bullet parameter records of "game.lst".
#pragma once

#include <cstdint>

class Parser;

struct BulletControlType {
    int32_t index = 0;     // the record's own index
    int32_t bulletId = 0;

    // Reads one bullet parameter block by forward key search.
    static void load(BulletControlType& record, Parser& parser);
};

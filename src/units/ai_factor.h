// Stand-in: the AI factor records of "jungle.lst".
#pragma once

#include <cstdint>

class Parser;

struct aiFactorType {
    int32_t type = 0;  // group bits

    // Reads one record by forward key search.
    static void load(aiFactorType& record, Parser& parser);
};

constexpr int AI_FACTOR_COUNT = 13;
extern aiFactorType aiFactorTable[AI_FACTOR_COUNT];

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

// Copies the groups of `record` whose bits its "Type" sets (nothing yet: the records hold only "Type").
inline void ai_factor_apply(aiFactorType& target, const aiFactorType& record) {
    (void)target;
    (void)record;
}

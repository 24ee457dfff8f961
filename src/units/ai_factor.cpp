// Stand-in: the AI factor records of "jungle.lst" (only "Type" is read).
#include "units/ai_factor.h"

#include "terrain/parser.h"

aiFactorType aiFactorTable[AI_FACTOR_COUNT];

void aiFactorType::load(aiFactorType& record, Parser& parser) {
    parser.find_key("Type");
    parser >= record.type;
}

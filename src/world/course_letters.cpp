// The secret order of the check-point course and the items of the special item generators.
#include "world/course_letters.h"

int32_t letterOrder[13] = {};
GeneratorItem special_generator_items[GENERATOR_ITEM_COUNT] = {};

// Stand-in: the three item-generator tables of four item types each, kept in the objects save block.
#include "world/item_generator_tables.h"

int32_t ItemGeneratorTables[3][4] = {};

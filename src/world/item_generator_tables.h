// Stand-in: the three item-generator tables of four item types each, kept in the objects save block.
#pragma once

#include <cstdint>

extern int32_t ItemGeneratorTables[3][4];

// The saved game's body as one table of blocks, each owned by its layer: universe, interface lists, interface,
// objects and dialogue, in the file's order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "interface/save_block_table.h"
#include "lib/zurur/xreader.h"

// The blocks in the body's order (the interface's save file reads and writes them through saveBlockTable, which
// the game's data set as the program starts).
extern const SaveBlock saveBlocks[];
extern const size_t saveBlockCount;

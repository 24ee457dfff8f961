// The saved game's body as a table of blocks, each owned by its layer, that the interface's save file writes and
// reads in order; the game sets the table (game/data/save_blocks.h) as the program starts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "lib/zurur/xreader.h"

// One block of the body. `read` takes the block whole into state kept aside and leaves the live game untouched
// (a failure keeps nothing); `commit` makes what was read the live state and cannot fail; `discard` drops it.
struct SaveBlock {
    const char* name;
    void (*write)(std::vector<uint8_t>& out);
    XLoadStatus (*read)(XReader& in);
    void (*commit)();
    void (*discard)();
};

// The blocks in the body's order: a link to the game's table, set once as the program starts (the program reset
// leaves it); empty until then.
struct SaveBlockTable {
    const SaveBlock* blocks = nullptr;
    size_t count = 0;
};
extern SaveBlockTable saveBlockTable;

// Appends every block in order.
void save_blocks_write(std::vector<uint8_t>& body);
// Reads every block in order; only when all have read do they take effect, in order. The first failure comes
// back as its status, with every block read before it dropped: the running game is as it was.
XLoadStatus save_blocks_load(XReader& in);

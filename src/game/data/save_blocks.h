// The saved game's body as one table of blocks, each owned by its layer: universe, interface lists, interface,
// objects and dialogue, in the file's order.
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

// The blocks in the body's order.
extern const SaveBlock saveBlocks[];
extern const size_t saveBlockCount;

// Appends every block in order.
void save_blocks_write(std::vector<uint8_t>& body);
// Reads every block in order; only when all have read do they take effect, in order. The first failure comes
// back as its status, with every block read before it dropped: the running game is as it was.
XLoadStatus save_blocks_load(XReader& in);

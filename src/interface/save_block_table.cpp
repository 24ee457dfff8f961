// The saved game's blocks written and read in order, all or nothing.
#include "interface/save_block_table.h"

SaveBlockTable saveBlockTable;

void save_blocks_write(std::vector<uint8_t>& body) {
    for (size_t k = 0; k < saveBlockTable.count; ++k)
        saveBlockTable.blocks[k].write(body);
}

XLoadStatus save_blocks_load(XReader& in) {
    const SaveBlock* blocks = saveBlockTable.blocks;
    for (size_t k = 0; k < saveBlockTable.count; ++k) {
        if (XLoadStatus s = blocks[k].read(in); !s) {
            // The blocks read so far are dropped, the last first.
            for (size_t j = k + 1; j-- > 0;)
                blocks[j].discard();
            return s;
        }
    }
    for (size_t k = 0; k < saveBlockTable.count; ++k)
        blocks[k].commit();
    return XLoadStatus::success();
}

// The table of the saved game's blocks and the all-or-nothing load over it.
#include "game/data/save_blocks.h"

#include "game/data/objects_save.h"
#include "interface/aci_save_game.h"
#include "universe/diagen_model.h"
#include "universe/interface_lists.h"
#include "universe/universe_save.h"

const SaveBlock saveBlocks[] = {
    {"universe", ektWriteUniverse, ektReadUniverseBlock, ektCommitUniverseBlock, ektDiscardUniverseBlock},
    {"interface lists", ektWriteInterfaceLists, ektReadInterfaceLists, ektCommitInterfaceLists,
     ektDiscardInterfaceLists},
    {"interface", aciWriteInterfaceBlock, aciReadInterfaceBlock, aciCommitInterfaceBlock, aciDiscardInterfaceBlock},
    {"objects", write_game_objects, read_game_objects_block, commit_game_objects_block, discard_game_objects_block},
    {"dialogue", dgWriteSaveBlock, dgReadSaveBlock, dgCommitSaveBlock, dgDiscardSaveBlock},
};
const size_t saveBlockCount = sizeof saveBlocks / sizeof saveBlocks[0];

void save_blocks_write(std::vector<uint8_t>& body) {
    for (const SaveBlock& b : saveBlocks)
        b.write(body);
}

XLoadStatus save_blocks_load(XReader& in) {
    for (size_t k = 0; k < saveBlockCount; ++k) {
        if (XLoadStatus s = saveBlocks[k].read(in); !s) {
            // The blocks read so far are dropped, the last first.
            for (size_t j = k + 1; j-- > 0;)
                saveBlocks[j].discard();
            return s;
        }
    }
    for (const SaveBlock& b : saveBlocks)
        b.commit();
    return XLoadStatus::success();
}

// The table of the saved game's blocks and the all-or-nothing load over it.
#include "game/data/save_blocks.h"

#include "game/data/objects_save.h"
#include "interface/aci_save_game.h"
#include "universe/diagen_model.h"
#include "universe/interface_lists.h"
#include "universe/universe_save.h"

// Gives each part of the saved game its write, read, commit and discard functions, so that the
// parts can all be read before one is committed. The row order is the order in the file, so
// changing it breaks existing saves.
const SaveBlock saveBlocks[] = {
    {"universe", ektWriteUniverse, ektReadUniverseBlock, ektCommitUniverseBlock, ektDiscardUniverseBlock},
    {"interface lists", ektWriteInterfaceLists, ektReadInterfaceLists, ektCommitInterfaceLists,
     ektDiscardInterfaceLists},
    {"interface", aciWriteInterfaceBlock, aciReadInterfaceBlock, aciCommitInterfaceBlock, aciDiscardInterfaceBlock},
    {"objects", write_game_objects, read_game_objects_block, commit_game_objects_block, discard_game_objects_block},
    {"dialogue", dgWriteSaveBlock, dgReadSaveBlock, dgCommitSaveBlock, dgDiscardSaveBlock},
};
const size_t saveBlockCount = sizeof saveBlocks / sizeof saveBlocks[0];

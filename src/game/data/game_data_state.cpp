// The game data's globals put back to their values at program start.
#include "game/data/game_data_state.h"

#include "game/data/crypts.h"
#include "game/data/game_data.h"
#include "game/data/loading_picture.h"
#include "game/data/save_blocks.h"
#include "game/data/world_life.h"
#include "units/unit_matrix.h"

// The interface's save file writes and reads the game's table of blocks (set here, in a file every program links).
static const bool saveBlocksLinked = [] {
    saveBlockTable = SaveBlockTable{saveBlocks, saveBlockCount};
    return true;
}();

void gameDataStateReset() {
    // The values of the definitions in game_data.cpp.
    UnitTimeConst = WeaponWaitTime = MaxOxigenBar = TotalTovrelSpeed = 0;
    for (SkipTable& table : skipTables) table = SkipTable{};
    unitMatrixCount = 0;
    unitMatrices = nullptr;
    bulletTypeCount = 0;
    bulletTypes = nullptr;
    gameDataLoaded = 0;

    for (CryptTable& table : cryptTables) table = CryptTable{};
    loadingPictureCount = 0;
    loadingPictures = nullptr;
    loadingPictureShown = -1;
    world_open_pending = 0;
    for (int32_t& flag : worldFlags) flag = 0;
}

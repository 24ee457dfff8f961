// The game's data loaded once per game from "jungle.lst", "game.lst" and the crypt lists, and their release.
#pragma once

#include <cstdint>

#include "lib/zurur/xreader.h"

class Parser;
struct aiMessage;
struct UnitMatrix;
struct BulletControlType;

// Game constants of "game.lst".
extern int32_t UnitTimeConst, WeaponWaitTime, MaxOxigenBar, TotalTovrelSpeed;

// Per world: the mobile locations to skip and the real location count.
struct SkipTable {
    int32_t count = 0;
    int32_t realCount = 0;      // 0 in a network game
    int32_t* ids = nullptr;     // count entries, null when count is 0
    char** names = nullptr;     // count copies
    int32_t* order = nullptr;   // count entries filled by the mobile-location loader
};
constexpr int SKIP_WORLD_COUNT = 10;
extern SkipTable skipTables[SKIP_WORLD_COUNT];

extern int32_t unitMatrixCount;
extern UnitMatrix* unitMatrices;
extern int32_t bulletTypeCount;
extern BulletControlType* bulletTypes;
// 1 from load_game_data to free_game_data: what free_game_data may release.
extern int gameDataLoaded;

// Largest counts "game.lst" may give; beyond them the file is taken as damaged ("Bad game.lst Count").
constexpr int32_t GAME_LIST_MAX_IMAGES = 256;
constexpr int32_t GAME_LIST_MAX_SKIPS = 4096;
constexpr int32_t GAME_LIST_MAX_MESSAGES = 4096;
constexpr int32_t GAME_LIST_MAX_MATRICES = 1024;
constexpr int32_t GAME_LIST_MAX_BULLETS = 1024;

// Finds the key and reads a count; a count outside 0..max is fatal with "Bad game.lst Count".
int32_t read_game_list_count(Parser& file, const char* key, int32_t max);

// The sections of "game.lst" that the game data keep themselves, each read forward from the parser's position
// in the file's key order; a missing key ("Parser: Name not found", subject the key) or a count outside its
// bound ("Bad game.lst Count", value the count, subject the key) is returned, with what was made so far kept
// for the release.
// "NumImage" and the "NameImage" records: loadingPictureCount and loadingPictures (each header read).
XLoadStatus read_game_list_images(Parser& file);
// The ten worlds' "NumSkipML", "RealNumLocation" and skip records (real counts 0 in a network game).
XLoadStatus read_game_list_skip_tables(Parser& file);
void free_game_list_skip_tables();
// "UnitTimeConst", "WeaponWaitTime", "MaxOxigenBar", "TotalTovrelSpeed".
XLoadStatus read_game_list_constants(Parser& file);

// Loads everything (called once by the new-game loading).
void load_game_data();
// Releases what exists of it; also leaves a network game.
void free_game_data();
// Leaving the game: 0 game data only, 1 close the world and release everything, 2 release everything
// without closing the world; any other mode does nothing.
void finish_game(int mode);

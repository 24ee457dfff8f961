// The game's data loaded once per game from "jungle.lst", "game.lst" and the crypt lists, and their release.
#pragma once

#include <cstdint>

#include "lib/zurur/xreader.h"
#include "world/game_lists.h"

class Parser;
struct aiMessage;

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

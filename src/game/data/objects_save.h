// The objects block of a saved game: view position, crypt states, passage record, the vehicle code's story
// words, the four world flags and the exit counters. Written as version 6; versions 0 to 6 are read.
#pragma once

#include <cstdint>
#include <vector>

#include "lib/zurur/xreader.h"

class XStream;

constexpr int32_t OBJECTS_SAVE_VERSION = 6;
constexpr int32_t SAVE_SIGNATURE_1 = 3791;
constexpr int32_t SAVE_SIGNATURE_2 = 11083;

// Appends the crypt states: per world its count, then per crypt its contents (int32) and state (int8).
void save_crypts(std::vector<uint8_t>& out);
// Appends the whole version 6 block.
void write_game_objects(std::vector<uint8_t>& out);
// Writes the version 6 block to the save's stream.
void save_game_objects(XStream& out);

// Reads a block of version 0 to 6 from the save's unpacked data. Nothing is changed unless the whole block
// reads; a wrong signature, a version outside 0..6 or a short or damaged block fails with "Bad Save Signature".
XLoadStatus load_game_objects(XReader& in);
// The objects block of the saved game's table: the block is read whole and kept aside (the live game is
// untouched), then applied by the commit or dropped by the discard.
XLoadStatus read_game_objects_block(XReader& in);
void commit_game_objects_block();
void discard_game_objects_block();

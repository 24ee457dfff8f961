// The universe block of a saved game: the version 14 writer (uniTovrSave) and the reader of versions 0 to 14
// (uniTovrLoad), with the texts of the block.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lib/zurur/xreader.h"

class XStream;

// The version this program writes; every version from 0 up to it is read.
constexpr int32_t UNIVERSE_SAVE_VERSION = 14;
// Tasks up to this count are padded with two zero words each in the block.
constexpr int ektSavedTaskSlots = 100;
// The words of the Gamer's record as saved: its 77 words, then 68 zero words.
constexpr int ektGamerResultPadding = 68;
// The message of a universe block that is cut short or holds a value that cannot be used.
extern const char ektSaveBlockFault[];  // "uniTovrLoad : bad save block"

// A text of the block: one byte n, then n bytes without terminator; n = 0 stands for a missing text. A text
// longer than 255 bytes is cut to its first 255.
void ektSaveString(std::vector<uint8_t>& out, const std::string& text);
// Reads one text; a cut block fails the reader and gives an empty text.
std::string ektLoadString(XReader& in);

// Appends the whole version 14 block.
void ektWriteUniverse(std::vector<uint8_t>& out);
// Writes the version 14 block to the save's stream.
void uniTovrSave(XStream& out);

// The universe block of the saved game's table: reads a block of version 0 to 14 into a new universe (the
// parameter files of the working directory are read again) while the live one waits aside, untouched. The first
// failure comes back as a status, and the live universe is back as it was.
XLoadStatus ektReadUniverseBlock(XReader& in);
// The universe read replaces the live one (which is freed); the world palettes are read again.
void ektCommitUniverseBlock();
// The universe read is freed and the live one is back (nothing when no universe was read).
void ektDiscardUniverseBlock();
// Reads a block as above and, when it has loaded, makes it the live universe at once.
XLoadStatus ektLoadUniverse(XReader& in);
// The same, with a failure written as the fatal record.
void uniTovrLoad(XReader& in);

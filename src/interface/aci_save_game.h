// The saved-game file: "savegame/saveNN.dat" with a plain head (header word, slot name, info line) and the packed
// body (universe block, the six interface lists, interface block, objects block, dialogue block).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lib/zurur/xreader.h"

// The header word's packed-body bit.
constexpr uint32_t aciSavePackedBit = 1u << 24;
// The automatic save's slot.
constexpr int aciAutoSaveSlot = 8;
// Names and info lines are cut to this many bytes (their lengths are bytes of the header word).
constexpr size_t aciSaveTextMax = 255;

// Set by aciAutoSave for the one aciSaveGame it calls.
extern int32_t aciAutoSaveRequest;

// "<place>, D:HH:MM:SS" of the current location and the game clock, cut to 255 bytes.
std::string aciSaveInfoLine();
// The plain body of the current game (the universe's current world is the town world while it is written).
void aciWriteSaveBody(std::vector<uint8_t>& body);
// Writes a whole save file (name cut to 255 bytes, blank or empty: "UNNAMED"; the body packed) through a temporary
// file; the savegame folder is made when missing. A failure to write is "CREATE/OPEN FAILURE".
XLoadStatus aciWriteSaveFile(const char* fileName, const std::string& name);
// Reads a whole save file into the game; a plain file is packed afterwards. The first failure comes back as its
// status and leaves the file and the running game as they were (every block is read before any takes effect).
XLoadStatus aciLoadSaveFile(const char* fileName);

// The interface block of the saved game's table (its layout in aci_save_block.cpp; without an interface the
// version, no hold and the cash): written; read whole and kept aside, the Gamer's goods read bound to the hold
// read (a hold item without its goods record fails with "Bad save file...", subject "hold item without goods");
// applied; dropped.
void aciWriteInterfaceBlock(std::vector<uint8_t>& out);
XLoadStatus aciReadInterfaceBlock(XReader& in);
void aciCommitInterfaceBlock();
void aciDiscardInterfaceBlock();

// Writes the current game into the in-game menu's selected slot with its name field, or into slot 8 as "AUTOSAVE"
// under the autosave request. True when the file was written; a failure to write prints "NOT SAVED" with its
// record on standard output, leaves the slot's previous file whole and the game running.
bool aciSaveGame();
// The automatic save at a town entry: nothing in a network game or in a location of world 3. When it cannot be
// written, the town's shop panel shows "AUTOSAVE" over "NOT SAVED".
void aciAutoSave();
// "NOT SAVED" in the edition's language (code page 866 for the Russian set).
const char* aciNotSavedText();
// Loads the slot the main menu selected (nothing for -1); a failure is fatal. acsLoadData is the same.
void aciLoadGame();
void acsLoadData();

// Pack and unpack the body of a save file in place (a file already in that form is left untouched). A zlib
// failure prints its line and leaves the file as it was.
XLoadStatus aciPackSave(const char* fileName);
XLoadStatus aciUnPackSave(const char* fileName);

// The interface's six lists of universe records (shop goods and vehicles, the player's goods and vehicle, pending
// and offered items): their saved form and freeing.
#pragma once

#include <cstdint>
#include <vector>

#include "lib/zurur/xreader.h"
#include "universe/interface_lists.h"

// The most records one saved list may hold.
constexpr uint32_t aciMaxActIntRecords = 1u << 16;

// Appends the list: an int32 count, then each record in list order (seven int32).
void aciSaveActIntList(std::vector<uint8_t>& out, const ektActInt* head);
// Reads an int32 count and as many records, each appended at the end of the list (`flag` goes to the record
// reader). A negative count, one above aciMaxActIntRecords or one that runs past the data fails with
// "Bad item list" and appends nothing.
XLoadStatus aciLoadActIntList(XReader& in, ektActInt*& head, int flag);
// Deletes every record of a list and clears its head.
void aciFreeActIntList(ektActInt*& head);

// The six lists in their saved order (shop goods, shop vehicles, player's goods, player's vehicle, pending items,
// offered items), read with the flags 1, 0, 1, 0, 1, 1. Reading stops at the first list that fails.
void aciSaveActIntLists(std::vector<uint8_t>& out);
XLoadStatus aciLoadActIntLists(XReader& in);

// The record of an interface item takes its cell (-1, -1: in the hand or out of the hold) or another code.
void aciItemRecordCell(void* record, int column, int row);
void aciItemRecordCode(void* record, int code);

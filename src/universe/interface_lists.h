// The interface's lists of universe records (shop goods and cars, the Gamer's goods and car, pending and offered
// items), held in the universe's data, and the count of unresolved treasure offers.
#pragma once

#include <cstdint>
#include <vector>

#include "lib/zurur/xreader.h"
#include "universe/ekt_items.h"

extern ektActInt* aciShopItems;     // the current town's goods for sale
extern ektActInt* aciShopCars;      // the current town's cars for sale
extern ektActInt* aciGamerItems;    // the Gamer's goods
extern ektActInt* aciGamerCar;      // the Gamer's car (one record)
extern ektActInt* aciPendingItems;  // the race goods waiting to be handed to the Gamer
extern ektActInt* aciOfferItems;    // the treasure offer of the town's scenes, pending until settled

// Records of the treasure offer not yet settled.
extern int ektUnresolvedTreasure;

// The place (column, row) of the last carried task letter whose task a departure activated, with its flag.
extern int aciActivatedLetterX, aciActivatedLetterY, aciActivatedLetterNoted;

// Deletes every record of a list and clears its head.
// Called for every record of a list before the list is freed, so that nothing above the universe keeps pointing at
// it (the interface's items, the hand and the hold's vehicle let go of it); the interface sets it.
extern void (*ektRecordReleased)(const void* record);
void ektFreeActIntList(ektActInt*& head);

// The interface lists block of the saved game's table: the six lists (shop goods, shop cars, the Gamer's goods,
// the Gamer's car, pending items, offered items), each an int32 count and records of 28 bytes.
void ektWriteInterfaceLists(std::vector<uint8_t>& out);
// Reads the six lists into lists kept aside (the live ones are untouched); a cut block fails with
// "Bad save file..." (subject "interface lists") and keeps nothing.
XLoadStatus ektReadInterfaceLists(XReader& in);
// True while lists read wait for their commit.
bool ektInterfaceListsRead();
// The Gamer's goods as read (the interface block binds them to the hold it read).
ektActInt*& ektReadGamerItems();
// The lists read replace the live ones (which are freed).
void ektCommitInterfaceLists();
// The lists read are freed.
void ektDiscardInterfaceLists();

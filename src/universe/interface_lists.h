// The interface's lists of universe records (shop goods and cars, the Gamer's goods and car, pending and offered
// items), held in the universe's data, and the count of unresolved treasure offers.
#pragma once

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
void ektFreeActIntList(ektActInt*& head);

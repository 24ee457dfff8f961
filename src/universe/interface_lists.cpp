// The interface's lists of universe records and their release.
#include "universe/interface_lists.h"

ektActInt* aciShopItems = nullptr;
ektActInt* aciShopCars = nullptr;
ektActInt* aciGamerItems = nullptr;
ektActInt* aciGamerCar = nullptr;
ektActInt* aciPendingItems = nullptr;
ektActInt* aciOfferItems = nullptr;

int ektUnresolvedTreasure = 0;
int aciActivatedLetterX = 0, aciActivatedLetterY = 0, aciActivatedLetterNoted = 0;

void ektFreeActIntList(ektActInt*& head) { ektFreeList(head); }

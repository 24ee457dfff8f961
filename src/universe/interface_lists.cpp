// The interface's lists of universe records and their release.
#include "universe/interface_lists.h"

#include "interface/aci_operations.h"

ektActInt* aciShopItems = nullptr;
ektActInt* aciShopCars = nullptr;
ektActInt* aciGamerItems = nullptr;
ektActInt* aciGamerCar = nullptr;
ektActInt* aciPendingItems = nullptr;
ektActInt* aciOfferItems = nullptr;

int ektUnresolvedTreasure = 0;
int aciActivatedLetterX = 0, aciActivatedLetterY = 0, aciActivatedLetterNoted = 0;

void ektFreeActIntList(ektActInt*& head) {
    // The interface's items and matrices that still point at these records let go of them first.
    for (const ektActInt* r = head; r; r = ektNext(r))
        aciForgetRecord(r);
    ektFreeList(head);
}

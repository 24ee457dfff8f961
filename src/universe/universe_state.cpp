// The universe's global lists and values and the release of the whole universe.
#include "universe/universe_state.h"

ektWorld* WorldList = nullptr;
ektEscave* EscaveList = nullptr;
ektSpot* SpotList = nullptr;
ektPassage* PassageList = nullptr;
ektBunch* BunchList = nullptr;
ektTabuTaskType* TaskList = nullptr;
ektElement* ElementList = nullptr;
ektDolly* DollyList = nullptr;
ektTabuTaskType** TaskTable = nullptr;
int TaskCount = 0;

ektTovrel* Gamer = nullptr;
int TovrelIdCounter = 1;
int DollyIdCounter = 1;
int TovrelCount = 0;
int UniquePoponkaColour = 0;

ektGamerResult GamerResult;

const int32_t RouteTable[4][4] = {
    {-1, -1, -15, -15},
    {-1, -1, -1, -1},
    {-15, -1, -1, -15},
    {-15, -1, -15, -1},
};

void ektGamerResult::reset() {
    for (int32_t& w : words)
        w = 0;
    words[33] = words[34] = -1;
    words[43] = 15;
    words[59] = -1;
    for (int i = 69; i <= 74; ++i)
        words[i] = 1;
}

void ektLinkElement(ektElement* e) {
    e->next = nullptr;
    if (!ElementList) {
        e->last = e;
        ElementList = e;
        return;
    }
    ektElement* tail = ElementList->last;
    e->last = tail;
    tail->next = e;
    ElementList->last = e;
}

void ektDeleteTovrel(ektTovrel* tovrel) {
    delete tovrel->car;
    ektFreeItemList(tovrel->cargo);
    delete tovrel;
}

void ektFreeUniverse() {
    // Actors: tovrels with their cargo, dollies.
    while (ElementList) {
        ektElement* e = ElementList;
        ElementList = e->next;
        if (e->type == 2)
            ektDeleteTovrel(static_cast<ektTovrel*>(e));
        else
            delete e;
    }
    DollyList = nullptr;
    Gamer = nullptr;
    ektFreeItemTypes();
    ektFreeMechosTypes();
    while (WorldList) {
        ektWorld* w = WorldList;
        WorldList = ektNext(w);
        ektFreeWorld(w);
    }
    for (ektWorld*& w : WorldTable)
        w = nullptr;
    while (EscaveList) {
        ektEscave* e = EscaveList;
        EscaveList = ektNext(e);
        ektFreeTown(e);
    }
    while (SpotList) {
        ektSpot* s = SpotList;
        SpotList = ektNext(s);
        ektFreeTown(s);
    }
    ektFreeList(PassageList);
    while (BunchList) {
        ektBunch* b = BunchList;
        BunchList = ektNext(b);
        ektFreeBunch(b);
    }
    ektFreeList(TaskList);
    delete[] TaskTable;
    TaskTable = nullptr;
    TaskCount = 0;
}

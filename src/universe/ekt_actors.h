// The universe's actors: dollies, fly farmers and tovrels with their orders.
#pragma once

#include "universe/ekt_items.h"
#include "universe/ekt_list.h"

class ektWorld;
class ektEscave;
class ektSpot;
class ektPassage;
class ektBunch;

// A creature of a production cycle; in the element list and (through its listElem part) in the dolly list.
class ektDolly : public ektElement, public ektTarget, public listElem {
public:
    ektWorld* world = nullptr;
    int id = 0;
    int bios = 0;
    int dx = 0;
    int dy = 0;
    int state = 0;  // 0 free, 1 caught, 2 delivered
    int caught = 0;  // not 0 while the dolly is held; the map shows no marker for it
    int trailX[10];
    int trailY[10];
    int trailIndex = 0;
    int trailCounter = 0;

    // A new free dolly at a random place of the world with a new step, appended to the element list.
    ektDolly(ektWorld* world, int bios);
    ektDolly();
    // A new random step: dx, dy in -2..2, not both 0.
    void newDirection();
    void clearTrail();
};

// A crop grower of a HARVEST game; owned by its world's fly-farmer list.
class ektFlyFarmer : public ektTarget, public ektElement {
public:
    ektWorld* world = nullptr;
    int crop = 0;
    int steps = 0;
    int cropLeft = 0;
    int dx = 0;
    int dy = 0;

    ektFlyFarmer() { type = 3; }
};

// Target types of orders and tasks.
enum ektTargetType {
    EKT_TARGET_NONE = 0,
    EKT_TARGET_ESCAVE = 1,
    EKT_TARGET_SPOT = 2,
    EKT_TARGET_PASSAGE = 3,
    EKT_TARGET_DOLLY = 4,
    EKT_TARGET_TOVREL = 5,
    EKT_TARGET_ITEM = 6,
    EKT_TARGET_FLY_FARMER = 7,
    EKT_TARGET_BEEB = 8,
    EKT_TARGET_GRIB = 9,
    EKT_TARGET_RAFFA = 10,
    EKT_TARGET_HIVE = 11,
    EKT_TARGET_CRYPT = 12,
    EKT_TARGET_TOVRELS = 13,
    EKT_TARGET_RACE = 14,
    EKT_TARGET_WHIRLPOOL = 15,
    EKT_TARGET_SWAMP = 16,
    EKT_TARGET_SHEILD = 17,
    EKT_TARGET_EMPTY = 18,
};

// One of a tovrel's eight orders; order 0 is the one being travelled.
struct ektOrder {
    int state = 0;   // 0 empty, 1 active, 3 dolly hunt
    int mode = 1;    // 1 none, 2 spot, 3 escave, 4 passage, 8 dolly, 9 tovrel, 10 fly farmer
    int targetType = EKT_TARGET_EMPTY;
    ektTarget* target = nullptr;
};

// Tovrel kinds.
enum ektTovrelKind {
    EKT_GAMER = 1,
    EKT_TRADER = 2,
    EKT_BANDIT = 4,
    EKT_THIEF = 5,
    EKT_HUNTER = 6,
    EKT_COURIER = 7,
    EKT_FORMER_GAMER = 8,
    EKT_TASK_RIVAL = 9,
    EKT_NET_PLAYER = 10,
};

// A driver of the simulation; the Gamer is one of them.
class ektTovrel : public ektElement, public ektTarget {
public:
    int id = 0;
    ektMechos* car = nullptr;
    ektItem* cargo = nullptr;
    ektWorld* world = nullptr;
    ektEscave* escave = nullptr;
    ektSpot* spot = nullptr;
    ektPassage* passage = nullptr;
    int kind = EKT_TRADER;
    int status = 0;
    ektBunch* bunch = nullptr;
    int random3 = 0;
    ektOrder orders[8];
    int countdown = 0;
    int aggression = 1;
    int speed = 0;

    ektTovrel() { type = 2; }

    // Takes an item into the cargo: always when forced, else only when the car's room by size class holds
    // it. Returns whether the item was added (a refused item stays the caller's).
    int addCargo(ektItem* item, int forced);
    // The map vehicle reports where it is (stand-in body in ekt_travel_standin.cpp).
    void setPosition(int x, int y);
};

// Deletes a tovrel with its car and cargo.
void ektDeleteTovrel(ektTovrel* tovrel);

// The universe's actors: dollies, fly farmers and tovrels with their orders.
#pragma once

#include "universe/ekt_items.h"
#include "universe/ekt_list.h"

class ektWorld;
class ektEscave;
class ektSpot;
class ektPassage;
class ektBunch;
class ektShop;
struct ektCycleGame;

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
    // One universe step: nothing unless free; on the open current world the map step, else the drift with wrap,
    // the trail and a random turn.
    void Quant() override;
    // The step while its world is open: drift, steering toward the nearest bait, the catch, the trail.
    void quant_move();
    // x and y advance by the step, wrapped by the world's size (0 in a world of size 0).
    void advance();
    // One position in every 20 steps goes into the trail.
    void trailStep();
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
    // A new fly farmer of the world with that crop: a random place of the world (0 for a size of 0) and a new
    // step, 0 steps.
    ektFlyFarmer(ektWorld* world, int crop);
    // A new random step: dx, dy in -2..2, not both 0.
    void newDirection();
    // Appends the fly farmer to a world's fly-farmer list.
    void link(ektFlyFarmer*& head);
    // One universe step while its world is not open: drift, the crop, and dropping out of the tovrels' targets.
    void Quant() override;
    // Grows one crop item: into the cargo of a nearby travelling tovrel, else onto the world's ground.
    void GrowCorn();
};

// Empties a world's fly-farmer list: each one stops being a target of the current world's tovrels and is deleted.
void ektFreeFlyFarmers(ektFlyFarmer*& head);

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

// What a driver is doing (ektTovrel::status).
enum ektTovrelStatus : int {
    EKT_STATUS_NONE = 0,
    EKT_STATUS_IN_ESCAVE = 1,              // resting in its escave
    EKT_STATUS_RACE_WAIT_ESCAVE = 2,       // waiting in the escave for a cycle game that starts there
    EKT_STATUS_RACE_WAIT_SPOT = 3,         // waiting in the spot for a cycle game that starts there
    EKT_STATUS_IN_SPOT = 4,                // resting in its spot
    EKT_STATUS_START_DELAY_ESCAVE = 5,     // racer waiting at a start escave for its start delay
    EKT_STATUS_START_DELAY_SPOT = 6,       // racer waiting at a start spot for its start delay
    EKT_STATUS_RACE_START_ESCAVE = 7,      // racer waiting at a start escave for the race start
    EKT_STATUS_RACE_START_SPOT = 8,        // racer waiting at a start spot for the race start
    EKT_STATUS_IN_PASSAGE = 9,             // the countdown runs to the jump into the next world
    EKT_STATUS_TO_MOVING_TARGET = 10,      // the countdown runs to reaching its moving target
    EKT_STATUS_TRAVELLING = 11,
    EKT_STATUS_TRAVELLING_SLOWLY = 12,     // emulated on one step in three
    EKT_STATUS_HUNTING_FAR = 13,           // hunter travelling toward the Gamer in a far world
    EKT_STATUS_RACING = 14,                // racing, left a start escave or spot
    EKT_STATUS_RACING_FROM_START = 15,     // racing, left on the race start
    EKT_STATUS_TO_FLY_FARMER = 16,         // travelling to a fly farmer
    EKT_STATUS_ENTERING_TOWN = 17,         // Gamer: the countdown runs to entering a town
    EKT_STATUS_IN_TOWN = 18,               // Gamer: in a town
    EKT_STATUS_REAPPEAR = 19,              // Gamer: to reappear at its position on a reloaded world
    EKT_STATUS_TO_OTHER_WORLD = 20,        // Gamer: sent to the main escave of another world
    EKT_STATUS_TOOK_OVER = 21,             // Gamer: took over another driver
};

// Whether a status is one of the moving ones, from travelling to travelling to a fly farmer.
inline bool ektStatusMoving(int status) {
    return status >= EKT_STATUS_TRAVELLING && status <= EKT_STATUS_TO_FLY_FARMER;
}
// Whether a status keeps the driver out on the map: a moving one or the run to a moving target.
inline bool ektStatusOnMap(int status) {
    return status >= EKT_STATUS_TO_MOVING_TARGET && status <= EKT_STATUS_TO_FLY_FARMER;
}

// What ektTovrel::onEvent reacts to: raised by a driver's vehicle at doors and passages and by the emulated travel.
enum ektTovrelEvent : int {
    EKT_EVENT_LEAVE_ESCAVE = 5,        // leave the escave toward the next town
    EKT_EVENT_LEAVE_SPOT = 6,          // leave the spot toward the next town
    EKT_EVENT_HUNT_DOLLY = 8,          // go for the current cycle's dolly, or hunt the Gamer
    EKT_EVENT_FLEE = 11,               // Gamer: to another world's main escave; others: leave for another world
    EKT_EVENT_ARRIVE_SPOT = 12,
    EKT_EVENT_ARRIVE_ESCAVE = 13,
    EKT_EVENT_ENTER_PASSAGE = 14,
    EKT_EVENT_DOLLY_REACHED = 15,
    EKT_EVENT_ROB_ESCAVE = 16,         // steal the treasure of its escave
    EKT_EVENT_ROB_SHOP = 17,           // steal from its escave's shop
    EKT_EVENT_WORLD_JUMP = 18,         // to reappear on a reloaded world
    EKT_EVENT_DESTROYED = 19,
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
    int status = EKT_STATUS_NONE;  // ektTovrelStatus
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
    // The map vehicle reports where it is.
    void setPosition(int x, int y);

    // ---- travel (ekt_travel.cpp, ekt_travel_goods.cpp) ----
    // Order 0 aims at a town (type 1, 2), a tovrel (5) or a fly farmer (7), with its status; 0, 10, 14 and
    // types above 18 change nothing, any other type is fatal.
    void set_target(ektTarget* target, int targetType);
    // Aims at the destination town of the current cycle game of its world's main town.
    void retarget();
    // Fills the orders with the passages from world `from` to world `to`; returns the first free order (0..7).
    int buildWay(ektWorld* from, ektWorld* to);
    // Goes to the escave of its bunch through the worlds.
    void goToCycleTown();
    // Drops order 0, noting the town or passage it reached (not for the Gamer or in a network game).
    void shift();
    // One emulated step toward order 0's target.
    void emuStep();
    // Order 0's target type and target; a tovrel without a travel order is sent home first.
    int getTarget(ektTarget*& target);
    // Id of the current cycle's dolly of its world's main town, -1 when none.
    int getCycleDolly();
    void buyGoods();
    void go_from_escave();
    void go_from_spot();
    void addAggression(int points);
    void becomeHunter();
    void huntGamer();
    void huntDolly();
    void dollyReached();
    void thief_from_shop(ektShop* shop);
    void thief_from_escave(ektEscave* escave);
    void thief_from_spot(ektSpot* spot);
    void robShop();
    void flee();
    void deliverGoods(ektShop* shop, int preferKind8);
    void sellLoot(ektShop* shop);
    // Returns 1 when the escave took its treasure back from the cargo.
    int returnTreasure(ektEscave* escave);

    // ---- life cycle (ekt_life.cpp, ekt_arrival.cpp) ----
    void Quant() override;
    void emuQuant() override;
    // Arrival test after an emulated step.
    void emuCheck();
    void onEvent(ektTovrelEvent code);
    // 1 when the tovrel passed into the next world, 0 when the way is closed or the world busy.
    int makeJump();
    void destroy(int byPlayer);
    void arriveSpot();
    void arriveEscave();
    // Gives the cirt items of the cargo to the escave's bunch; 1 when the levels handed over sum above 0.
    int handOverCirt();
    // Whether the tovrel's world is the open current world (its map vehicle drives it).
    bool onScreen() const;

    // ---- cycle games ----
    // Joins a race that starts at its town; 1 when it joined.
    int joinRace(ektCycleGame* game);
    // Its delivery for the game of the bunch's current cycle at the town; the value added to its aggression.
    int gameDelivery(ektBunch* bunch, const char* townName);
    // The Gamer leaves a town: a race held back for its place starts.
    void raceDeparture();

private:
    void clearOrders();
    void leaveTown(int restStatus);
    void jumpDone();
    // The steps of Quant by kind, and the ends of a rival's rest in a town.
    void gamerStep();
    void taskRivalStep();
    void rivalStep();
    void restInEscave();
    void restInSpot();
    int rivalJump();
    int gamerJump();
};

// A rival destroyed by the Gamer: DOMINANCE rises by less as its car type's kill count grows.
void ektTovrelKilled(ektTovrel* tovrel);
// The Gamer enters a world (through a passage, a reappearance or a world change): its visit count rises and the
// first visit raises DOMINANCE by 10.
void ektGamerVisitsWorld(ektWorld* world);
// Puts the travelling rivals of world i onto the map as the Gamer arrives there, and makes i current.
void ektPlaceWorldTovrels(int i);

// Deletes a tovrel with its car and cargo.
void ektDeleteTovrel(ektTovrel* tovrel);

// Town visits: the arrival of the Gamer in an escave or a spot, the restocks, the larva and cirt deliveries,
// the Gamer's priced lists, and the departure settlement.
#pragma once

#include <cstdint>

class ektWorld;
class ektTown;
class ektEscave;
class ektSpot;

// The bios index of the bunch of the escave of the latest arrival.
extern int TownBios;

// The town screens' entry from the game: the world closes, the Gamer arrives, the universe runs on.
void ektEnterEscave();
// The entry of the first town of a game (resume 1 when a saved game goes on).
void ektFirstEscaveEnter(int resume);
// The Gamer's arrival in its town; trade 0 only notes the town.
void ektTownArrive(int trade);
// Whether the town asks for goods of the item type (its incoming goods hold the type).
bool ektTownAsks(const ektTown* town, int type);
// The restocks of a town at the Gamer's arrival.
void ektEscaveRestock(ektEscave* escave);
void ektSpotRestock(ektSpot* spot);
// The two deliveries into the production cycles (the cirt one only at escaves, while the lists are built).
void ektLarvaDelivery(int isEscave);
void ektCirtDelivery(ektEscave* escave);
// The Gamer's car and cargo become the interface's priced lists (isEscave 1 at an escave; town null for a spot
// without a shop); they are deleted from the universe.
void ektGamerLists(int isEscave, ektTown* town);
// The departure settlement; returns the current world's record (null when none).
ektWorld* ektTownLeave();
// The interface lists of the Gamer's goods and car become its cargo and car again.
void ektApplyPurchases();
// Cash paid to the Gamer (kept in the int range).
void ektPayGamer(int64_t amount);
// Copy of NoCycleLeft taken at the latest arrival.
extern int ArrivalNoCycleLeft;

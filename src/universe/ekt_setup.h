// A new universe: uniTovrPrepare with the network start, the Gamer, the borrowing of idle rivals, and the globals
// of the Gamer's towns and of a network game.
#pragma once

#include <string>

#include "universe/universe_state.h"

// Name of the town the Gamer is in; after leaving a town the name of the current world's main escave ("" when
// that world has none). The interface reads it as the place name.
extern std::string CurrentTownName;
inline std::string& ektPlaceName = CurrentTownName;
// Name of the town of the previous arrival ("" after set-up).
extern std::string LastTownName;
// 1 when the town of the latest arrival differs from LastTownName.
extern int TownChanged;
// Car type of the Gamer at the latest town arrival; -1 makes the departure treat the car as changed.
extern int ArrivalCarType;
// A town the dialogue sends the Gamer to directly ("" for none).
extern std::string TownTransition;
// Wall-clock seconds at the first town entry of a game.
extern int GameStartTime;
// Network start: 255 or -1 when the start world is drawn at random.
extern int NetStartWorldRandom;
// Network game type 1: the goods a town restocks per link on a new visit.
extern int NetTradeStep;
// Network: 1 when the production cycles of the Gamer's world advance by chance and are sent to the others.
extern int NetCycleDrift;
// Network game type 5: the car type whose assembly is timed (1 at program start).
extern int NetTargetCarType;

// Builds a new universe from the parameter files in the working directory and makes the Gamer; every failure
// is fatal.
void uniTovrPrepare();
// The same steps with the first failure returned in place of the fatal record (the universe is then partly
// built and must not be used).
XLoadStatus ektNewUniverse();
// Does nothing; the new-game loading runs it after uniTovrPrepare.
void ektStub();
// The settings of a network game (the random state, the start world, cash and the trade values).
void ektNetworkStart();

// The first rival resting in an escave or a spot (status 1 or 4), moved next to the Gamer's town as a task
// rival with a car of its new world's main shop; null when that first candidate ends without a car.
ektTovrel* ektFreeTovrel();
// The universe side of another network player's vehicle: a borrowed rival made a network player in the current
// world, at the town with task number `townNumber` or by the passage to `passageWorld`. Fatal when no rival is
// free or the rival carries cargo.
ektTovrel* ektCreateNetTovrel(int carType, int carColour, int passageWorld, int townNumber);

// The Gamer's start car type in a network game for the server's extra game byte.
int ektNetStartCarType(int extra);

// The interface's operations for the rest of the game: messages and keys, the world map and the worlds menu,
// the target and network-players menus, the camera options, the item calls of the vehicles and the universe.
#pragma once

#include <cstdint>

#include "interface/aci_events.h"  // aciSendEvent, aciSendEventValue

class StuffObject;
struct fncMenuItem;

// Driving function menu types these operations work on.
enum : int32_t { ACI_TARGET_MENU = 10, ACI_WORLDS_MENU = 11, ACI_NET_PLAYERS_MENU = 14 };
// Codes of the worlds menu's entries: 1000 + the map index.
constexpr int ACI_WORLD_ENTRY_CODE = 1000;
// The flag of the network-players menu's entries.
constexpr int32_t ACI_NET_PLAYER_ENTRY_FLAG = 0x4000;
// Dispatcher flag: the world map's entries know their universe worlds.
constexpr uint32_t ACI_WORLDS_RESOLVED = 0x8000;

// Set by the first interface start and never cleared: until then aciKeyPush forwards nothing.
extern int32_t aciKeysEnabled;
// Set by every aciQuant and never cleared.
extern int32_t aciRanInDriving;

// The text becomes the message panel's content (the previous one dropped) and the panel is shown (event 12).
void aciShowMessage(const char* text);
// Puts the key into the shared key ring as a press once the interface has started.
void aciKeyPush(int code);
// The whole driving panel is drawn again and the world map looks at its state anew.
void aciRequestRedraw();

// Worlds ("world" is the universe world number). A world without a place on the map is fatal "Bad world ID...",
// a place without an entry "Bad world ptr...".
void aciResolveWorldIds();
void aciOpenWorldLink(int from, int to);
// 1 when either world links the other (with `neighboursOnly`, and one of them is a neighbour of the current one).
int aciWorldLinkExist(int a, int b, int neighboursOnly);
void aciMarkWorldMenu();
void aciMarkVisitedWorlds();
void aciClearNeighbourWorlds();
void aciSelectMapWorld(int world);
// The map picture of the world ("Map BMP not present..." without one), the worlds menu and the map's selection.
void aciLoadMapBMP(int world);
void aciPrepareWorldsMenu();
void aciUpdateWorldsMenu();

// Targets (menu 10) and network players (menu 14).
void aciAddTarget(const char* name);
void aciUpdateTargetMenu();
void aciRemoveTarget(const char* name);
// An entry named after the matrix template `vehicleType` (the player's vehicle), or for -1 after the town the
// player is in.
void aciAddNetPlayerItem(int vehicleType, int code);
void aciRemoveNetPlayerItem(int code);
void aciClearNetPlayersMenu();
// A chosen entry of a driving menu: its event pair, or the compass target (menu 10) or the network player
// (menu 14, the vehicles' choice request).
void aciMenuItemAction(int menuType, const fncMenuItem* entry);

// Camera options: kind 1 turn (option 42), 2 scale (44), 3 slope (43); options.dat is written.
void aciCameraOptionChanged(int kind, int value);
// The camera items of bitmap menu 1 take the camera's settings, which go into the options and options.dat.
void aciSyncOptionMenu();
const char* aciOptionText20();
const char* aciOptionText12();
int aciOptionValue9();

// Items of the current matrix by universe code.
// The template of the game item's type is copied into its interface item again.
void aciRefreshItem(StuffObject* item);
// 1 when the class of the game item's type may be picked up now (the panel's two switches).
int aciItemPickupAllowed(StuffObject* item);
// The entries of code n + 2000 of the type's function menu become active, or inactive again.
void aciActivateItemFunction(int type, int n);
void aciDeactivateItemFunction(int type, int n);
// Every item of `type` (and the one in hand) is removed (newType -1) or becomes newType; 1 when any was found.
int aciChangeItems(int type, int newType);
// The first item of `type` at cell (x, y) becomes newType (also in the hand and the exchange matrix).
int aciChangeItemAt(int type, int newType, int x, int y);


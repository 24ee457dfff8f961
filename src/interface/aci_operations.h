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
// The driving main info panel is cleared and shows the one line in the name colour (colour 2 of the scheme), as
// it shows the name of the item under the mouse; nothing without an interface or a main info panel, or in a town.
void aciShowInfoLine(const char* text);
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

// Items of the current matrix by universe code: the vehicles keep it in step with their cargo (the player's
// vehicle hold) and the universe changes it when production cycles change.
// A copy of the template of `type` (the town's in town mode; none: fatal "Bad aciPutItem() argument...") goes to
// cell (x, y), or where the matrix chooses with x = -1; 1 when placed, 0 (the copy freed, nothing changed) when
// it does not fit. Without a current matrix the copy is freed and the result is 1.
int aciPutItem(int type, int x, int y);
// Links the game item to the first item of its type (at cell x, y) that has no game item yet, and mounts it when
// it stands in a numbered slot; 0 with the line "aciReInitItem !it p:<address>" when there is none.
int aciReInitItem(StuffObject* item);
int aciReInitItemXY(StuffObject* item, int x, int y);
// The cell of the game item's interface item (x and y unchanged when it has none).
void aciGetItemCell(StuffObject* item, int& x, int& y);
// The cell of the first item of `type`; false (x and y unchanged) without a current matrix or such an item.
bool aciGetItemCellByType(int type, int& x, int& y);
// The interface item of the game item leaves the hold (or the hand) and is freed (as event 2).
void aciRemoveItem(StuffObject* item);
// The first item of `type` at cell (x, y) leaves the hold and is freed; 1 when there was one.
int aciRemoveItemAt(int type, int x, int y);
// Every item of the current matrix loses its game item.
void aciUnlinkItems();
// Frees the current matrix with its items and, unless `id` is -1, makes a new one from the first matrix template
// of that vehicle type (the town's in town mode); none when there is no such template.
void aciSetCurMatrix(int id);
// The item in hand goes back to the world (the vehicle's item command 2) and is freed; nothing with an empty hand.
void aciDropItemInHand();
// The game item of the item of the current matrix placed last (the greatest serial), or null.
StuffObject* aciGetLastItem();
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
// The universe frees one of its records: no item, template or matrix of the interface keeps pointing at it (an item
// of the hold keeps its record from its town visit while the car drives, and a task done at the next arrival changes
// the item before the new visit's records are given out).
void aciForgetRecord(const void* record);

// Fills the table of the operations above that the world, the vehicles and the universe call
// (world/interface_calls.h); the game's start and the program's reset run it.
void aciLinkInterfaceCalls();

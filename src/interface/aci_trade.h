// Trade in towns: the player's cash, the shop's mode and selection, prices, buying, selling and returning items
// and vehicles, constructor items, and the town's gifts.
#pragma once

#include <cstdint>

#include "universe/player_cash.h"  // aciCash

struct aciElement;
struct InfoPanel;
struct invItem;
struct invMatrix;
class ektActInt;

// The shop's list: 0 none, 1 weapons, 2 items, 3 vehicles, 4 nothing to show, 5 to 7 lists 1 to 3 with the shop
// menu open, 8 vehicles after an exchange or a construction, 9 items and 10 weapons after a return. It is the menu
// engine's event line: the town screen's commands run by the shop's mode, and its list buttons set it.
extern int32_t& aciShopMode;
// The selected town template: an invItem in the item modes, an invMatrix in the vehicle modes; null for none.
extern aciElement* aciShopEntry;
extern int32_t aciPictureIndex;      // 0, 1, 2: which clip of the entry is shown
extern int32_t aciCarClipIndex;      // the vehicle clip shown at picture index 0
extern int32_t aciSelectedCarType;
extern int32_t aciExchangeType;      // the vehicle type an exchange builds its matrix from
// The selection's clip (a file name), "resource/video/empty.avi" when nothing is selected.
extern char aciShopVideoName[256];

// The shop's mode, selection and clip as at program start.
void aciShopStateReset();

// Set-up at a town entry: the mode from the vehicles on sale, then the templates linked to the records.
void aciShopStart();
void aciInitShopItems();
// The base mode of the current one (5, 10 -> 1; 6, 9 -> 2; 7, 8 -> 3).
void aciResetShopMode();
void aciShopReset();

// The selection walk.
void aciShopFirst();
void aciShopNext();
void aciShopPrev();
void aciShopSelectCode(int code);
void aciShopTogglePicture();
void aciShopRefresh();

// Prices and cash.
int aciCanAfford();
int aciTradeInValue();
// The panel shows the vehicle's name (colour 2) and, while the town has a trade cycle and cars on sale, its
// selling cost line.
void aciCarHoverText(InfoPanel* panel, const invMatrix* vehicle);
// Whether the offered vehicle (the second matrix's) costs more than the cash plus the trade-in: 1 or 0; -1
// without an offered vehicle.
int aciExchangeTooDear();
int aciCanPayHandItem();
void aciPayForHandItem(invItem* item);
// "Cost: " and the price (the second price when selling) and " $", "Cost: UNDEFINED" without a record; the text
// lives until the next call.
const char* aciCostText(const ektActInt* record, int selling);
const char* aciCostText(const invItem* item, int selling);
const char* aciCostText(const invMatrix* vehicle, int selling);

// Buying, selling and returning.
void aciBuyOrSell();
void aciReturnHandItem();
// The item's record goes back to the shop's goods (paid: the universe handles it and the cash rises); the item
// is freed. The caller has taken it out of its matrix or the hand.
void aciSellItem(invItem* item);
void aciSellCar(invMatrix* matrix);
void aciReturnAllItems();
// A record of the shop's goods stays there when its code is special (37-43, 46-55, 65-70); any other is deleted.
void aciFreeSpecialRecord(ektActInt* record);

// The vehicle exchange: the offered vehicle's hold (of type `aciExchangeType`) shown beside the hold behind the
// matrix shutters, with a copy of the hold kept for a cancel; the moving of the hold.
void aciBeginExchange();
void aciMoveAllToExchange();
// Event 25: the chosen vehicle is bought and the exchange ends behind the shutters with its hold. An item in hand
// is given back instead and the exchange stays open; without the offered vehicle chosen in a vehicle list nothing
// happens (the offered hold is never taken without its price).
void aciFinishExchange();

// Gifts of the town.
void aciTakeFreeCar();
void aciTakeOfferedItem(int code);
void aciTakePendingItem();
void aciGiveItem45();
void aciPutItem45();

// The town screen's side of the shop: the interface's panels, counter and shop menu take the places and pixel
// buffers of the location's screen objects; the shop menu filled, opened and clicked (events 39, 40); the list
// buttons' colours (event 55); the video element showing `aciShopVideoName`; the exchange's name (event 32).
void aciBindTownPanels();
// At the town's exit the panels, the counter, the shop menu and the dialogue bar let go of the screen's pixels.
void aciUnbindTownPanels();
// The vehicles trigger shows whether vehicles are on sale and the shop menu closes (the shop's start); the video
// trigger's state 0 and the menu closed (the shop's reset).
void aciShopScreenStart();
void aciShopScreenReset();
// Town info panel 5, which shows the item in hand (null when the town has none).
InfoPanel* aciHandInfoPanel();
void aciShopMenuFill();
void aciShopMenuToggle();
void aciShopMenuClick();
void aciShopButtons();
void aciShopVideoRefresh();
void aciShowExchangeName();
// At a town's entry, where no exchange runs: the exchange name object shows a blank (the screen raises every
// object as it is entered, and the name of an exchange seen before, in this game or a game left before a load,
// would stand on the square).
void aciClearExchangeName();
// The shop events with the town screen's (39, 40, 55); the town screen's calls of the interface events.
void aciTownScreenEvent(int code);
void aciInstallTownScreenCalls();

// The interface events of the shop (33 to 36, 39, 40, 48, 52, 53, 55, 66, 67).
void aciShopEvent(int code);
// Installs the shop's answers into the interface's game calls.
void aciInstallTradeCalls();

// The interface's location records: which town screen, palette, shutters, shop exclusions and terrain pieces
// belong to each town, and how a town finds the objects of its screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "interface/aci_list.h"
#include "interface/aci_shutter.h"
#include "lib/zurur/xreader.h"

struct iScrListItem;
struct iScrScreen;

constexpr int ACI_LOCATION_OBJECTS = 20;
constexpr int ACI_LOCATION_SCREEN_OBJECTS = 3;
constexpr int ACI_EXCLUDE_TABLE = 79;

// What the location's object names (`id` entries) stand for on its town screen; entry 0 names the screen the
// others are found on. An entry names an element of that screen, or an object (its newest element then).
enum : int {
    ACI_LOC_SCREEN = 0,
    ACI_LOC_VIDEO = 1,              // the shop's video element
    ACI_LOC_MATRIX_PICTURE = 2,     // the relief picture under the hold
    ACI_LOC_MATRIX2_PICTURE = 3,    // the relief picture under the second matrix
    ACI_LOC_INFO_PANEL1 = 4,        // town info panels 1 to 4, then the hand's panel (5): entries 4 to 8
    ACI_LOC_HAND_INFO = 8,
    ACI_LOC_COUNTER = 9,            // town counter 1 (the cash)
    ACI_LOC_SHOP_MENU = 10,         // town menu 1
    ACI_LOC_BUTTON_A = 11,          // the list buttons: weapons, vehicles, items, and the menu button
    ACI_LOC_BUTTON_B = 12,
    ACI_LOC_BUTTON_C = 13,
    ACI_LOC_BUTTON_M = 14,
    ACI_LOC_EXCHANGE_NAME = 15,     // the name of the offered vehicle
    ACI_LOC_VEHICLES_TRIGGER = 16,  // shows whether vehicles are on sale
    ACI_LOC_DIALOGUE_BAR = 17,      // the dialogue bar's place
    ACI_LOC_PUT_HERE = 18,          // where a held item is put into the hold
};

struct aciLocationInfo : aciElement {
    int32_t id = 0;
    std::string name, name2;  // name2: the place written into a saved game's info line
    int32_t colourScheme = 1;
    std::string mapName, paletteName, screenID, soundsName;
    uint8_t exclude[ACI_EXCLUDE_TABLE] = {};  // entry n nonzero: the shop does not offer item type n
    int32_t saveScreen = 3;
    std::vector<aciShutter> gateShutters;       // over the town's gate
    std::vector<aciShutter> matrixShutters[2];  // over the trade screen's first and second matrix
    int32_t world = 0;
    int8_t numIndex[2] = {-1, -1};
    std::string objectNames[ACI_LOCATION_OBJECTS];  // empty: none
    iScrListItem* objects[ACI_LOCATION_OBJECTS] = {};
    std::string screenObjectNames[ACI_LOCATION_SCREEN_OBJECTS];
    iScrListItem* screenObjects[ACI_LOCATION_SCREEN_OBJECTS] = {};
    std::vector<std::string> terrainPieces;  // in script order

    // Finds the named objects in the town screens; a screen that is not there is fatal "Escave screen not found...".
    void resolve();
    // Writes every named terrain piece into the menu map (cut to the map); the caller ends the program on a
    // failure with the reader's record.
    XLoadStatus load_terrain() const;
};

// The first location of the list with the id (in list order from the newest), or null.
aciLocationInfo* aciFindLocation(const aciElementList& locations, int id);
// The menus' screen of that name, or null.
iScrScreen* aciFindScreen(const char* name);

// The id of the location the player is in (the animation layer's scene), -1 before the first.
extern int32_t aciCurLocationID;
// The game's current world while the player is in a location (CurrentWorld is -1 there).
extern int32_t aciSavedCurrentWorld;
// The menu map's palette as it was before the location's palette replaced it.
extern unsigned char aciSavedMenuPalette[768];
// The current location's menu map and town screen, published at the entry.
extern std::string aciLocationMapName, aciLocationScreenName;

// Every item the town's scenes offer hides under a map piece of the current scene that carries its code.
void aciHideOfferedItems();

// The game's town entry and exit: the dispatcher's location entry; the exit, which then unlinks the hold's items
// from the map objects (there are none in a town) and has the whole driving panel drawn again.
void aciEnterLocation();
void aciLeaveLocation();

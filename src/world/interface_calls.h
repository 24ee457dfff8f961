// The interface's operations that the world, the vehicles and the universe call: a table of calls the interface
// fills as the program starts (and the program's reset fills again), so that the layers below it never include it.
// Each empty entry does what the interface's operation does while no interface runs.
#pragma once

#include "world/aci_event_codes.h"

class StuffObject;

struct InterfaceCalls {
    // Messages: the message panel's text (event 12), the driving main info panel's one line, the whole driving
    // panel drawn again, a notice of a cash change the player did not make in the shop, a notice of an item picked
    // up from the map (by its item code), and a prompt of `count` lines over the view, each in `colour` for
    // `lifetime` quants.
    void (*showMessage)(const char* text) = [](const char*) {};
    void (*showInfoLine)(const char* text) = [](const char*) {};
    void (*requestRedraw)() = [] {};
    void (*reportCash)(int change) = [](int) {};
    void (*reportPickup)(int itemCode) = [](int) {};
    void (*showPrompt)(const char* const* lines, int count, int colour, int lifetime) =
        [](const char* const*, int, int, int) {};
    // The interface's language flag (1 Russian); 0 until the interface starts.
    int (*language)() = [] { return 0; };
    // 1 while the interface is in a town.
    int (*inTown)() = [] { return 0; };

    // The event ring: an event posted (codes 17 and 18 dropped while a mode switch is pending), and the number of
    // events waiting.
    void (*sendEvent)(aciEventCode code, StuffObject* object, int value) = [](aciEventCode, StuffObject*, int) {};
    int (*pendingEvents)() = [] { return 0; };

    // The world map and the worlds menu ("world" is the universe world number): a link opened, whether either
    // world links the other (with `neighboursOnly`, and one of them is a neighbour of the current one), the
    // worlds menu marked and made, and brought up to date.
    void (*openWorldLink)(int from, int to) = [](int, int) {};
    int (*worldLinkExist)(int a, int b, int neighboursOnly) = [](int, int, int) { return 0; };
    void (*markWorldMenu)() = [] {};
    void (*prepareWorldsMenu)() = [] {};
    void (*updateWorldsMenu)() = [] {};

    // The target menu (10) and the network players' menu (14): an entry named after the matrix template
    // `vehicleType`, or for -1 after the town the player is in.
    void (*addTarget)(const char* name) = [](const char*) {};
    void (*removeTarget)(const char* name) = [](const char*) {};
    void (*updateTargetMenu)() = [] {};
    void (*addNetPlayerItem)(int vehicleType, int code) = [](int, int) {};
    void (*clearNetPlayersMenu)() = [] {};

    // The items of the current matrix by universe code (interface/aci_operations.h tells each): without an
    // interface a put item counts as placed and every item may be picked up.
    int (*putItem)(int type, int x, int y) = [](int, int, int) { return 1; };
    int (*reInitItem)(StuffObject* item) = [](StuffObject*) { return 0; };
    int (*reInitItemXY)(StuffObject* item, int x, int y) = [](StuffObject*, int, int) { return 0; };
    void (*getItemCell)(StuffObject* item, int& x, int& y) = [](StuffObject*, int&, int&) {};
    bool (*getItemCellByType)(int type, int& x, int& y) = [](int, int&, int&) { return false; };
    void (*removeItem)(StuffObject* item) = [](StuffObject*) {};
    int (*removeItemAt)(int type, int x, int y) = [](int, int, int) { return 0; };
    void (*unlinkItems)() = [] {};
    void (*setCurMatrix)(int id) = [](int) {};
    void (*dropItemInHand)() = [] {};
    StuffObject* (*getLastItem)() = []() -> StuffObject* { return nullptr; };
    void (*refreshItem)(StuffObject* item) = [](StuffObject*) {};
    int (*itemPickupAllowed)(StuffObject* item) = [](StuffObject*) { return 1; };
    void (*activateItemFunction)(int type, int n) = [](int, int) {};
    void (*deactivateItemFunction)(int type, int n) = [](int, int) {};
    int (*changeItems)(int type, int newType) = [](int, int) { return 0; };
    int (*changeItemAt)(int type, int newType, int x, int y) = [](int, int, int, int) { return 0; };
    // The network game's chat window closed (the player's own vehicle is unloaded).
    void (*closeChat)() = [] {};
};

// The calls of the running interface (every entry empty until the interface fills them).
extern InterfaceCalls interfaceCalls;

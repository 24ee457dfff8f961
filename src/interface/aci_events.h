// The interface's event ring: events posted by the game, the buttons, the menu entries and the scripts wait in a
// ring of 50 and are handled once per interface pass in posting order; the calls the events make outside the
// interface.
#pragma once

#include <cstdint>

class StuffObject;
struct invItem;

// One event: its code, its number argument and its game object (an item of the world, or none).
struct aciEvent {
    int32_t code = 0;
    int32_t value = 0;
    StuffObject* object = nullptr;
};

constexpr int ACI_EVENT_RING = 50;

// The event codes of the ring: who posts them is the game, the buttons and menu entries (their codes come from the
// interface script as data), the town screens' and the animation scripts. Codes without a name are taken from the
// ring and ignored.
enum aciEventCode : int {
    ACI_EVENT_PUT_ITEM = 1,                // a game item into the interface
    ACI_EVENT_REMOVE_ITEM = 2,             // a game item leaves the interface
    ACI_EVENT_EQUIP_ITEM = 9,              // a game item into a slot cell
    ACI_EVENT_OPEN_INPUT_OVERLAY = 10,     // the full-screen overlay while a passage or door sequence runs
    ACI_EVENT_CLOSE_INPUT_OVERLAY = 11,
    ACI_EVENT_SHOW_TEXT_PANEL = 12,
    ACI_EVENT_HIDE_TEXT_PANEL = 13,
    ACI_EVENT_TOGGLE_MODE = 17,
    ACI_EVENT_SET_MODE = 18,               // value: the panel mode
    ACI_EVENT_SHOW_MENU = 19,              // value: the function menu type
    ACI_EVENT_SET_LAYOUT = 20,             // value: the layout id
    ACI_EVENT_TOGGLE_OVERLAY = 21,
    ACI_EVENT_TRADE_ON = 22,
    ACI_EVENT_TRADE_OFF = 23,
    ACI_EVENT_EXCHANGE_BEGIN = 24,
    ACI_EVENT_BUY_OR_SELL_FINISH = 25,
    ACI_EVENT_FADE_IN = 26,                // the town screen's return to the game
    ACI_EVENT_RELOAD_MATRIX_IMAGES = 27,
    ACI_EVENT_RELOAD_MATRIX2_IMAGE = 28,
    ACI_EVENT_REDRAW = 29,
    ACI_EVENT_CANCEL_EXCHANGE = 30,
    ACI_EVENT_MOVE_ALL_TO_EXCHANGE = 31,
    ACI_EVENT_SHOW_EXCHANGE_NAME = 32,
    ACI_EVENT_SHOP_PREV = 33,
    ACI_EVENT_SHOP_NEXT = 34,
    ACI_EVENT_SHOP_FIRST = 35,
    ACI_EVENT_BUY_OR_SELL = 36,
    ACI_EVENT_TOGGLE_ITEM_PICKUP = 37,
    ACI_EVENT_TOGGLE_WEAPON_PICKUP = 38,
    ACI_EVENT_SHOP_MENU_TOGGLE = 39,
    ACI_EVENT_SHOP_MENU_CLICK = 40,
    ACI_EVENT_DIALOGUE_NEXT = 41,          // the animation layer ends a talk sequence
    ACI_EVENT_DIALOGUE_MENUS = 43,         // the animation layer's command 1
    ACI_EVENT_DIALOGUE_ASK = 44,
    ACI_EVENT_REQUEST_ACTION = 45,
    ACI_EVENT_USE_ITEM = 46,
    ACI_EVENT_TAKE_PENDING_ITEM = 48,
    ACI_EVENT_SCREEN_KEY = 49,             // value: the key code
    ACI_EVENT_BLOCK_SCREEN_KEYS = 50,
    ACI_EVENT_UNBLOCK_SCREEN_KEYS = 51,
    ACI_EVENT_RETURN_HAND_ITEM = 52,
    ACI_EVENT_SHOP_TOGGLE_PICTURE = 53,
    ACI_EVENT_WORLD_JUMP = 54,             // value: the world map entry
    ACI_EVENT_SHOP_BUTTONS = 55,
    ACI_EVENT_SHOW_TEXT_PANEL_2 = 56,      // the same as 12, posted by scripts
    ACI_EVENT_HIDE_TEXT_PANEL_2 = 57,      // the same as 13, posted by scripts and the Tab key
    ACI_EVENT_DEVICE_REQUEST_A = 58,       // value: the device request
    ACI_EVENT_DEVICE_REQUEST_B = 59,
    ACI_EVENT_DIALOGUE_BLOCK_TEXT = 60,
    ACI_EVENT_ML_OFF = 61,
    ACI_EVENT_ML_ON = 62,
    ACI_EVENT_OPEN_CHAT = 63,
    ACI_EVENT_CLOSE_CHAT = 64,
    ACI_EVENT_DESCRIBE_ITEM = 65,
    ACI_EVENT_GIVE_ITEM45 = 66,
    ACI_EVENT_SHOP_RESET = 67,
    ACI_EVENT_CODE_COUNT = 68,             // every code from here on is ignored
};

struct aciEventBuffer {
    int32_t count = 0;
    int32_t readIndex = 0, writeIndex = 0;
    aciEvent entries[ACI_EVENT_RING];

    // Stores an event; with 50 pending it is fatal "Event buffer overflow...".
    void put(int code, int value, StuffObject* object);
    // The oldest pending event, or null when the ring is empty.
    aciEvent* get();
    void clear() { count = readIndex = writeIndex = 0; }
};

// The ring of the interface (built empty with the dispatcher's program, never freed).
extern aciEventBuffer aciEvents;

// Drops every pending event.
void aciClearEvents();
// Posts an event to the interface (codes 17 and 18 are dropped while a mode switch is pending).
void aciSendEvent(aciEventCode code, StuffObject* object = nullptr, int value = 0);
void aciSendEventValue(aciEventCode code, int value);

// The item pick-up switches of the driving panel's toggle buttons (events 37 and 38), both on at start.
extern int32_t aciPickupItems;
extern int32_t aciPickupWeapons;
// The requests the events leave for the player's vehicle: the modes asked of its two special devices (0 none).
extern int32_t playerDeviceRequestA;
extern int32_t playerDeviceRequestB;
// The universe world chosen on the worlds map for a jump (-1 none), and the network player chosen on the network
// players menu (its entry's code, 0 none); the player's unit reads and clears them.
extern int aciWorldJumpRequest;
extern int aciVehicleRequest;

// The player vehicle's item commands (aciGameCalls::playerItemEvent).
enum aciItemCommand : int {
    ACI_ITEM_DROP = 2,
    ACI_ITEM_USE = 4,       // use, or mount in the slot numbered by the value
    ACI_ITEM_UNMOUNT = 5,
    ACI_ITEM_DESCRIBE = 14,
};

// The calls the events and the item moves make outside the interface; an empty entry does nothing.
struct aciGameCalls {
    // The player vehicle's item command (aciItemCommand): 2 drop, 4 use or mount in the slot numbered by the
    // value, 5 unmount, 14 describe.
    void (*playerItemEvent)(int code, StuffObject* item, int value) = nullptr;
    // The player vehicle's action request.
    void (*requestAction)() = nullptr;
    // The town trade, dialogue and scene calls of the events (codes 24 to 67).
    void (*exchangeBegin)() = nullptr;       // 24
    void (*buyOrSellFinish)() = nullptr;     // 25
    void (*reloadMatrixImages)(int both) = nullptr;  // 27 (1), 28 (0)
    void (*cancelExchange)() = nullptr;      // 30
    void (*moveAllToExchange)() = nullptr;   // 31
    void (*showExchangeName)() = nullptr;    // 32
    void (*shopEvent)(int code) = nullptr;   // 33 to 36, 39, 40, 48, 52, 53, 55, 66, 67
    void (*dialogueEvent)(int code) = nullptr;  // 41, 43, 44, 60
    // The clock text of the panel, refreshed at every pass.
    void (*clockText)() = nullptr;
    // The next task item waiting to be announced (with its event code), or null.
    StuffObject* (*nextTaskItem)(int* code) = nullptr;
    // The network ranking text (the ranking key in a network game).
    void (*rankingText)() = nullptr;
    // The formatted text of an item and, in towns, its cost line, written into `out`; 1 when there is one.
    int (*itemText)(const invItem* item, char* out, int size) = nullptr;
    int (*costLine)(const invItem* item, char* out, int size) = nullptr;
    // Town trade: whether the cash covers the unpaid held item, its payment, the shop's choice of a goods code,
    // an item's universe record taking a cell (-1, -1 none), the rectangle of the location's put-here object.
    int (*canPayHandItem)() = nullptr;
    void (*payForHandItem)() = nullptr;
    void (*shopSelectCode)(int code) = nullptr;
    void (*itemRecordCell)(void* record, int column, int row) = nullptr;
    // An item's universe record takes another item code.
    void (*itemRecordCode)(void* record, int code) = nullptr;
    int (*putHereRect)(int* x, int* y, int* w, int* h) = nullptr;
    // The location screen's dialogue bar: a click, a drag from the previous to the current mouse position, and
    // its redraw when the terrain brush of radius r painted near (x, y).
    void (*dialogueBarClick)(int x, int y) = nullptr;
    void (*dialogueBarDrag)(int x0, int y0, int x1, int y1) = nullptr;
    void (*dialogueBarNear)(int x, int y, int r) = nullptr;
    // The terrain brush's current radius.
    int (*brushRadius)() = nullptr;
    // A camera item of the bitmap menu changed its state (the interface's start installs the camera options).
    void (*cameraOptionChanged)(int item, int state) = nullptr;
};
extern aciGameCalls aciGame;

// The ring, the switches and requests and the calls back to their start.
void aciEventsReset();

// The codes of the interface's events, which the world, the vehicles and the interface itself post, and of the item
// commands the interface asks of the player's vehicle.
#pragma once

// The events the ring holds at most.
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

// The player vehicle's item commands that the interface asks of it (aciGameCalls::playerItemEvent).
enum aciItemCommand : int {
    ACI_ITEM_DROP = 2,
    ACI_ITEM_USE = 4,       // use, or mount in the slot numbered by the value
    ACI_ITEM_UNMOUNT = 5,
    ACI_ITEM_DESCRIBE = 14,
};

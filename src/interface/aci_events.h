// The interface's event ring: events posted by the game, the buttons, the menu entries and the scripts wait in a
// ring of 50 and are handled once per interface pass in posting order; the calls the events make outside the
// interface.
#pragma once

#include <cstdint>

#include "units/unit_requests.h"  // the requests the events leave for the player's vehicle
#include "world/aci_event_codes.h"

class StuffObject;
struct invItem;

// One event: its code, its number argument and its game object (an item of the world, or none).
struct aciEvent {
    int32_t code = 0;
    int32_t value = 0;
    StuffObject* object = nullptr;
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

// The menu engine's event state and the calls its commands make into the interface, its animation layer, the
// shops and the game commands (an empty entry does nothing).
#pragma once

#include <cstdint>

#include "menus/iscreen_records.h"

// The current event line of multi-line events (also the interface's shop screen mode).
extern int32_t iscreen_event_line;
// The code and record of the command whose first or last step is being processed.
extern int32_t iscreen_command_code;
extern iScrCommand* iscreen_current_command;
// The menu language flag: nonzero selects the Russian texts (numbers 4 to 6) and key names.
extern int32_t interfaceLanguage;

// The calls that the commands make outside the menu engine; the subsystems that own them fill the entries.
struct iScreenCalls {
    void (*extScreenHook)() = nullptr;                      // at every command's first step
    void (*gameCommand)(int p1, int p2) = nullptr;          // "ext_event"
    void (*sendEventValue)(int code, int value) = nullptr;  // "send2actint", "send_aci_data"
    void (*mlSendEvent)(int code, int p2, int p3) = nullptr;  // "send2mldisp", "ml_event"
    void (*resetShopMode)() = nullptr;                      // "exit_event"
    int (*canAfford)() = nullptr;                           // "check_credits" (empty: affordable)
    int (*hasVehicle)() = nullptr;                          // "exit" in a town (empty: no vehicle)
    // iscreen_move_window in a town: the interface's redraw before and after the queue is drawn, its flush.
    void (*townRedraw)() = nullptr;
    void (*townFlush)() = nullptr;
    // move_to_screen in a town: the matrix pictures again.
    void (*townMatrixPictures)() = nullptr;
    // The left button's press and release: the animation layer's brush flag on and off.
    void (*setBrushFlag)(int on) = nullptr;
};
extern iScreenCalls iscreen_calls;

// Puts the event state back to program start (no running event, lines 0, calls kept).
void iscreen_events_reset();

// The input pump: the message buffer ring, event handlers and the two key hooks.
#pragma once

#include <SDL.h>

// Key code flag bits (below 0x4000000 a code is an SDL scancode).
enum : int {
    XT_KEY_JOYSTICK_BUTTON = 0x10000000,
    XT_KEY_CONTROLLER_BUTTON = 0x8000000,
    XT_KEY_JOYSTICK_HAT = 0x4000000,
};

// The ring of 4096 queued platform events.
class XMessageBuffer {
public:
    static constexpr int SIZE = 4096;

    XMessageBuffer();
    ~XMessageBuffer();
    XMessageBuffer(const XMessageBuffer&) = delete;
    XMessageBuffer& operator=(const XMessageBuffer&) = delete;

    // Queues a copy of the event; fatal ("XMessageBuffer overflow...") when 4096 are waiting.
    void put(const SDL_Event* event);
    // Copies the oldest event out: 1, or 0 when empty.
    int get(SDL_Event* out);
    void clear();

    int count = 0;
    int read = 0;
    int write = 0;

private:
    SDL_Event* events = nullptr;
    SDL_Event** slots = nullptr;
};

extern XMessageBuffer* xtMessageBuffer;

using XEventHandler = void (*)(SDL_Event*);
using XKeyHandler = int (*)(int keyCode);

struct XEventHandlerEntry {
    int id = 0;
    XEventHandler handler = nullptr;
    struct XEventHandlerList* list = nullptr;  // owning list
    XEventHandlerEntry* next = nullptr;
    XEventHandlerEntry* prev = nullptr;
};

struct XEventHandlerList {
    int count = 0;
    XEventHandlerEntry* first = nullptr;
    XEventHandlerEntry* last = nullptr;

    ~XEventHandlerList();
    void append(XEventHandlerEntry* e);
    // Unlinks an entry; an entry of another list is fatal ("Removed element isn't in list").
    void remove(XEventHandlerEntry* e);
};

extern XEventHandlerList xtEventHandlers;
extern XKeyHandler xtPressHandler;
extern XKeyHandler xtUnpressHandler;

// The audio device that window events pause and resume: the one the sound layer opened (1, the first
// device of the platform's legacy numbering, until it opens one).
extern SDL_AudioDeviceID xtAudioDevice;

void xt_add_event_handler(XEventHandler handler, int id);
void xt_set_key_handlers(XKeyHandler press, XKeyHandler unpress);
// Takes every pending platform event: input into the ring, the rest dispatched at once.
void xt_poll_events();
void xt_process_queued_events();
void xt_dispatch_event(SDL_Event* event);
void xt_dispatch_keys(SDL_Event* event);

// Keys pressed since the last frame: a key that went down counts as held for the next frame even when it was let go
// before it (a tap shorter than a frame). The poll step marks them; the run loop clears them after each frame.
int xt_key_pressed_since_frame(int scancode);

// The pump as at start-up: the ring (kept allocated) empty, no event handler or key hook, no key pressed since the
// frame, the first audio device.
void xtEventStateReset();
void xt_clear_key_presses();

// One pump: per-pass functions, then the poll step, then the queued events.
void xt_event_pump();

// The input pump over the platform's event queue: the message ring, handlers, key hooks, window events.
#include "lib/zurur/xevent.h"

#include <cstdio>
#include <cstring>

#include "lib/zurur/xerrh.h"
#include "lib/zurur/xrto.h"
#include "lib/zurur/xtrace.h"

// Moves platform events to the program's handlers in two stages. Polling puts key, mouse and
// joystick-press events into the ring and dispatches the rest at once; the queued ones are
// dispatched afterwards, oldest first. Dispatch offers an event to the registered handlers, then
// to the key hooks, and last acts on quit and window events. The ring, the handler list and the
// hooks are globals, and without a ring input is dispatched directly.
XMessageBuffer* xtMessageBuffer = nullptr;
XEventHandlerList xtEventHandlers;
XKeyHandler xtPressHandler = nullptr;
XKeyHandler xtUnpressHandler = nullptr;

// ---- XMessageBuffer ----

XMessageBuffer::XMessageBuffer() {
    events = new SDL_Event[SIZE]();
    slots = new SDL_Event*[SIZE];
    for (int i = 0; i < SIZE; ++i)
        slots[i] = events + i;
}

XMessageBuffer::~XMessageBuffer() {
    delete[] slots;
    delete[] events;
}

void XMessageBuffer::put(const SDL_Event* event) {
    // `read` equals `write` both when the ring is empty and when it is full, so `count` tells the
    // two apart.
    if (count >= SIZE)
        xtErrorLog.abort("XMessageBuffer overflow...", 1, -1, nullptr);
    *slots[write] = *event;
    if (++write >= SIZE)
        write = 0;
    ++count;
}

int XMessageBuffer::get(SDL_Event* out) {
    if (count <= 0)
        return 0;
    *out = *slots[read];
    if (++read >= SIZE)
        read = 0;
    --count;
    return 1;
}

void XMessageBuffer::clear() { count = read = write = 0; }

// ---- event handlers ----

XEventHandlerList::~XEventHandlerList() {
    // The list owns its entries, so they must come from new; remove only unlinks, which is why the
    // delete follows.
    while (first) {
        XEventHandlerEntry* e = first;
        remove(e);
        delete e;
    }
}

void XEventHandlerList::append(XEventHandlerEntry* e) {
    e->list = this;
    e->next = nullptr;
    e->prev = last;
    if (last)
        last->next = e;
    else
        first = e;
    last = e;
    ++count;
}

void XEventHandlerList::remove(XEventHandlerEntry* e) {
    // append stamps the entry with its list and remove clears the stamp, so removing the same
    // entry twice is fatal too.
    if (e->list != this)
        xtErrorLog.abort("Removed element isn't in list", 1, -1, nullptr);
    if (e->prev)
        e->prev->next = e->next;
    else
        first = e->next;
    if (e->next)
        e->next->prev = e->prev;
    else
        last = e->prev;
    e->next = e->prev = nullptr;
    e->list = nullptr;
    --count;
}

// Handlers run in the order they were added. Adding the same one twice makes it run twice, as
// neither the id nor the pointer is compared.
void xt_add_event_handler(XEventHandler handler, int id) {
    auto* e = new XEventHandlerEntry;
    e->id = id;
    e->handler = handler;
    xtEventHandlers.append(e);
}

void xt_set_key_handlers(XKeyHandler press, XKeyHandler unpress) {
    xtPressHandler = press;
    xtUnpressHandler = unpress;
}

// ---- dispatch ----

SDL_AudioDeviceID xtAudioDevice = 1;

namespace {

void callHook(XKeyHandler hook, int code) {
    if (hook)
        hook(code);
}

// Pause (1) or resume (0) the sound layer's audio device under its lock.
void pauseAudio(int pause) {
    if (!SDL_WasInit(SDL_INIT_AUDIO))
        return;
    const SDL_AudioDeviceID device = xtAudioDevice;
    // SDL reports a device that is not open as stopped, so this also covers the time before the
    // sound layer opens one.
    if (SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_STOPPED)
        return;
    SDL_LockAudioDevice(device);
    SDL_PauseAudioDevice(device, pause);
    SDL_UnlockAudioDevice(device);
}

void windowEvent(const SDL_WindowEvent& w) {
    const char* text = nullptr;
    int pause = 0;
    switch (w.event) {
    case SDL_WINDOWEVENT_SHOWN: text = "window show"; break;
    case SDL_WINDOWEVENT_HIDDEN: text = "window hidden"; pause = 1; break;
    case SDL_WINDOWEVENT_RESTORED: text = "window restored"; break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: text = "window focus gained"; break;
    case SDL_WINDOWEVENT_FOCUS_LOST: text = "window focus lost"; pause = 1; break;
    // Other window events, such as moves and resizes, leave the audio as it is and never reach the
    // trace with a null text.
    default: return;
    }
    xt_trace("%s\n", text);
    pauseAudio(pause);
}

bool isQueuedInput(Uint32 type) {
    switch (type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_JOYBUTTONDOWN:
        return true;
    default:
        return false;
    }
}

}  // namespace

void xt_dispatch_keys(SDL_Event* event) {
    switch (event->type) {
    case SDL_KEYDOWN:
        // Auto-repeated key-down events are not filtered out, so the press hook can run many times
        // for one held key.
        callHook(xtPressHandler, event->key.keysym.scancode);
        break;
    case SDL_KEYUP:
        callHook(xtUnpressHandler, event->key.keysym.scancode);
        break;
    case SDL_JOYHATMOTION:
        // Hat 1 with value 4 gives XT_KEY_JOYSTICK_HAT + 14. A hat returning to its centre also
        // arrives here, with value 0, and no release call is made.
        callHook(xtPressHandler, XT_KEY_JOYSTICK_HAT + event->jhat.hat * 10 + event->jhat.value);
        break;
    case SDL_JOYBUTTONDOWN:
        callHook(xtPressHandler, XT_KEY_JOYSTICK_BUTTON + event->jbutton.button);
        break;
    case SDL_JOYBUTTONUP:
        callHook(xtUnpressHandler, XT_KEY_JOYSTICK_BUTTON + event->jbutton.button);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
        callHook(xtPressHandler, XT_KEY_CONTROLLER_BUTTON + event->cbutton.button);
        break;
    case SDL_CONTROLLERBUTTONUP:
        callHook(xtUnpressHandler, XT_KEY_CONTROLLER_BUTTON + event->cbutton.button);
        break;
    default:
        break;
    }
}

void xt_dispatch_event(SDL_Event* event) {
    // The link is read after the handler returns, so a handler must not remove its own entry. One
    // appended during the walk receives this event as well. Handlers and hooks share the same
    // event object, so a change made by one is seen by those after it.
    for (XEventHandlerEntry* e = xtEventHandlers.first; e; e = e->next)
        e->handler(event);
    xt_dispatch_keys(event);
    if (event->type == SDL_QUIT)
        xt_quit();
    if (event->type == SDL_WINDOWEVENT)
        windowEvent(event->window);
}

namespace {
Uint8 keyPressedSinceFrame[SDL_NUM_SCANCODES] = {};
}  // namespace

int xt_key_pressed_since_frame(int scancode) {
    // Joystick and controller codes lie above the scancode range and read as not pressed.
    return scancode >= 0 && scancode < SDL_NUM_SCANCODES ? keyPressedSinceFrame[scancode] : 0;
}

void xt_clear_key_presses() { std::memset(keyPressedSinceFrame, 0, sizeof keyPressedSinceFrame); }

void xtEventStateReset() {
    if (xtMessageBuffer)
        xtMessageBuffer->clear();
    // Empties the list as its destructor does, but the list stays usable for new handlers.
    while (XEventHandlerEntry* e = xtEventHandlers.first) {
        xtEventHandlers.remove(e);
        delete e;
    }
    xtPressHandler = xtUnpressHandler = nullptr;
    xtAudioDevice = 1;
    xt_clear_key_presses();
}

void xt_poll_events() {
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // The mark is set at polling time, before any handler or hook has seen the key.
        if (event.type == SDL_KEYDOWN) {
            const int code = event.key.keysym.scancode;
            if (code >= 0 && code < SDL_NUM_SCANCODES) keyPressedSinceFrame[code] = 1;
        }
        if (isQueuedInput(event.type) && xtMessageBuffer)
            xtMessageBuffer->put(&event);
        else
            xt_dispatch_event(&event);
    }
}

void xt_process_queued_events() {
    if (!xtMessageBuffer)
        return;
    SDL_Event event;
    // Each event is copied out and its slot freed before dispatch, so a handler may queue more;
    // those are handled in this same loop.
    while (xtMessageBuffer->get(&event))
        xt_dispatch_event(&event);
}

void xt_event_pump() {
    // The per-pass functions run before polling, so they do not see this pass's new events.
    // Polling comes before the queue is emptied, so fresh input is handled in the same pass.
    xt_run_quant_functions();
    xt_poll_events();
    xt_process_queued_events();
}

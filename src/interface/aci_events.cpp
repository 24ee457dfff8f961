// The interface's event ring and the dispatcher's handling pass: posting, the pre-steps of a pass, the table of
// event codes and the full-screen overlay's opening and closing.
#include "interface/aci_events.h"

#include "core/game_view_links.h"
#include "interface/chat_window.h"
#include "interface/aci_button.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_indicator.h"
#include "interface/aci_ml.h"
#include "interface/fnc_menu.h"
#include "interface/inv_matrix.h"
#include "lib/dozuve/xgraph.h"
#include "lib/zurur/xerrh.h"
#include "menus/iscreen_game.h"
#include "menus/imap_brush.h"
#include "menus/iscreen_records.h"
#include "units/action_dispatcher.h"
#include "units/unit_items.h"

aciEventBuffer aciEvents;
int32_t aciPickupItems = 1;
int32_t aciPickupWeapons = 1;
// The calls the game answers from the start: the player vehicle's item command and the menu brush's radius.
static aciGameCalls gameCallsAtStart() {
    // The other hooks keep their null defaults until somebody installs them. The lambda captures
    // nothing, so it converts to a plain function pointer, and it reads brushRadius at each call,
    // not now.
    aciGameCalls calls;
    calls.playerItemEvent = player_item_event;
    calls.brushRadius = [] { return brushRadius; };
    return calls;
}

aciGameCalls aciGame = gameCallsAtStart();

void aciEventBuffer::put(int code, int value, StuffObject* object) {
    // The test is on count because the two indices are equal both when the ring is empty and when
    // it is full.
    if (count >= ACI_EVENT_RING)
        xtErrorLog.abort("Event buffer overflow...", 1, -1);
    entries[writeIndex] = aciEvent{code, value, object};
    writeIndex = (writeIndex + 1) % ACI_EVENT_RING;
    ++count;
}

aciEvent* aciEventBuffer::get() {
    if (!count)
        return nullptr;
    // The pointer leads into the ring, and its slot counts as free from here on: a later put may
    // overwrite it, so callers should copy the event first.
    aciEvent* e = &entries[readIndex];
    readIndex = (readIndex + 1) % ACI_EVENT_RING;
    --count;
    return e;
}

void aciClearEvents() { aciEvents.clear(); }

void actIntDispatcher::send_event(int code, int value, StuffObject* object) {
    // Mode events are admitted one at a time. Two quick clicks would otherwise toggle twice and
    // end in the starting mode.
    if (code == ACI_EVENT_TOGGLE_MODE || code == ACI_EVENT_SET_MODE) {
        if (flags & ACI_MODE_SWITCH)
            return;
        flags |= ACI_MODE_SWITCH;
    }
    aciEvents.put(code, value, object);
}

void aciSendEvent(aciEventCode code, StuffObject* object, int value) {
    // With no dispatcher the event is dropped silently. Note that value and object change places
    // between the two calls.
    if (aciCurrentDispatcher)
        aciCurrentDispatcher->send_event(code, value, object);
}

void aciSendEventValue(aciEventCode code, int value) { aciSendEvent(code, nullptr, value); }

void aciEventsReset() {
    aciEvents.clear();
    aciPickupItems = aciPickupWeapons = 1;
    aciGame = gameCallsAtStart();
}

void actIntDispatcher::count_cells() {
    // Without a matrix the previous counts stay as they were.
    if (!curMatrix)
        return;
    int occupied = 0;
    for (const invCell& c : curMatrix->cells)
        occupied += (c.flags & AS_BUSY) ? 1 : 0;
    aciOccupiedCells = occupied;
    aciMatrixCapacity = curMatrix->cellCount;
}

void actIntDispatcher::open_overlay() {
    if (flags & ACI_OVERLAY)
        return;
    flags = (flags & ~ACI_TEXT_PANEL) | ACI_OVERLAY;
    overlay_opened();
}

void actIntDispatcher::overlay_opened() {
    const int w = xgrScreen.xsize, h = xgrScreen.ysize;
    // Centres the game view on the full screen: at 800 by 600 both pairs are 400 and 300.
    gameViewChange(w / 2, h / 2, 0, w / 2, h / 2);
    xgrMouse.promptList = nullptr;
    xgrMouse.hide();
}

void actIntDispatcher::close_overlay() {
    if (!(flags & ACI_OVERLAY))
        return;
    flags &= ~ACI_OVERLAY;
    overlay_closed();
}

void actIntDispatcher::overlay_closed() {
    // The game was drawn over the panel, so everything must be repainted.
    flags &= ~ACI_DRAWN;
    if (const ibsObject* ibs = curIBS())
        gameViewChange(ibs->SideX, ibs->SideY, 0, ibs->CenterX, ibs->CenterY);
    xgrMouse.show();
    if (mode == ACI_INVENTORY_MODE)
        xgrMouse.promptList = &invPrompts;
    else if (mode == ACI_INFO_MODE)
        xgrMouse.promptList = &infPrompts;
}

void actIntDispatcher::show_menu_of_type(int type) {
    if (mode != ACI_INFO_MODE)
        return;
    fncMenu* m = get_menu(type);
    if (!m)
        xtErrorLog.abort("Bad event data...", 1, -1);
    aciButton* trigger = m->trigButtonID >= 0 ? get_button(m->trigButtonID) : nullptr;
    // Without a trigger button the menu simply flips. With one it follows the button: B_BACKWARD
    // set means closed, otherwise open.
    if (!trigger)
        m->flags ^= FM_OPEN;
    else if (trigger->flags & B_BACKWARD)
        m->flags &= ~FM_OPEN;
    else
        m->flags |= FM_OPEN;
    m->curItem = m->find_code(m->curFunction);
    // When all entries fit, the list starts from the oldest; otherwise it starts at the current
    // entry.
    m->firstItem = m->visibleItems >= m->items.count ? m->oldest() : m->curItem;
    m->mark_redraw();
}

void actIntDispatcher::handle_events() {
    count_cells();
    if (aciGame.clockText)
        aciGame.clockText();
    // Held back while the text panel is up. At most one item is announced per pass, and a code of
    // 0 means there is none.
    if (aciGame.nextTaskItem && !(flags & ACI_TEXT_PANEL)) {
        int code = 0;
        StuffObject* item = aciGame.nextTaskItem(&code);
        if (code)
            send_event(code, 0, item);
    }
    if (ichat_close_request) {
        // Cleared before posting, so one request yields one event.
        ichat_close_request = 0;
        send_event(ACI_EVENT_CLOSE_CHAT, 0, nullptr);
    }
    while (aciEvents.count) {
        // Copied because handlers may post, which can reuse the slot. Events they post are handled
        // in this same loop, as count is tested anew each time.
        const aciEvent ev = *aciEvents.get();
        handle_event(ev);
    }
}

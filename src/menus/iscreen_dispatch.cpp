// The menu dispatcher's step: text input or the running event, the redraw queue, screens opened, closed and
// changed and the window moves.
#include <algorithm>
#include <cstdio>
#include <new>

#include "lib/dozuve/xgraph.h"
#include "lib/dozuve/xmouse.h"
#include "lib/zurur/xevent.h"
#include "menus/imap.h"
#include "menus/imap_draw.h"
#include "menus/iscreen_bump.h"
#include "menus/iscreen_events.h"
#include "menus/iscreen_game.h"
#include "menus/iscreen_window.h"

// Runs the menu screens one step at a time. quant handles text input or the running event, which
// may queue objects, then draws the queue, flushes it to the screen and forgets it. Queue items
// are built in the scratch buffer, and the QUEUED flag keeps an object from being listed twice.
// move_to_screen drives the same queue itself while it opens the new screen, moves the window and
// closes the old one. Screens must be opened before their objects are drawn, because opening loads
// the data.
void (*iscreen_window_step_hook)(int windowX) = nullptr;

namespace {

template <typename Fn>
void eachQueued(const XElementList& queue, Fn fn) {
    iscreen_each<iScrQueueItem>(queue, [&](iScrQueueItem* q) { fn(q->object); });
}

void moveWindow(int distance, int steps, bool town) {
    if (steps < 1)
        steps = 1;
    // The division drops the remainder, so the last step goes straight to the target: a distance
    // of 100 in 3 steps from 0 visits 33, 66 and 100.
    const int step = distance / steps;
    const int target = std::clamp(iscreen_window_x + distance, 0, iscreenWindowMaxX);
    xgrMouse.hide();
    for (int i = 1; i <= steps; ++i) {
        iscreen_window_x = i == steps ? target : std::clamp(iscreen_window_x + step, 0, iscreenWindowMaxX);
        if (iscreen_window_step_hook)
            iscreen_window_step_hook(iscreen_window_x);
        // Each step copies the window to the screen; a town presents it, the menus poll the window's events.
        imap_show_window(iscreen_window_x, 0, 800, 600);
        if (town)
            xgrScreen.flush_rect(0, 0, 800, 600);
        else
            xt_poll_events();
    }
    xgrMouse.show();
    xgrMouse.promptOffsetX = iscreen_window_x;
}

}  // namespace

void iscreen_scroll_window(int distance, int steps) { moveWindow(distance, steps, false); }

void iscreen_move_window(int distance, int steps) {
    if (iscreen_in_town && iscreen_dispatcher) {
        if (iscreen_calls.townRedraw)
            iscreen_calls.townRedraw();
        // Draws the queue without emptying it. In move_to_screen the new screen's items are
        // therefore still listed here, and are emptied after the move.
        iscreen_dispatcher->redraw_queue();
        if (iscreen_calls.townRedraw)
            iscreen_calls.townRedraw();
        if (iscreen_calls.townFlush)
            iscreen_calls.townFlush();
        if (iscreen_dispatcher->curScreen)
            iscreen_dispatcher->curScreen->clear_videos();
    }
    moveWindow(distance, steps, true);
}

// ---- screens

void iScrScreen::reset() {
    iscreen_each<iScrObject>(objects, [](iScrObject* o) {
        o->flags &= ~ISCR_OBJ_CHANGING;
        if (!(o->flags & ISCR_OBJ_NOT_UNLOCK))
            o->flags &= ~ISCR_OBJ_LOCKED;
        // A selectable object that is not selected starts at -255, others at 256. init_levels
        // applies the same rule to the global objects.
        o->level = (o->flags & ISCR_OBJ_SELECTABLE) && !(o->flags & ISCR_OBJ_SELECTED) ? -255 : 256;
        o->blur = 0;
    });
    iscreen_each<iScrObject>(terrainObjects, [](iScrObject* o) {
        o->flags &= ~ISCR_OBJ_CHANGING;
        iScrTerrainElement* t = o->terrain_element();
        o->level = t ? t->scale : 0;
        o->blur = 0;
    });
    xgrMouse.promptList = &prompts;
    xgrMouse.promptOffsetX = screenOffs;
}

void iScrScreen::open() {
    // Terrain objects are drawn as soon as they are loaded, after their own background is saved.
    // Ordinary objects are just loaded, so that their backgrounds can be saved later with the
    // terrain in them.
    iscreen_each<iScrObject>(terrainObjects, [](iScrObject* o) {
        xtAbortOnFailure(o->load_data());
        o->save_background(1);
        o->redraw(0);
    });
    iscreen_each<iScrObject>(objects, [](iScrObject* o) { xtAbortOnFailure(o->load_data()); });
    if (!palFile.empty()) {
        // The buffer is 256 colours of 3 bytes. move_to_screen sets a palette when it has all 768
        // bytes, so a screen without a palFile keeps the colours already shown.
        if (palette.empty())
            palette.assign(768, 0);
        XStream f(palFile.c_str(), XSTREAM_READ);
        f.read(palette.data(), 768);
        f.close();
    }
}

void iScrScreen::close() {
    iscreen_each<iScrObject>(objects, [](iScrObject* o) { o->free_data(); });
    iscreen_each<iScrObject>(terrainObjects, [](iScrObject* o) { o->free_data(); });
    palette.clear();
    palette.shrink_to_fit();
}

void iScrScreen::save_backgrounds() {
    iscreen_each<iScrObject>(objects, [](iScrObject* o) { o->save_background(1); });
}

void iScrScreen::redraw_all(int present) {
    // Backgrounds go back in the reverse of the drawing order, objects first and terrain second.
    // Then terrain is drawn before the objects, which end up on top.
    iscreen_each<iScrObject>(objects, [](iScrObject* o) { o->restore_background(); });
    iscreen_each<iScrObject>(terrainObjects, [](iScrObject* o) { o->restore_background(); });
    iscreen_each<iScrObject>(terrainObjects, [present](iScrObject* o) { o->redraw(present); });
    iscreen_each<iScrObject>(objects, [present](iScrObject* o) { o->redraw(present); });
}

void iScrScreen::clear_videos() {
    iscreen_each<iScrObject>(objects, [](iScrObject* o) {
        if (!(o->flags & ISCR_OBJ_VIDEO))
            return;
        iscreen_each<iScrElement>(o->elements, [o](iScrElement* e) {
            // The size test comes before the cast to size_t, where a negative size would turn into
            // a huge one.
            if (e->kind != ISCR_AVI || e->sizeX <= 0 || e->sizeY <= 0)
                return;
            const std::vector<uint8_t> zero(static_cast<size_t>(e->sizeX) * e->sizeY, 0);
            imap_put_masked(o->x + e->placedX, o->y + e->placedY, e->sizeX, e->sizeY, zero.data(), 12, 1);
        });
    });
}

void iScrScreen::flatten_videos() {
    iscreen_each<iScrObject>(objects, [](iScrObject* o) {
        if (!(o->flags & ISCR_OBJ_VIDEO))
            return;
        o->level = 0;
        imap_redraw_lines(o->x, o->y, o->x + o->sizeX, o->y + o->sizeY);
    });
}

// ---- the dispatcher

void iScreenDispatcher::queue_redraw(iScrObject* o) {
    if (!o || (o->flags & ISCR_OBJ_QUEUED))
        return;
    o->flags |= ISCR_OBJ_QUEUED;
    // Queue items are kept aligned within the scratch buffer.
    const int pad = (8 - iscreen_bump_count % 8) % 8;
    // Padding brings the item to a multiple of 8 in the buffer: at count 13 the pad is 3 and the
    // item starts at 16. At count 16 the outer % 8 turns 8 into 0.
    uint8_t* at = iscreen_bump_take(pad + static_cast<int>(sizeof(iScrQueueItem))) + pad;
    auto* q = new (at) iScrQueueItem;
    q->object = o;
    redrawQueue.push_front(q);
}

void iScreenDispatcher::queue_screen(iScrScreen* s) {
    iscreen_each<iScrObject>(s->objects, [this](iScrObject* o) { queue_redraw(o); });
    iscreen_each<iScrObject>(s->terrainObjects, [this](iScrObject* o) { queue_redraw(o); });
}

void iScreenDispatcher::show_screen(iScrScreen* s) {
    s->reset();
    queue_screen(s);
}

void iScreenDispatcher::hide_screen(iScrScreen* s) {
    // Just sets the levels to 0 and queues the objects. The screen changes when redraw_queue runs,
    // so the screen's data must still be loaded then.
    iscreen_each<iScrObject>(s->objects, [](iScrObject* o) {
        o->level = 0;
        o->flags |= ISCR_OBJ_CHANGING;
    });
    iscreen_each<iScrObject>(s->terrainObjects, [](iScrObject* o) {
        o->level = 0;
        o->flags |= ISCR_OBJ_CHANGING;
        if (iScrTerrainElement* t = o->terrain_element())
            t->nullLevel = 0;
    });
    queue_screen(s);
}

// Queue items are drawn in the order they were queued (the list holds them newest first).
template <typename Fn>
void eachInQueueOrder(const XElementList& queue, Fn fn) {
    // The walk goes from the tail and stops at the head by comparison, without relying on the
    // head's prev being null.
    for (iScrListItem* p = queue.tail; p; p = p == queue.head ? nullptr : p->prev)
        fn(static_cast<iScrQueueItem*>(p)->object);
}

void iScreenDispatcher::redraw_queue() {
    // All backgrounds are restored before anything is drawn; otherwise restoring one object could
    // wipe out an overlapping one that was just drawn.
    eachInQueueOrder(redrawQueue, [](iScrObject* o) { o->restore_background(); });
    if (!(flags & ISCR_D_TRANSITION)) {
        eachInQueueOrder(redrawQueue, [](iScrObject* o) {
            o->redraw(0);
            o->flags &= ~ISCR_OBJ_QUEUED;
        });
    } else {
        // In a transition the terrain under the objects changes, so it is drawn first. The other
        // objects then save their backgrounds anew, all before the first of them is drawn, so that
        // no saved background contains a neighbour from this pass.
        eachInQueueOrder(redrawQueue, [](iScrObject* o) {
            if (o->flags & ISCR_OBJ_TERRAIN)
                o->redraw(0);
            o->flags &= ~ISCR_OBJ_QUEUED;
        });
        eachInQueueOrder(redrawQueue, [](iScrObject* o) {
            if (!(o->flags & ISCR_OBJ_TERRAIN))
                o->save_background(1);
        });
        eachInQueueOrder(redrawQueue, [](iScrObject* o) {
            if (!(o->flags & ISCR_OBJ_TERRAIN))
                o->redraw(0);
            o->flags &= ~ISCR_OBJ_QUEUED;
        });
    }
    // Setting both flags together gives exactly one transition redraw; with TRANSITION alone the
    // mode would stay on.
    if (flags & ISCR_D_TRANSITION_END)
        flags &= ~(ISCR_D_TRANSITION | ISCR_D_TRANSITION_END);
}

void iScreenDispatcher::flush_queue() {
    eachInQueueOrder(redrawQueue, [](iScrObject* o) {
        o->flush();
        o->flags &= ~ISCR_OBJ_QUEUED;
    });
}

void iScreenDispatcher::empty_queue() {
    // The items live in the bump buffer: the list is only forgotten.
    eachQueued(redrawQueue, [](iScrObject* o) { o->flags &= ~ISCR_OBJ_QUEUED; });
    redrawQueue.init();
}

void iScreenDispatcher::quant() {
    const int mark = iscreen_bump_count;
    // While text input is on, the running event waits.
    if (flags & ISCR_D_INPUT)
        input_step();
    else if (runningEvent)
        run_event(runningEvent);
    if (curScreen)
        iscreen_each<iScrObject>(curScreen->objects, [this](iScrObject* o) {
            // Video objects are queued in each step, while REDRAW_NEXT is cleared here and so
            // gives a single redraw.
            if (o->flags & ISCR_OBJ_VIDEO)
                queue_redraw(o);
            if (o->flags & ISCR_OBJ_REDRAW_NEXT) {
                o->flags &= ~ISCR_OBJ_REDRAW_NEXT;
                queue_redraw(o);
            }
        });
    redraw_queue();
    flush_queue();
    empty_queue();
    // Releases the step's items and their padding at once. It has to follow empty_queue, because
    // the list would otherwise point into memory that later takes overwrite.
    iscreen_bump_count = mark;
}

void iScreenDispatcher::open() {
    // The buffer must exist before anything is queued, since queue_redraw takes its items from it.
    iscreen_bump_open();
    if (!iscreen_in_town)
        iscreen_each<iScrObject>(globalObjects, [](iScrObject* o) {
            xtAbortOnFailure(o->load_data());
            o->save_background(1);
        });
    if (curScreen)
        curScreen->open();
    exitCode = 0;
}

void iScreenDispatcher::close() {
    if (!iscreen_in_town)
        iscreen_each<iScrObject>(globalObjects, [](iScrObject* o) { o->free_data(); });
    if (curScreen)
        curScreen->close();
    if (iscreen_bump_buffer)
        iscreen_bump_close();
}

void iScreenDispatcher::redraw_all(int present) {
    if (!iscreen_in_town)
        iscreen_each<iScrObject>(globalObjects, [present](iScrObject* o) { o->redraw(present); });
    if (curScreen) {
        // Saved after the global objects are drawn, so the screen's backgrounds contain them and a
        // later restore does not erase them.
        curScreen->save_backgrounds();
        curScreen->redraw_all(present);
    }
}

void iScreenDispatcher::init_levels() {
    iscreen_each<iScrObject>(globalObjects, [](iScrObject* o) {
        o->level = (o->flags & ISCR_OBJ_SELECTABLE) && !(o->flags & ISCR_OBJ_SELECTED) ? -255 : 256;
    });
    iscreen_each<iScrScreen>(*this, [this](iScrScreen* s) {
        // The current screen's objects are left as they are; reset sets their levels when the
        // screen is shown.
        if (s != curScreen)
            iscreen_each<iScrObject>(s->objects, [](iScrObject* o) { o->level = 0; });
    });
}

void iScreenDispatcher::move_to_screen(iScrScreen* s, int steps) {
    iScrScreen* o = curScreen;
    const int D = s->screenOffs - iscreen_window_x;
    curScreen = s;
    // The new screen is loaded while the old one is still open. The old one closes at the very
    // end, because hiding it below still redraws its objects.
    if (s != o)
        s->open();
    if (iscreen_in_town && iscreen_calls.townMatrixPictures)
        iscreen_calls.townMatrixPictures();
    if (s->palette.size() >= 768)
        xgrScreen.setpal(s->palette.data(), 0, 255);
    if (D == 0) {
        if (s == o) {
            show_screen(s);
            redraw_queue();
            flush_queue();
            empty_queue();
        } else {
            if (o) {
                // The old screen's items stay in the list after this redraw, so the flush below
                // presents both the hidden screen and the new one.
                hide_screen(o);
                redraw_queue();
            }
            flags |= ISCR_D_TRANSITION | ISCR_D_TRANSITION_END;
            show_screen(s);
            redraw_queue();
            flush_queue();
            empty_queue();
        }
    } else {
        // The new screen is drawn at its own offset before the window moves, so it is already in
        // place when it comes into view.
        show_screen(s);
        flags |= ISCR_D_TRANSITION | ISCR_D_TRANSITION_END;
        redraw_queue();
        s->clear_videos();
        // Videos start the move blank: their pictures were just cleared, and level 0 applies to
        // any redraw made during the move.
        iscreen_each<iScrObject>(s->objects, [](iScrObject* v) {
            if (v->flags & ISCR_OBJ_VIDEO)
                v->level = 0;
        });
        if (iscreen_in_town)
            iscreen_move_window(D, steps);
        else
            iscreen_scroll_window(D, steps);
        // Forgets the new screen's items first, so that the redraw for hiding the old screen does
        // not draw the new one again.
        empty_queue();
        if (o) {
            // The old screen is hidden after the window has left it. There is no flush, so this
            // changes the map and not yet the display.
            hide_screen(o);
            redraw_queue();
            o->flatten_videos();
        }
        empty_queue();
    }
    if (o && s != o)
        o->close();
}

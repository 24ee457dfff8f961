// actIntDispatcher's steps: the driving quant (timers, changed values, drawing), the once-a-frame flush of the
// driving panel (presenting, button release, the overlay's indicators, the leave action) and the town screens'
// redraw and flush; aciQuant, the interface's step early in every game frame.
#include <cstdint>

#include "core/game_random.h"
#include "core/game_switch.h"
#include "interface/chat_window.h"
#include "core/sound_effects.h"
#include "core/sound_ids.h"
#include "core/controls.h"
#include "core/frame_state.h"
#include "interface/aci_notice.h"
#include "interface/aci_button.h"
#include "interface/aci_counter.h"
#include "interface/aci_dialogue_bar.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_game_links.h"
#include "interface/aci_events.h"
#include "interface/aci_indicator.h"
#include "interface/aci_ml.h"
#include "interface/aci_operations.h"
#include "interface/acs_menu.h"
#include "interface/aci_panel_displays.h"
#include "interface/aci_start.h"
#include "interface/aci_world_map.h"
#include "interface/fnc_menu.h"
#include "interface/info_panel.h"
#include "interface/inv_matrix.h"
#include "lib/dozuve/xgraph.h"
#include "menus/palette_fades.h"
#include "network/net_connect.h"

namespace {

// The leave action of the controls (held: the game is quit through the exit picture).
constexpr int leaveAction = 36;
// Steps of the interface's palette fades.
constexpr int fadeOutStep = 32, fadeInStep = 16;
// Indicators drawn over the overlay sit this far in from their screen corner.
constexpr int overlayIndicatorMargin = 5;
// The race line sits this far in from the bottom left corner of the background.

void markChangedCounters(const aciElementList& list) {
    // Compares the stored value with the live one on each pass, so code that changes a number need
    // not mark its counter.
    aciEachElement<aciCounter>(list, [](aciCounter* c) {
        if (c->lastValue != c->current())
            c->mark_redraw();
    });
}

// Drawing and flushing are separate steps. A drawn counter trades CN_REDRAW for CN_FLUSH, and
// flushCounters later picks it up by that flag. With `all` set, unmarked counters are drawn too,
// which is needed once a background has been painted over them.
void drawCounters(const aciElementList& list, bool all) {
    aciEachElement<aciCounter>(list, [&](aciCounter* c) {
        if (all || (c->flags & CN_REDRAW)) {
            c->redraw();
            c->flags = (c->flags & ~CN_REDRAW) | CN_FLUSH;
        }
    });
}

// The same hand-over for buttons: B_FLUSH set here is what flush_buttons looks for.
void drawButtons(const aciElementList& list, bool all) {
    aciEachElement<aciButton>(list, [&](aciButton* b) {
        if (all || (b->flags & B_REDRAW)) {
            b->draw();
            b->flags = (b->flags & ~B_REDRAW) | B_FLUSH;
        }
    });
}

void drawMenus(const aciElementList& list, bool all) {
    aciEachElement<fncMenu>(list, [&](fncMenu* m) {
        if (!all && !(m->flags & FM_REDRAW))
            return;
        // A closed submenu has nothing to show, so its mark is dropped without drawing, even when
        // `all` is set. A closed menu that is no submenu goes on to redraw().
        if ((m->flags & FM_SUBMENU) && !(m->flags & FM_OPEN)) {
            m->flags &= ~FM_REDRAW;
            return;
        }
        m->redraw();
        m->flags = (m->flags & ~FM_REDRAW) | FM_FLUSH;
    });
}

// A null panel is accepted, so callers can pass mainInfo unchecked.
void drawPanel(InfoPanel* p, bool all) {
    if (p && (all || (p->flags & IP_REDRAW))) {
        p->redraw();
        p->flags = (p->flags & ~IP_REDRAW) | IP_FLUSH;
    }
}

// A null matrix is accepted as well; curMatrix and secondMatrix may both be unset.
void drawMatrix(invMatrix* m, bool all) {
    if (m && (all || (m->flags & IM_REDRAW))) {
        m->redraw();
        m->flags = (m->flags & ~IM_REDRAW) | IM_FLUSH;
    }
}

void flushCounters(const aciElementList& list) {
    aciEachElement<aciCounter>(list, [](aciCounter* c) {
        if (c->flags & CN_FLUSH)
            c->flush();
    });
}

}  // namespace

// Advances and draws the driving panel but presents nothing: elements are left with flush marks
// that flush_all acts on. The jump gauge is read before the overlay test, so it is kept up even
// while the overlay stops the rest.
void actIntDispatcher::quant() {
    aciReadJumpGauge();
    if (flags & ACI_OVERLAY)
        return;
    // The tick runs from 0 to 64 and wraps, a period of 65 quants; it stands still under the
    // overlay.
    if (++aciQuantTick == 65)
        aciQuantTick = 0;

    aciEachElement<InfoPanel>(infoPanels, [&](InfoPanel* p) {
        if (p->flags & IP_OWNER_DRAWS)
            return;
        // These panels are redrawn on every quant while they apply: view 1 in either mode, view 2
        // only in inventory mode, view 3 only in info mode. Other views wait until something marks
        // them.
        if (p->view == 1 || (p->view == 2 && mode == ACI_INVENTORY_MODE) || (p->view == 3 && mode == ACI_INFO_MODE))
            p->mark_redraw();
    });

    if (mode == ACI_INFO_MODE)
        aciEachElement<fncMenu>(fncMenus, [&](fncMenu* m) {
            // Only open menus without a trigger button time out; one with a button stays open
            // until it is closed some other way.
            if ((m->flags & FM_OPEN) && m->trigButtonID < 0) {
                // The timer is lowered first and then tested: from 3 it passes 2 and 1, and the
                // third quant reaches 0 and closes the menu.
                if (--m->curTimer > 0)
                    return;
                // A timed submenu closes through close_submenu and skips the steps below, which
                // are for main menus and for submenus with no active time.
                if ((m->flags & FM_SUBMENU) && m->activeTime) {
                    m->close_submenu(-1);
                    return;
                }
                m->flags &= ~FM_OPEN;
                m->mark_redraw();
                rebuild_menus();
                init_submenu(m);
                // Rearmed at closing, so the next opening starts with a full count.
                m->curTimer = m->activeTime;
                // Picks one of three consecutive select sounds, assuming gameRandom(3) yields 0 to
                // 2.
                soundPlay(static_cast<SoundID>(SOUND_SELECT0 + static_cast<int>(gameRandom(3))), 0, 0);
            } else if (!(m->flags & FM_OPEN) && m->curFunction && !(m->flags & (FM_SUBMENU | FM_SUBMENU_OPEN))) {
                m->mark_redraw();
            }
        });

    // Must come before the drawing below, which looks at the marks set here.
    markChangedCounters(intCounters);
    markChangedCounters(mode == ACI_INVENTORY_MODE ? invCounters : infCounters);

    // Sampled once, before ACI_DRAWN is set at the end, so every element below sees the same
    // answer. Clearing ACI_DRAWN anywhere is how a complete repaint is asked for.
    const bool all = !(flags & ACI_DRAWN);
    if (all) {
        xgrMouse.flags &= ~XGR_MOUSE_PROMPT;
        // Backgrounds go first, because the buttons, matrix, menus and counters are painted on top
        // of them.
        if (pictures.curIBS && pictures.curIBS->back)
            pictures.curIBS->back->draw(0);
        if (mode == ACI_INVENTORY_MODE && curMatrix && curMatrix->back) {
            bmlObject& back = *curMatrix->back;
            // The matrix background is loaded just for this one drawing and released straight
            // after; a failed load only leaves it unpainted.
            if (back.load())
                xgrScreen.putspr(back.OffsX, back.OffsY, back.SizeX, back.SizeY, back.frame(0), XGR_BLACK_FON);
            back.free_data();
        }
        // With the background repainted, flushing single elements is not enough, so flush_all is
        // told to present the whole screen.
        flags |= ACI_FULL_FLUSH;
    }
    drawButtons(intButtons, all);
    if (mode == ACI_INVENTORY_MODE) {
        drawButtons(invButtons, all);
        drawMatrix(curMatrix, all);
        drawPanel(mainInfo, all);
    } else if (mode == ACI_INFO_MODE) {
        drawButtons(infButtons, all);
        drawMenus(fncMenus, all);
    }
    drawCounters(intCounters, all);
    if (mode == ACI_INFO_MODE)
        drawCounters(infCounters, all);
    else if (mode == ACI_INVENTORY_MODE)
        drawCounters(invCounters, all);
    // Passes false even on a full repaint: these panels are drawn only when marked, by the loop
    // above or by other code.
    aciEachElement<InfoPanel>(infoPanels, [](InfoPanel* p) { drawPanel(p, false); });
    flags |= ACI_DRAWN;
}

// Flushes and animates the buttons of one list. `timing` is false for lists of a mode that is not
// on, so their release counters stand still while flushes and running animations still go through.
void actIntDispatcher::flush_buttons(aciElementList& list, bool timing) {
    aciEachElement<aciButton>(list, [&](aciButton* b) {
        if (b->flags & B_FLUSH)
            b->flush();
        if (b->flags & B_PRESSED)
            b->step();
        // Pressed and at rest: the animation has run forward and waits to run back.
        if (!timing || b->activeTime <= 0 || !(b->flags & B_BACKWARD) || (b->flags & B_PRESSED))
            return;
        // Counts calls at rest: with activeTime 3, flushCount goes 1, 2, 3 and the third call
        // releases the button.
        if (++b->flushCount >= b->activeTime) {
            // Released: the animation runs back and the button's event is posted again.
            b->flushCount = 0;
            // Setting B_PRESSED makes step() run again from the next call, and it also keeps this
            // branch from counting until the animation has ended.
            b->flags |= B_PRESSED;
            aciSendEvent(static_cast<aciEventCode>(b->eventCode), nullptr, b->eventValue);  // the script's code
        }
    });
}

// Presents what quant() drew. It has three ways through: the leave action, the overlay, and the
// ordinary panel; the first two return early, so button timing and element flushes happen only in
// the third.
void actIntDispatcher::flush_all() {
    if (controls_action_pressed(leaveAction)) {
        // 768 bytes hold 256 colours of three components. The buffer must have its size before the
        // fade is given its pointer.
        aciPaletteBuffer.resize(768);
        palette_fade_out(aciPaletteBuffer.data(), fadeOutStep);
        acsCommand(ACS_COMMAND_QUIT, 0, 0, 0);  // the in-game menu's screens quit
        aciShowExitImage();
        // The pending id also makes networkPause drop a pause instead of running its menu.
        pendingRTOID = RTO_SHOW_IMAGE_ID;
        xgrMouse.hide();
        xgrScreen.flush();
        return;
    }
    auto fadeIn = [&] {
        if (!(flags & ACI_FADE_IN))
            return;
        // Without a full palette in the buffer the fade itself is skipped, but the hold and the
        // request are still cleared, so the request cannot linger.
        if (aciPaletteBuffer.size() == 768)
            palette_fade_in(aciPaletteBuffer.data(), fadeInStep);
        interfacePaletteHold = 0;
        flags &= ~ACI_FADE_IN;
    };
    // Runs the in-game menu over a network game, which goes on meanwhile. It returns true also on
    // the frame that ends the pause, so the caller presents the whole screen once more after the
    // menu is gone.
    auto networkPause = [&] {
        if (pauseState <= 1 || !net_game_on)
            return false;
        if (pendingRTOID)
            pauseState = 0;
        else if (acsQuant())
            pauseState = 0;
        return true;
    };
    if (flags & ACI_OVERLAY) {
        // Under the overlay the indicators are flushed one by one, since this branch never
        // presents the whole screen itself.
        aciEachElement<aIndData>(indicators, [](aIndData* ind) {
            ind->draw(overlayIndicatorMargin, overlayIndicatorMargin);
            ind->flush();
        });
        fadeIn();
        if (flags & ACI_TEXT_PANEL) {
            textPanel.draw_page();
            textPanel.reveal();
        }
        if (!promptLines.empty()) {
            promptLines.draw(0, 0, xgrScreen.xsize, xgrScreen.ysize);
            promptLines.grow_old();
        }
        // The chat window opened over the game is drawn here, every frame.
        if (flags & ACI_CHAT)
            ichat_quant(1);
        aciDrawRaceLine(*this);
        networkPause();
        return;
    }
    if (!promptLines.empty()) {
        if (const ibsObject* ibs = curIBS())
            promptLines.draw(ibs->PosX, ibs->PosY, ibs->SizeX, ibs->SizeY);
        // The lines age even when there is no current picture to draw them in, so they still
        // expire.
        promptLines.grow_old();
    }
    if (pictures.curIBS)
        pictures.curIBS->redraw();
    aciDrawRaceLine(*this);
    aciEachElement<aIndData>(indicators, [&](aIndData* ind) {
        if (ind->flags & IND_DISABLED)
            return;
        ind->draw();
        // A pending full flush covers the indicators too, so a separate flush here would be
        // wasted.
        if (!(flags & ACI_FULL_FLUSH))
            ind->flush();
    });
    // Has to precede the full-flush test, so that a menu frame is presented in this same call.
    if (networkPause())
        flags |= ACI_FULL_FLUSH;
    if (flags & ACI_FULL_FLUSH) {
        flags &= ~ACI_FULL_FLUSH;
        xgrScreen.flush();
    }
    flushCounters(intCounters);
    flushCounters(infCounters);
    flushCounters(invCounters);
    if (curMatrix) {
        if (curMatrix->flags & IM_FLUSH)
            curMatrix->flush();
        // Changed cells are handled after the ordinary flush, and the mark is cleared so they are
        // drawn once.
        if (curMatrix->flags & IM_CHANGES) {
            curMatrix->draw_changes();
            curMatrix->flags &= ~IM_CHANGES;
        }
    }
    aciEachElement<fncMenu>(fncMenus, [](fncMenu* m) {
        if (m->flags & FM_FLUSH)
            m->flush();
    });
    flush_buttons(intButtons, true);
    flush_buttons(invButtons, mode == ACI_INVENTORY_MODE);
    flush_buttons(infButtons, mode == ACI_INFO_MODE);
    if (mainInfo && (mainInfo->flags & IP_FLUSH))
        mainInfo->flush();
    aciEachElement<InfoPanel>(infoPanels, [](InfoPanel* p) {
        if (p->flags & IP_FLUSH)
            p->flush();
    });
    // Comes last, so the palette brightens over a picture that is already presented.
    fadeIn();
}

// The town counterpart of quant()'s drawing. ACI_TRADE selects one of two sets: the matrices,
// counters and ordinary menus of trade, or the dialogue bar and location menus. Only open menus
// are drawn in either set, and the info panels are drawn in both.
void actIntDispatcher::redraw() {
    const bool all = !(flags & ACI_DRAWN);
    if (flags & ACI_TRADE) {
        markChangedCounters(townCounters);
        drawCounters(townCounters, all);
        drawMatrix(curMatrix, all);
        drawMatrix(secondMatrix, all);
        drawPanel(mainInfo, all);
        aciEachElement<fncMenu>(townMenus, [&](fncMenu* m) {
            if (!(m->flags & FM_LOCATION_MENU) && (m->flags & FM_OPEN) && (all || (m->flags & FM_REDRAW))) {
                m->redraw();
                m->flags = (m->flags & ~FM_REDRAW) | FM_FLUSH;
            }
        });
    } else {
        if (dialogueBar && (all || (dialogueBar->flags & DB_REDRAW)))
            dialogueBar->redraw();
        aciEachElement<fncMenu>(townMenus, [&](fncMenu* m) {
            if ((m->flags & FM_LOCATION_MENU) && (m->flags & FM_OPEN) && (all || (m->flags & FM_REDRAW))) {
                m->redraw();
                m->flags = (m->flags & ~FM_REDRAW) | FM_FLUSH;
            }
        });
    }
    aciEachElement<InfoPanel>(townInfoPanels, [&](InfoPanel* p) { drawPanel(p, all); });
    // The flush request is made only after a full repaint; otherwise the marks of single elements
    // suffice.
    if (all)
        flags |= ACI_DRAWN | ACI_FULL_FLUSH;
}

// Acts only in trade. Outside it ACI_FULL_FLUSH is left set, so a request made there is still
// waiting when trade begins.
void actIntDispatcher::flush() {
    if (!(flags & ACI_TRADE))
        return;
    if (flags & ACI_FULL_FLUSH) {
        flags &= ~ACI_FULL_FLUSH;
        xgrScreen.flush();
    }
    flushCounters(townCounters);
    // Either matrix may be null, so each one is tested before use.
    for (invMatrix* m : {curMatrix, secondMatrix}) {
        if (m && (m->flags & IM_FLUSH))
            m->flush();
        // The marked cells under a held item and the cells it left.
        if (m && (m->flags & IM_CHANGES)) {
            m->draw_changes();
            m->flush();
            m->flags &= ~IM_CHANGES;
        }
    }
    if (mainInfo && (mainInfo->flags & IP_FLUSH))
        mainInfo->flush();
}

// The whole town pass in order: input posts events, the events change state, and only then is the
// result drawn and flushed, so a click shows in the same pass.
void aciEscaveQuant() {
    actIntDispatcher* d = aciCurrentDispatcher;
    if (!d)
        return;
    d->escave_input_quant();
    d->handle_events();
    aciNoticeQuant();
    if (iMLDispatcher)
        iMLDispatcher->quant();
    d->redraw();
    d->flush();
}

// The driving pass, up to drawing; presenting is left to flush_all. The flag is raised before the
// null test, so it is set even when there is no dispatcher.
void aciQuant() {
    aciRanInDriving = 1;
    if (!aciCurrentDispatcher)
        return;
    aciCurrentDispatcher->input_quant();
    aciCurrentDispatcher->handle_events();
    aciNoticeQuant();
    // The world map's neighbours follow the passage counter whether or not the map is shown.
    if (aciCurrentDispatcher->worldMap)
        aciCurrentDispatcher->worldMap->follow_counter();
    aciCurrentDispatcher->quant();
}

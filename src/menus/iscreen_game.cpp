// The menus in the game's cycle: start, per-quant step with its keys and mouse codes, and end of a stay in the
// main menu or in a town.
#include "menus/iscreen_game.h"

#include "core/language_flags.h"
#include "core/controls.h"
#include "media/screenshot.h"
#include "media/aci_font.h"
#include "lib/dozuve/xgraph.h"
#include "lib/dozuve/xmouse.h"
#include "lib/zurur/xerrh.h"
#include "menus/cursor_pictures.h"
#include "menus/imap.h"
#include "menus/iscreen_events.h"
#include "menus/iscreen_game_commands.h"
#include "menus/iscreen_multiplayer.h"
#include "menus/iscreen_input.h"
#include "menus/iscreen_interface_calls.h"
#include "menus/iscreen_load.h"
#include "menus/iscreen_mouse.h"
#include "menus/iscreen_options.h"
#include "menus/iscreen_params.h"
#include "menus/palette_fades.h"
#include "menus/sfont.h"
#include "network/net_connect.h"
#include "terrain/palette_file.h"

// Runs the menu screens for one stay, in the main menu or on a town's map, with iscreen_in_town
// choosing the branch throughout. A stay goes through iscreen_prepare, iscreen_init, iscreen_quant
// until it returns 1, and iscreen_finit; iscreen_exit_code then tells how it ended. Keys come from
// the key buffer and clicks from the dispatcher's flags, and both reach the current screen through
// iscreen_key. iscreen_data_ready separates the work done once per run from the work of each stay.
int32_t iscreen_in_town = 0;
int32_t iscreen_prepared = 0;
int32_t iscreen_data_ready = 0;
int32_t iscreen_running = 0;
int32_t iscreen_ingame_menu = 0;
int32_t iscreen_leave_request = 0;
int32_t iscreen_game_end_request = 0;
int32_t iscreen_load_requested = 0;
int32_t iscreen_town_countdown = -1;
int32_t iscreen_results_pending = 0;
int32_t iscreen_results_shown = 0;
unsigned char iscreen_menu_palette[768] = {};
int32_t iscreen_quant_counter = 0;
iScreenGameCalls iscreen_game_calls;

namespace {

constexpr int scanEscape = 41, scanF11 = 68;
constexpr int leaveAction = 36;
constexpr int townStayQuantsPerStep = 1200;

// The bitmap font the menus load themselves (the one in iscreen_sfonts[0] while it is set).
SFont* ownSFont = nullptr;

void callIf(void (*f)()) {
    if (f)
        f();
}

// The in-game menu's step (town mode, step 1 of the quant).
int ingameMenuStep() {
    // The entry number is read before the menu's step, so the redraw below goes by the value from
    // before that step.
    const iScreenGameCalls& g = iscreen_game_calls;
    const int entry = g.acsEntryScreen ? g.acsEntryScreen() : 0;
    if (iscreen_in_town && iscreen_window_x == 0 && entry > 2 && imapMap)
        imap_palette_step(0);
    // With an empty acsQuant the code falls through and the in-game menu closes at once.
    if (g.acsQuant && !g.acsQuant())
        return 0;
    iscreen_ingame_menu = 0;
    // Above 2 the window is shown between the gate's closing and opening; otherwise the window is
    // shown and the whole screen flushed. Both ways return 0, so the town stay goes on.
    if (entry > 2) {
        callIf(g.closeGate);
        if (imapMap)
            imap_show_window(iscreen_window_x, 0, 800, 600);
        callIf(g.openGate);
    } else {
        if (imapMap)
            imap_show_window(iscreen_window_x, 0, 800, 600);
        xgrScreen.flush_rect(0, 0, XGR_ScreenWidth, XGR_ScreenHeight);
    }
    return 0;
}

// Used by both main menu exits of iscreen_quant, the exit flag and the leave action.
void saveFiles() {
    controls_save();
    iscreen_save_options();
}

// Empties the key buffer in one quant. A code given to the chat still goes on to iscreen_key.
// After Escape has opened the in-game menu, iscreen_key drops the codes that follow, and a second
// Escape in the same buffer closes the menu again.
void takeKeys() {
    const iScreenGameCalls& g = iscreen_game_calls;
    if (!iscreen_key_buffer)
        return;
    while (iscreen_key_buffer->count > 0) {
        const int code = iscreen_key_buffer->pop();
        // The chat gets presses only, while iscreen_key below gets releases too.
        if (g.chatIsOpen && g.chatIsOpen() && !(code & keyReleaseBit) && g.chatKey)
            g.chatKey(code);
        if (code == scanEscape && iscreen_in_town) {
            iscreen_ingame_menu = !iscreen_ingame_menu;
            // Entry 2 is not above 2, so a menu opened this way takes the plain redraw without the
            // gate in ingameMenuStep.
            if (g.setAcsEntryScreen)
                g.setAcsEntryScreen(2);
        }
        if (code == scanF11)
            makeScreenShot();
        iscreen_key(code);
    }
}

void takeMouse() {
    const iScreenGameCalls& g = iscreen_game_calls;
    iScreenDispatcher* d = iscreen_dispatcher;
    // Taken once before the codes are sent: a click whose command opens the chat is not also
    // passed to the chat.
    const bool chat = g.chatIsOpen && g.chatIsOpen() && g.chatMouse;
    if (d->flags & ISCR_D_LEFT) {
        // The flag is cleared before the code goes out, so one click is handled once.
        d->flags &= ~ISCR_D_LEFT;
        iscreen_key(-1);
        if (chat)
            g.chatMouse(xgrMouse.x, xgrMouse.y, 1);
    }
    if (d->flags & ISCR_D_RIGHT) {
        d->flags &= ~ISCR_D_RIGHT;
        iscreen_key(-2);
        if (chat)
            g.chatMouse(xgrMouse.x, xgrMouse.y, 1);
    }
    if (d->flags & ISCR_D_MOVED) {
        d->flags &= ~ISCR_D_MOVED;
        iscreen_key(-3);
        // Held buttons are reported only along with a movement, after its -3: -4 for the left
        // button and -5 for the right.
        if (iscreen_left_held)
            iscreen_key(-4);
        if (iscreen_right_held)
            iscreen_key(-5);
    }
}

void townPalette() {
    const iScreenGameCalls& g = iscreen_game_calls;
    if (!imapMap)
        return;
    // At a nonzero window position only the palette moves on. At position 0 the animation layer's
    // rectangles are flushed before the palette step, and the town sound follows.
    if (iscreen_window_x) {
        imap_palette_step(iscreen_window_x);
    } else {
        callIf(g.mlFlush);
        imap_palette_step(0);
        if (g.townSoundOn && g.townSoundOn())
            callIf(g.playTownSound);
    }
}

}  // namespace

// The old own font goes first, so after a failed load ownSFont is null and the caller gets the
// status. A font reaches iscreen_sfonts[0] only once it has loaded.
XLoadStatus iscreen_load_sfont() {
    iscreen_free_sfont();
    auto* font = new SFont;
    XLoadStatus s = font->load("resource/iscreen/fonts/sfont00.fnt");
    if (!s.ok()) {
        delete font;
        return s;
    }
    ownSFont = font;
    iscreen_sfonts[0] = font;
    return s;
}

void iscreen_free_sfont() {
    // The slot is cleared only while it still holds the own font; a font put there by other code
    // stays. A second call does nothing.
    if (ownSFont && iscreen_sfonts[0] == ownSFont)
        iscreen_sfonts[0] = nullptr;
    delete ownSFont;
    ownSFont = nullptr;
}

void iscreen_prepare() {
    iscreen_calls.gameCommand = iscreen_game_command;
    iscreen_calls.extScreenHook = iscreen_ext_screen_hook;
    if (!iscreen_data_ready) {
        // Must come before the texts and the script are chosen, since both depend on this flag.
        interfaceLanguage = russianTexts;
        xtAbortOnFailure(aciInitCursors());
        xtAbortOnFailure(iscreen_load_sfont());
        aciInitFontsC();
        iscreen_select_ui_texts();
        // A dispatcher that already exists is kept, and no script is loaded over it.
        if (!iscreen_dispatcher)
            xtAbortOnFailure(
                iscreen_load_script(interfaceLanguage ? "resource/iscreen/oftr2.scb" : "resource/iscreen/oftr.scb"));
    } else if (iscreen_dispatcher) {
        // The exit flag of the last stay would otherwise end the new one at the first
        // iscreen_quant.
        iscreen_dispatcher->flags &= ~ISCR_D_EXIT;
        iscreen_dispatcher->exitCode = 0;
    }
    // Done at each entry because iscreen_finit frees the map.
    imap_open();
    imap_load_window();
    paletteLoad("resource/iscreen/mainmenu.pal", iscreen_menu_palette);
    imap_set_palette(iscreen_menu_palette);
    iscreen_prepared = 1;
}

void iscreen_init() {
    iScreenDispatcher* d = iscreen_dispatcher;
    if (!d)
        xtErrorLog.abort("Null dispatcher...", 1, -1);
    if (iscreen_in_town) {
        char name[256] = {};
        iScrScreen* s = nullptr;
        // A town needs a screen: no name, or a name the script does not hold, aborts.
        if (iscreen_game_calls.townScreenId && iscreen_game_calls.townScreenId(name, sizeof name))
            s = iscreen_screen_named(name);
        if (!s)
            xtErrorLog.abort("Bad aci_iScreenID...", 1, -1);
        d->curScreen = s;
        if (net_game_on) {
            // -1 makes the next iscreen_quant fetch a new time limit for this stay.
            iscreen_town_countdown = -1;
            iscreen_results_shown = 0;
        }
    } else {
        iscreen_event_line = 0;
        xtAbortOnFailure(d->load_texts());
        iScrScreen* results = iscreen_results_pending ? iscreen_screen_named("MultiGame Results screen") : nullptr;
        // The pending mark is cleared only when the results screen exists, so the results open
        // once. Without that screen the default one is taken.
        if (results) {
            d->curScreen = results;
            iscreen_show_results();
            iscreen_results_pending = 0;
            iscreen_results_shown = 1;
        } else if (iScrScreen* s = iscreen_screen_named(d->defaultScreenName)) {
            d->curScreen = s;
        }
    }
    // An unknown default name leaves curScreen as it was, so this catches the case where there was
    // none before either.
    if (!d->curScreen)
        xtErrorLog.abort("Bad aci_iScreenID...", 1, -1);
    controls_create();
    // Set from the chosen screen before anything is drawn, as the window shown below starts at
    // this position.
    iscreen_window_x = d->curScreen->screenOffs;
    xtAbortOnFailure(iscreen_load_fonts());
    if (!iscreen_in_town)
        d->init_levels();
    d->curScreen->reset();
    d->open();
    // The option table comes first because the own address is written into one of its options.
    if (!iscreen_data_ready) {
        iScreenOptionTable();
        iscreen_show_own_address();
        xtAbortOnFailure(iscreen_make_game_param_tables());
        iscreen_make_result_tables();
    }
    aciSetCursorS();
    iscreen_init_keybuf();
    iscreen_set_mouse_handlers();
    xgrMouse.hide();
    if (!iscreen_in_town)
        iscreen_load_options();
    d->redraw_all(0);
    imap_show_window(iscreen_window_x, 0, 800, 600);
    // The loaded bindings may differ from those the key names were made from, hence the refresh.
    if (!iscreen_data_ready) {
        controls_load();
        iscreen_refresh_key_names();
    }
    // Set only here, since iscreen_prepare and both first-entry blocks above test it; set earlier,
    // it would skip the later block.
    iscreen_data_ready = 1;
    iscreen_running = 1;
}

// The order of the steps matters: a step that returns early holds back the ones after it, and an
// exit flag set in step 2 or 3 is acted on by step 4 in the same quant. Without a dispatcher it
// reports the end at once.
int iscreen_quant() {
    iScreenDispatcher* d = iscreen_dispatcher;
    const iScreenGameCalls& g = iscreen_game_calls;
    if (!d)
        return 1;
    // 1. The in-game menu.
    if (iscreen_ingame_menu)
        return ingameMenuStep();
    // 2. A network game limits a town stay.
    if (iscreen_in_town && net_game_on) {
        if (iscreen_town_countdown == -1)
            iscreen_town_countdown = iscreen_town_time_limit();
        // Counted down in the quant that fetched the limit too: a limit of 3 gives 2, 1, 0, and
        // the fourth quant reaches -1 and leaves.
        if (--iscreen_town_countdown < 0) {
            d->flags |= ISCR_D_EXIT;
            d->exitCode = 1;
            callIf(g.emptyEventRing);
        }
    }
    // 3. A leave asked by the animation layer, once the running event is nearly done.
    if (iscreen_leave_request && d->runningEvent && d->runningEvent->counter <= 1) {
        // Until an event runs with a counter of 1 or less, the request stays set and is tried
        // again in the next quant.
        d->flags |= ISCR_D_EXIT;
        iscreen_leave_request = 0;
        if (iscreen_game_end_request)
            callIf(g.acsQuit);
    }
    // 4. Leaving.
    if (d->flags & ISCR_D_EXIT) {
        if (d->exitCode == 1000)
            iscreen_load_requested = 1;
        if (!iscreen_in_town)
            saveFiles();
        return 1;
    }
    // 5. The leave action quits the program through the exit picture.
    if (controls_action_pressed(leaveAction)) {
        // The fade reads the screen's palette into its buffer: the menu palette itself is kept.
        unsigned char work[768];
        for (int i = 0; i < 768; ++i)
            work[i] = iscreen_menu_palette[i];
        palette_fade_out(work, 32);
        if (iscreen_in_town)
            callIf(g.acsQuit);
        else
            saveFiles();
        callIf(iscreen_interface_calls.prepareExitImage);
        // This path returns without passing step 4, so it sets the code for quitting itself.
        d->exitCode = 0;
        xgrMouse.hide();
        return 1;
    }
    // 6. Keys, 7. the mouse.
    if (!(d->flags & ISCR_D_INPUT))
        takeKeys();
    // Taken even while ISCR_D_INPUT leaves the keys in the buffer.
    takeMouse();
    // 8. The universe in a town, the network.
    if (iscreen_in_town && !iscreen_ingame_menu)
        callIf(g.universeQuant);
    if (net_game_on)
        callIf(g.netQuant);
    // 9. The in-game menu opened by a key.
    if (iscreen_ingame_menu)
        return 0;
    // 10. The blink, the town pass and the screens' step.
    if (++iscreen_quant_counter > 9) {
        iscreen_quant_counter = 0;
        iscreen_cursor_blink = 1;
    }
    if (iscreen_in_town)
        callIf(g.escaveQuant);
    d->quant();
    // 11. The town's palette and sound.
    if (iscreen_in_town)
        townPalette();
    // 12. The chat.
    if (g.chatIsOpen && g.chatIsOpen() && g.chatQuant)
        g.chatQuant(1);
    return 0;
}

// Codes are dropped while the in-game menu is open or an event runs. In a town the two outside key
// traps see the code first, elsewhere the dispatcher's global keys do; then it goes to the current
// screen. Negative codes are the mouse codes of takeMouse.
void iscreen_key(int code) {
    iScreenDispatcher* d = iscreen_dispatcher;
    if (!d || iscreen_ingame_menu || d->runningEvent)
        return;
    if (iscreen_in_town) {
        if (iscreen_game_calls.mlKeyTrap)
            iscreen_game_calls.mlKeyTrap(code);
        if (iscreen_game_calls.fncKeyTrap)
            iscreen_game_calls.fncKeyTrap(code);
    } else {
        d->process_global_key(code);
    }
    // Read after the calls above, so a block or a screen change they make already counts for this
    // code.
    if (!(d->flags & ISCR_D_KEYS_BLOCKED) && d->curScreen)
        d->curScreen->process_key(code);
}

void iscreen_finit() {
    iScreenDispatcher* d = iscreen_dispatcher;
    if (iscreen_in_town)
        callIf(iscreen_game_calls.escaveClose);
    else
        iscreen_save_options();
    iscreen_free_fonts();
    if (d)
        d->close();
    if (imapMap)
        imapMap->free();
    // Matches iscreen_init, which loads the texts only outside a town.
    if (d && !iscreen_in_town)
        d->free_texts();
    // The mouse outlives the stay, so it must not keep the closed screens' prompts.
    xgrMouse.promptList = nullptr;
    xgrMouse.promptOffsetX = 0;
    xgrMouse.hide();
    iscreen_running = 0;
    iscreen_game_command(ISCR_GAME_MUSIC_VOLUME, 0);
}

void iscreen_restore_state() {
    if (iscreen_in_town) {
        callIf(iscreen_game_calls.mlRedraw);
        iscreen_leave_request = 0;
    } else {
        iscreen_load_options();
    }
    if (iScreenDispatcher* d = iscreen_dispatcher; d && d->runningEvent) {
        // iscreen_key ignores input while an event runs, so one left over from before would block
        // the new stay.
        d->runningEvent->flags &= ~ISCR_EV_RUNNING;
        d->runningEvent = nullptr;
    }
}

void iscreen_flush_screen() {
    xgrScreen.flush();
    iscreen_init_cursor();
}

void iscreen_request_leave() { iscreen_leave_request = 1; }

int iscreen_exit_code() { return iscreen_dispatcher ? iscreen_dispatcher->exitCode : 0; }

// With iscreen_data_ready at 0, the next iscreen_prepare and iscreen_init do their first-entry
// work again.
void iscreen_game_reset() {
    iscreen_in_town = iscreen_prepared = iscreen_data_ready = iscreen_running = 0;
    iscreen_ingame_menu = iscreen_leave_request = iscreen_game_end_request = iscreen_load_requested = 0;
    iscreen_town_countdown = -1;
    iscreen_results_pending = iscreen_results_shown = 0;
    for (unsigned char& c : iscreen_menu_palette)
        c = 0;
    iscreen_quant_counter = 0;
    // Empties the outside calls too, so their owners must fill them again.
    iscreen_game_calls = iScreenGameCalls{};
    iscreen_free_sfont();
    iscreen_free_game_param_tables();
    iscreen_game_commands_reset();
    iscreen_multiplayer_reset();
    for (const char*& t : iscreen_ui_texts)
        t = nullptr;
}

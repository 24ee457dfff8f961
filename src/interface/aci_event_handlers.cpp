// The interface's table of event codes: what the handling pass does with each event it takes.
#include "interface/aci_dispatcher.h"

#include <array>

#include "interface/chat_window.h"
#include "interface/aci_events.h"
#include "interface/aci_ml.h"
#include "menus/iscreen_game.h"
#include "menus/iscreen_records.h"
#include "units/action_dispatcher.h"

// Looks the code up in a table of member functions and calls the entry. Related codes share one
// handler, which either tells them apart by ev.code or passes the code on.
void actIntDispatcher::handle_event(const aciEvent& ev) {
    // Codes 0, 3 to 8, 14 to 16, 42, 47 and every code above 67 have no handler: taken and ignored.
    using Handler = void (actIntDispatcher::*)(const aciEvent& ev);
    // Built once, on the first call. The braces in `t{}` set every entry to null, so a code left
    // out below is recognised as having no handler instead of calling through garbage.
    static const std::array<Handler, ACI_EVENT_CODE_COUNT> handlers = [] {
        std::array<Handler, ACI_EVENT_CODE_COUNT> t{};
        t[ACI_EVENT_PUT_ITEM] = &actIntDispatcher::on_put_item;
        t[ACI_EVENT_REMOVE_ITEM] = &actIntDispatcher::on_remove_item;
        t[ACI_EVENT_EQUIP_ITEM] = &actIntDispatcher::on_equip_item;
        t[ACI_EVENT_OPEN_INPUT_OVERLAY] = &actIntDispatcher::on_open_input_overlay;
        t[ACI_EVENT_CLOSE_INPUT_OVERLAY] = &actIntDispatcher::on_close_input_overlay;
        t[ACI_EVENT_SHOW_TEXT_PANEL] = &actIntDispatcher::on_show_text_panel;
        t[ACI_EVENT_HIDE_TEXT_PANEL] = &actIntDispatcher::on_hide_text_panel;
        t[ACI_EVENT_TOGGLE_MODE] = &actIntDispatcher::on_toggle_mode;
        t[ACI_EVENT_SET_MODE] = &actIntDispatcher::on_set_mode;
        t[ACI_EVENT_SHOW_MENU] = &actIntDispatcher::on_show_menu;
        t[ACI_EVENT_SET_LAYOUT] = &actIntDispatcher::on_set_layout;
        t[ACI_EVENT_TOGGLE_OVERLAY] = &actIntDispatcher::on_toggle_overlay;
        t[ACI_EVENT_TRADE_ON] = &actIntDispatcher::on_trade_on;
        t[ACI_EVENT_TRADE_OFF] = &actIntDispatcher::on_trade_off;
        t[ACI_EVENT_EXCHANGE_BEGIN] = &actIntDispatcher::on_exchange_begin;
        t[ACI_EVENT_BUY_OR_SELL_FINISH] = &actIntDispatcher::on_buy_or_sell_finish;
        t[ACI_EVENT_FADE_IN] = &actIntDispatcher::on_fade_in;
        t[ACI_EVENT_RELOAD_MATRIX_IMAGES] = &actIntDispatcher::on_reload_matrix_images;
        t[ACI_EVENT_RELOAD_MATRIX2_IMAGE] = &actIntDispatcher::on_reload_matrix_images;
        t[ACI_EVENT_REDRAW] = &actIntDispatcher::on_redraw;
        t[ACI_EVENT_CANCEL_EXCHANGE] = &actIntDispatcher::on_cancel_exchange;
        t[ACI_EVENT_MOVE_ALL_TO_EXCHANGE] = &actIntDispatcher::on_move_all_to_exchange;
        t[ACI_EVENT_SHOW_EXCHANGE_NAME] = &actIntDispatcher::on_show_exchange_name;
        t[ACI_EVENT_SHOP_PREV] = &actIntDispatcher::on_shop_event;
        t[ACI_EVENT_SHOP_NEXT] = &actIntDispatcher::on_shop_event;
        t[ACI_EVENT_SHOP_FIRST] = &actIntDispatcher::on_shop_event;
        t[ACI_EVENT_BUY_OR_SELL] = &actIntDispatcher::on_shop_event;
        t[ACI_EVENT_TOGGLE_ITEM_PICKUP] = &actIntDispatcher::on_toggle_item_pickup;
        t[ACI_EVENT_TOGGLE_WEAPON_PICKUP] = &actIntDispatcher::on_toggle_weapon_pickup;
        t[ACI_EVENT_SHOP_MENU_TOGGLE] = &actIntDispatcher::on_shop_event;
        t[ACI_EVENT_SHOP_MENU_CLICK] = &actIntDispatcher::on_shop_event;
        t[ACI_EVENT_DIALOGUE_NEXT] = &actIntDispatcher::on_dialogue_event;
        t[ACI_EVENT_DIALOGUE_MENUS] = &actIntDispatcher::on_dialogue_event;
        t[ACI_EVENT_DIALOGUE_ASK] = &actIntDispatcher::on_dialogue_event;
        t[ACI_EVENT_REQUEST_ACTION] = &actIntDispatcher::on_request_action;
        t[ACI_EVENT_USE_ITEM] = &actIntDispatcher::on_player_item_event;
        t[ACI_EVENT_TAKE_PENDING_ITEM] = &actIntDispatcher::on_shop_event;
        t[ACI_EVENT_SCREEN_KEY] = &actIntDispatcher::on_screen_key;
        t[ACI_EVENT_RING] = &actIntDispatcher::on_block_screen_keys;
        t[ACI_EVENT_UNBLOCK_SCREEN_KEYS] = &actIntDispatcher::on_unblock_screen_keys;
        t[ACI_EVENT_RETURN_HAND_ITEM] = &actIntDispatcher::on_shop_event;
        t[ACI_EVENT_SHOP_TOGGLE_PICTURE] = &actIntDispatcher::on_shop_event;
        t[ACI_EVENT_WORLD_JUMP] = &actIntDispatcher::on_world_jump;
        t[ACI_EVENT_SHOP_BUTTONS] = &actIntDispatcher::on_shop_event;
        t[ACI_EVENT_SHOW_TEXT_PANEL_2] = &actIntDispatcher::on_show_text_panel;
        t[ACI_EVENT_HIDE_TEXT_PANEL_2] = &actIntDispatcher::on_hide_text_panel;
        t[ACI_EVENT_DEVICE_REQUEST_A] = &actIntDispatcher::on_device_request_a;
        t[ACI_EVENT_DEVICE_REQUEST_B] = &actIntDispatcher::on_device_request_b;
        t[ACI_EVENT_DIALOGUE_BLOCK_TEXT] = &actIntDispatcher::on_dialogue_event;
        t[ACI_EVENT_ML_OFF] = &actIntDispatcher::on_menu_layer_switch;
        t[ACI_EVENT_ML_ON] = &actIntDispatcher::on_menu_layer_switch;
        t[ACI_EVENT_OPEN_CHAT] = &actIntDispatcher::on_open_chat;
        t[ACI_EVENT_CLOSE_CHAT] = &actIntDispatcher::on_close_chat;
        t[ACI_EVENT_DESCRIBE_ITEM] = &actIntDispatcher::on_player_item_event;
        t[ACI_EVENT_GIVE_ITEM45] = &actIntDispatcher::on_shop_event;
        t[ACI_EVENT_SHOP_RESET] = &actIntDispatcher::on_shop_event;
        return t;
    }();
    // Codes are plain integers and may come from script data, so the range is tested on both sides
    // before the value is used as an index.
    if (ev.code < 0 || ev.code >= static_cast<int>(handlers.size()))
        return;
    if (const Handler handle = handlers[static_cast<size_t>(ev.code)])
        (this->*handle)(ev);
}

void actIntDispatcher::on_put_item(const aciEvent& ev) { put_item(ev.object); }
void actIntDispatcher::on_remove_item(const aciEvent& ev) { remove_item(ev.object); }
void actIntDispatcher::on_equip_item(const aciEvent& ev) { equip_item(ev.object); }

// If the overlay is already open, open_overlay does nothing and only the input flag is added.
void actIntDispatcher::on_open_input_overlay(const aciEvent&) {
    open_overlay();
    flags |= ACI_OVERLAY_INPUT;
}

void actIntDispatcher::on_close_input_overlay(const aciEvent&) {
    close_overlay();
    flags &= ~ACI_OVERLAY_INPUT;
}

// The order matters: open_overlay clears ACI_TEXT_PANEL when it opens the overlay, so setting the
// flag first would lose it. From then on flush_all draws and reveals the page each frame.
void actIntDispatcher::on_show_text_panel(const aciEvent&) {
    open_overlay();
    textPanel.colour = 0x200A5;
    flags |= ACI_TEXT_PANEL;
}

void actIntDispatcher::on_hide_text_panel(const aciEvent&) {
    close_overlay();
    // Page and reveal position go back to zero, so the next text starts on its first page with
    // nothing revealed yet.
    textPanel.pageIndex = 0;
    textPanel.revealed = 0;
    flags &= ~ACI_TEXT_PANEL;
}

void actIntDispatcher::on_toggle_mode(const aciEvent&) { toggle_mode(); }

void actIntDispatcher::on_set_mode(const aciEvent& ev) {
    // The mode can only be toggled, not set directly, so a toggle is made just when the wanted
    // mode differs from the current one.
    if (mode != ev.value)
        toggle_mode();
    // send_event raised this flag when the event was posted. It must be cleared even if no toggle
    // was needed, or every later mode event would be dropped.
    flags &= ~ACI_MODE_SWITCH;
}

void actIntDispatcher::on_show_menu(const aciEvent& ev) { show_menu_of_type(ev.value); }

void actIntDispatcher::on_set_layout(const aciEvent& ev) {
    // Repeating the current layout must not touch prevLayout: going from 2 to 5 stores 2 as the
    // previous one, and a second request for 5 leaves that 2 in place.
    if (ev.value != curLayout) {
        prevLayout = curLayout;
        curLayout = ev.value;
        aciSetMode(ev.value);
    }
}

void actIntDispatcher::on_toggle_overlay(const aciEvent&) {
    // Flips the flag itself, so it calls overlay_opened or overlay_closed directly; open_overlay
    // and close_overlay test the flag and would see the change as already made.
    flags ^= ACI_OVERLAY;
    if (flags & ACI_OVERLAY) {
        overlay_opened();
    } else {
        // The text panel lives on the overlay, so its flag goes down with it; its page and reveal
        // position are kept here, unlike in on_hide_text_panel.
        flags &= ~ACI_TEXT_PANEL;
        overlay_closed();
    }
}

// Decides which set redraw() paints and whether flush() does anything. No repaint is requested
// here: that takes a cleared ACI_DRAWN, as on_redraw does.
void actIntDispatcher::on_trade_on(const aciEvent&) { flags |= ACI_TRADE; }
void actIntDispatcher::on_trade_off(const aciEvent&) { flags &= ~ACI_TRADE; }

void actIntDispatcher::on_exchange_begin(const aciEvent&) {
    // The hooks in aciGame may be empty; in that case the event is taken and has no effect.
    if (aciGame.exchangeBegin)
        aciGame.exchangeBegin();
}

void actIntDispatcher::on_buy_or_sell_finish(const aciEvent&) {
    if (aciGame.buyOrSellFinish)
        aciGame.buyOrSellFinish();
}

// Only records the wish. The fade runs inside flush_all, since it must not start before the
// picture is there.
void actIntDispatcher::on_fade_in(const aciEvent&) { flags |= ACI_FADE_IN; }

void actIntDispatcher::on_reload_matrix_images(const aciEvent& ev) {
    // The comparison gives the hook's argument: 1 for the code that reloads both images, 0 for the
    // one that reloads the second alone.
    if (aciGame.reloadMatrixImages)
        aciGame.reloadMatrixImages(ev.code == ACI_EVENT_RELOAD_MATRIX_IMAGES);
}

// The next quant() or redraw() then takes its `all` path and repaints everything, background
// included where it has one.
void actIntDispatcher::on_redraw(const aciEvent&) { flags &= ~ACI_DRAWN; }

void actIntDispatcher::on_cancel_exchange(const aciEvent&) {
    if (aciGame.cancelExchange)
        aciGame.cancelExchange();
}

void actIntDispatcher::on_move_all_to_exchange(const aciEvent&) {
    // A transfer needs both a source and a target, so the event is ignored unless both matrices
    // are set.
    if (curMatrix && secondMatrix && aciGame.moveAllToExchange)
        aciGame.moveAllToExchange();
}

void actIntDispatcher::on_show_exchange_name(const aciEvent&) {
    if (secondMatrix && aciGame.showExchangeName)
        aciGame.showExchangeName();
}

// Flips between 1 and 0; aciEventsReset puts both switches back to 1.
void actIntDispatcher::on_toggle_item_pickup(const aciEvent&) { aciPickupItems = !aciPickupItems; }
void actIntDispatcher::on_toggle_weapon_pickup(const aciEvent&) { aciPickupWeapons = !aciPickupWeapons; }

// Twelve codes of the table arrive here. Only the code is forwarded; the event's value and object
// do not reach the hook.
void actIntDispatcher::on_shop_event(const aciEvent& ev) {
    if (aciGame.shopEvent)
        aciGame.shopEvent(ev.code);
}

// Four dialogue codes share this path, and here too only the code is passed on.
void actIntDispatcher::on_dialogue_event(const aciEvent& ev) {
    if (aciGame.dialogueEvent)
        aciGame.dialogueEvent(ev.code);
}

void actIntDispatcher::on_request_action(const aciEvent&) {
    // Unlike the other hooks, an empty one does not mean nothing happens: the request then goes to
    // the action dispatcher.
    if (aciGame.requestAction)
        aciGame.requestAction();
    else
        actionDispatcher.request_action();
}

void actIntDispatcher::on_player_item_event(const aciEvent& ev) {
    // Two codes lead here, so whatever is not the use event is a describe. The last argument, the
    // slot number for a use, is fixed at 0.
    if (aciGame.playerItemEvent)
        aciGame.playerItemEvent(ev.code == ACI_EVENT_USE_ITEM ? ACI_ITEM_USE : ACI_ITEM_DESCRIBE, ev.object, 0);
}

void actIntDispatcher::on_screen_key(const aciEvent& ev) {
    // The screen dispatcher may not exist at this moment; keys posted then are dropped.
    if (iscreen_dispatcher)
        iscreen_dispatcher->process_key(ev.value);
}

void actIntDispatcher::on_block_screen_keys(const aciEvent&) {
    if (iscreen_dispatcher)
        iscreen_dispatcher->block_screen_keys();
}

void actIntDispatcher::on_unblock_screen_keys(const aciEvent&) {
    if (iscreen_dispatcher)
        iscreen_dispatcher->unblock_screen_keys();
}

void actIntDispatcher::on_world_jump(const aciEvent& ev) {
    // The && chain binds tighter than the conditional, so byIndex is read only with a map present
    // and the index in range. An entry in range may still be null, which also ends the request
    // quietly.
    if (const aciWorldData* entry = worldMap && ev.value >= 0 && ev.value < ACI_WORLD_MAX
                                         ? worldMap->byIndex[ev.value] : nullptr) {
        // What is stored is the entry's world, not the index that came with the event.
        aciWorldJumpRequest = entry->world;
        worldMap->mark_redraw();
        open_overlay();
        flags |= ACI_OVERLAY_INPUT;
    }
}

// A single slot, not a queue: a second request before the first is read replaces it.
void actIntDispatcher::on_device_request_a(const aciEvent& ev) { playerDeviceRequestA = ev.value; }
void actIntDispatcher::on_device_request_b(const aciEvent& ev) { playerDeviceRequestB = ev.value; }

void actIntDispatcher::on_menu_layer_switch(const aciEvent& ev) {
    if (ev.code == ACI_EVENT_ML_ON)
        iML_On();
    else
        iML_Off();
}

// Chat runs on the overlay with input enabled. ACI_CHAT is what makes flush_all's overlay branch
// draw the window, so a chat opened without it would stay invisible.
void actIntDispatcher::on_open_chat(const aciEvent&) {
    open_overlay();
    flags |= ACI_OVERLAY_INPUT;
    ichat_open();
    flags |= ACI_CHAT;
}

// Also reached when the chat asks to be closed itself, through ichat_close_request in
// handle_events.
void actIntDispatcher::on_close_chat(const aciEvent&) {
    close_overlay();
    flags &= ~ACI_OVERLAY_INPUT;
    ichat_close();
    flags &= ~ACI_CHAT;
}

// The interface's table of event codes: what the handling pass does with each event it takes.
#include "interface/aci_dispatcher.h"

#include <array>

#include "game/net/chat_window.h"
#include "interface/aci_events.h"
#include "interface/aci_ml.h"
#include "menus/iscreen_game.h"
#include "menus/iscreen_records.h"
#include "units/action_dispatcher.h"

void actIntDispatcher::handle_event(const aciEvent& ev) {
    // Codes 0, 3 to 8, 14 to 16, 42, 47 and every code above 67 have no handler: taken and ignored.
    using Handler = void (actIntDispatcher::*)(const aciEvent& ev);
    static const std::array<Handler, 68> handlers = [] {
        std::array<Handler, 68> t{};
        t[1] = &actIntDispatcher::on_put_item;
        t[2] = &actIntDispatcher::on_remove_item;
        t[9] = &actIntDispatcher::on_equip_item;
        t[10] = &actIntDispatcher::on_open_input_overlay;
        t[11] = &actIntDispatcher::on_close_input_overlay;
        t[12] = &actIntDispatcher::on_show_text_panel;
        t[13] = &actIntDispatcher::on_hide_text_panel;
        t[17] = &actIntDispatcher::on_toggle_mode;
        t[18] = &actIntDispatcher::on_set_mode;
        t[19] = &actIntDispatcher::on_show_menu;
        t[20] = &actIntDispatcher::on_set_layout;
        t[21] = &actIntDispatcher::on_toggle_overlay;
        t[22] = &actIntDispatcher::on_trade_on;
        t[23] = &actIntDispatcher::on_trade_off;
        t[24] = &actIntDispatcher::on_exchange_begin;
        t[25] = &actIntDispatcher::on_buy_or_sell_finish;
        t[26] = &actIntDispatcher::on_fade_in;
        t[27] = &actIntDispatcher::on_reload_matrix_images;
        t[28] = &actIntDispatcher::on_reload_matrix_images;
        t[29] = &actIntDispatcher::on_redraw;
        t[30] = &actIntDispatcher::on_cancel_exchange;
        t[31] = &actIntDispatcher::on_move_all_to_exchange;
        t[32] = &actIntDispatcher::on_show_exchange_name;
        t[33] = &actIntDispatcher::on_shop_event;
        t[34] = &actIntDispatcher::on_shop_event;
        t[35] = &actIntDispatcher::on_shop_event;
        t[36] = &actIntDispatcher::on_shop_event;
        t[37] = &actIntDispatcher::on_toggle_item_pickup;
        t[38] = &actIntDispatcher::on_toggle_weapon_pickup;
        t[39] = &actIntDispatcher::on_shop_event;
        t[40] = &actIntDispatcher::on_shop_event;
        t[41] = &actIntDispatcher::on_dialogue_event;
        t[43] = &actIntDispatcher::on_dialogue_event;
        t[44] = &actIntDispatcher::on_dialogue_event;
        t[45] = &actIntDispatcher::on_request_action;
        t[46] = &actIntDispatcher::on_player_item_event;
        t[48] = &actIntDispatcher::on_shop_event;
        t[49] = &actIntDispatcher::on_screen_key;
        t[50] = &actIntDispatcher::on_block_screen_keys;
        t[51] = &actIntDispatcher::on_unblock_screen_keys;
        t[52] = &actIntDispatcher::on_shop_event;
        t[53] = &actIntDispatcher::on_shop_event;
        t[54] = &actIntDispatcher::on_world_jump;
        t[55] = &actIntDispatcher::on_shop_event;
        t[56] = &actIntDispatcher::on_show_text_panel;
        t[57] = &actIntDispatcher::on_hide_text_panel;
        t[58] = &actIntDispatcher::on_device_request_a;
        t[59] = &actIntDispatcher::on_device_request_b;
        t[60] = &actIntDispatcher::on_dialogue_event;
        t[61] = &actIntDispatcher::on_menu_layer_switch;
        t[62] = &actIntDispatcher::on_menu_layer_switch;
        t[63] = &actIntDispatcher::on_open_chat;
        t[64] = &actIntDispatcher::on_close_chat;
        t[65] = &actIntDispatcher::on_player_item_event;
        t[66] = &actIntDispatcher::on_shop_event;
        t[67] = &actIntDispatcher::on_shop_event;
        return t;
    }();
    if (ev.code < 0 || ev.code >= static_cast<int>(handlers.size()))
        return;
    if (const Handler handle = handlers[static_cast<size_t>(ev.code)])
        (this->*handle)(ev);
}

void actIntDispatcher::on_put_item(const aciEvent& ev) { put_item(ev.object); }
void actIntDispatcher::on_remove_item(const aciEvent& ev) { remove_item(ev.object); }
void actIntDispatcher::on_equip_item(const aciEvent& ev) { equip_item(ev.object); }

void actIntDispatcher::on_open_input_overlay(const aciEvent&) {
    open_overlay();
    flags |= ACI_OVERLAY_INPUT;
}

void actIntDispatcher::on_close_input_overlay(const aciEvent&) {
    close_overlay();
    flags &= ~ACI_OVERLAY_INPUT;
}

void actIntDispatcher::on_show_text_panel(const aciEvent&) {
    open_overlay();
    textPanel.colour = 0x200A5;
    flags |= ACI_TEXT_PANEL;
}

void actIntDispatcher::on_hide_text_panel(const aciEvent&) {
    close_overlay();
    textPanel.pageIndex = 0;
    textPanel.revealed = 0;
    flags &= ~ACI_TEXT_PANEL;
}

void actIntDispatcher::on_toggle_mode(const aciEvent&) { toggle_mode(); }

void actIntDispatcher::on_set_mode(const aciEvent& ev) {
    if (mode != ev.value)
        toggle_mode();
    flags &= ~ACI_MODE_SWITCH;
}

void actIntDispatcher::on_show_menu(const aciEvent& ev) { show_menu_of_type(ev.value); }

void actIntDispatcher::on_set_layout(const aciEvent& ev) {
    if (ev.value != curLayout) {
        prevLayout = curLayout;
        curLayout = ev.value;
        aciSetMode(ev.value);
    }
}

void actIntDispatcher::on_toggle_overlay(const aciEvent&) {
    flags ^= ACI_OVERLAY;
    if (flags & ACI_OVERLAY) {
        overlay_opened();
    } else {
        flags &= ~ACI_TEXT_PANEL;
        overlay_closed();
    }
}

void actIntDispatcher::on_trade_on(const aciEvent&) { flags |= ACI_TRADE; }
void actIntDispatcher::on_trade_off(const aciEvent&) { flags &= ~ACI_TRADE; }

void actIntDispatcher::on_exchange_begin(const aciEvent&) {
    if (aciGame.exchangeBegin)
        aciGame.exchangeBegin();
}

void actIntDispatcher::on_buy_or_sell_finish(const aciEvent&) {
    if (aciGame.buyOrSellFinish)
        aciGame.buyOrSellFinish();
}

void actIntDispatcher::on_fade_in(const aciEvent&) { flags |= ACI_FADE_IN; }

void actIntDispatcher::on_reload_matrix_images(const aciEvent& ev) {
    if (aciGame.reloadMatrixImages)
        aciGame.reloadMatrixImages(ev.code == 27);
}

void actIntDispatcher::on_redraw(const aciEvent&) { flags &= ~ACI_DRAWN; }

void actIntDispatcher::on_cancel_exchange(const aciEvent&) {
    if (aciGame.cancelExchange)
        aciGame.cancelExchange();
}

void actIntDispatcher::on_move_all_to_exchange(const aciEvent&) {
    if (curMatrix && secondMatrix && aciGame.moveAllToExchange)
        aciGame.moveAllToExchange();
}

void actIntDispatcher::on_show_exchange_name(const aciEvent&) {
    if (secondMatrix && aciGame.showExchangeName)
        aciGame.showExchangeName();
}

void actIntDispatcher::on_toggle_item_pickup(const aciEvent&) { aciPickupItems = !aciPickupItems; }
void actIntDispatcher::on_toggle_weapon_pickup(const aciEvent&) { aciPickupWeapons = !aciPickupWeapons; }

void actIntDispatcher::on_shop_event(const aciEvent& ev) {
    if (aciGame.shopEvent)
        aciGame.shopEvent(ev.code);
}

void actIntDispatcher::on_dialogue_event(const aciEvent& ev) {
    if (aciGame.dialogueEvent)
        aciGame.dialogueEvent(ev.code);
}

void actIntDispatcher::on_request_action(const aciEvent&) {
    if (aciGame.requestAction)
        aciGame.requestAction();
    else
        actionDispatcher.request_action();
}

void actIntDispatcher::on_player_item_event(const aciEvent& ev) {
    if (aciGame.playerItemEvent)
        aciGame.playerItemEvent(ev.code == 46 ? 4 : 14, ev.object, 0);
}

void actIntDispatcher::on_screen_key(const aciEvent& ev) {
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
    if (const aciWorldData* entry = worldMap && ev.value >= 0 && ev.value < ACI_WORLD_MAX
                                         ? worldMap->byIndex[ev.value] : nullptr) {
        aciWorldJumpRequest = entry->world;
        worldMap->mark_redraw();
        open_overlay();
        flags |= ACI_OVERLAY_INPUT;
    }
}

void actIntDispatcher::on_device_request_a(const aciEvent& ev) { playerDeviceRequestA = ev.value; }
void actIntDispatcher::on_device_request_b(const aciEvent& ev) { playerDeviceRequestB = ev.value; }

void actIntDispatcher::on_menu_layer_switch(const aciEvent& ev) {
    if (ev.code == 62)
        iML_On();
    else
        iML_Off();
}

void actIntDispatcher::on_open_chat(const aciEvent&) {
    open_overlay();
    flags |= ACI_OVERLAY_INPUT;
    ichat_open();
    flags |= ACI_CHAT;
}

void actIntDispatcher::on_close_chat(const aciEvent&) {
    close_overlay();
    flags &= ~ACI_OVERLAY_INPUT;
    ichat_close();
    flags &= ~ACI_CHAT;
}

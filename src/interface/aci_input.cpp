// The interface's mouse and keys: the driving and town input steps, what hovering shows, taking, dropping,
// swapping and throwing out items, the items that game events put into and take out of the hold, equipping,
// and the redraw near the terrain brush.
#include <cstdio>
#include <cstdlib>

#include "core/game_random.h"
#include "core/sound_effects.h"
#include "core/sound_ids.h"
#include "core/controls.h"
#include "interface/aci_button.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_events.h"
#include "interface/aci_item_info.h"
#include "interface/aci_notice.h"
#include "interface/aci_scheme.h"
#include "interface/aci_text_panel.h"
#include "interface/aci_texts.h"
#include "interface/aci_trade.h"
#include "interface/fnc_menu.h"
#include "interface/info_panel.h"
#include "interface/inv_matrix.h"
#include "interface/acs_menu.h"
#include "menus/imap.h"
#include "menus/iscreen_game.h"
#include "menus/iscreen_input.h"
#include "menus/iscreen_mouse.h"
#include "interface/iscreen_town.h"
#include "network/net_connect.h"
#include "world/items_dispatcher.h"

namespace {

// The key-binding actions the interface reacts to.
enum : int {
    ACTION_RETURN = 12, ACTION_F1 = 20, ACTION_F2 = 21, ACTION_F3 = 22, ACTION_TAB = 32, ACTION_RANKING = 34,
    ACTION_CHAT = 35,
};

// The select sounds need consecutive ids from SOUND_SELECT0 on, since a random number is added to
// the first.
void clickSound() { soundPlay(static_cast<SoundID>(SOUND_SELECT0 + static_cast<int>(gameRandom(3))), 0, 0); }
void pickSound() { soundPlay(SOUND_PICK, 0, 0); }
void dropSound() { soundPlay(SOUND_DROP, 0, 0); }

// Right and bottom edges count as inside, so a width of 10 at x = 0 accepts 0 to 10. The matrices
// use half-open bounds instead, see over_matrix.
bool insideInclusive(int mx, int my, int x, int y, int w, int h) {
    return mx >= x && mx <= x + w && my >= y && my <= y + h;
}

StuffObject* gameItemOf(const invItem* it) { return static_cast<StuffObject*>(it ? it->gameItem : nullptr); }

// Does nothing for an item without a game object, so callers needn't test for one before
// reporting.
void itemEvent(int code, invItem* it, int value) {
    if (it && it->gameItem && aciGame.playerItemEvent)
        aciGame.playerItemEvent(code, gameItemOf(it), value);
}

// The item's record in the universe takes a cell (town mode).
void recordCell(invItem* it, int column, int row) {
    // Callers pass -1, -1 for an item that has left the grid and is in the hand.
    if (aciGame.itemRecordCell && it && it->universeItem)
        aciGame.itemRecordCell(it->universeItem, column, row);
}

// An event of the buttons of a list under the mouse (inclusive rectangle) or bound to a key.
template <class Match>
void pressButtons(const aciElementList& list, Match&& match) {
    // A button that is still pressed is skipped, so a second click or key can't fire its event
    // again before it is released. There is no stop after the first match: if two buttons share a
    // key, both send their events.
    aciEachElement<aciButton>(list, [&](aciButton* b) {
        if ((b->flags & B_PRESSED) || !match(b))
            return;
        b->step();
        clickSound();
        aciSendEvent(static_cast<aciEventCode>(b->eventCode), nullptr, b->eventValue);  // the script's code
    });
}

// In town the main panel's item text ends with the item's cost line (none when the town has no trade cycle
// left).
void addCostLine(actIntDispatcher& d, const invItem& it) {
    // Has to run after show_item_info, which clears the panel and would wipe the line.
    if (!(d.flags & ACI_TOWN) || !aciGame.costLine || !d.mainInfo || aciNoticeHolds())
        return;
    char text[128] = {};
    if (aciGame.costLine(&it, text, sizeof text) && text[0]) {
        d.mainInfo->add_line(text);
        d.mainInfo->mark_redraw();
    }
}

// A town without a main info panel shows an item taken from the hold in the shop's panel (town info panel 3):
// its name, description and what it fetches, before it is sold.
void showInShopPanel(actIntDispatcher& d, invItem& it) {
    if (!(d.flags & ACI_TOWN) || d.mainInfo || !it.universeItem)
        return;
    if (InfoPanel* p = d.get_info_panel(3, 1)) {
        aciItemInfo(p, &it, ACI_INFO_ITEM, 1);
        p->mark_redraw();
    }
}

}  // namespace

// ---- matrices under the mouse ----

bool actIntDispatcher::over_matrix(const invMatrix* m) const {
    // Accepting null lets callers pass curMatrix or secondMatrix untested. In town the mouse is
    // moved into the matrices' own coordinates: with iscreen_window_x at 1000 a mouse x of 300 is
    // compared as 500. Right and bottom edges are outside, so adjoining matrices don't both claim
    // a point.
    if (!m)
        return false;
    int mx = iscreen_mouse_x;
    if (flags & ACI_TOWN)
        mx += iscreen_window_x - 800;
    return mx >= m->x && mx < m->x + m->sizeX && iscreen_mouse_y >= m->y && iscreen_mouse_y < m->y + m->sizeY;
}

// The matrix must not be null; callers test over_matrix first. With an item in hand the result is
// the cell for its anchor, not the one under the pointer: the picture is taken as centred on the
// mouse, so an anchorX of 16 in a picture 64 wide moves the point by 16 - 32 = -16. The mouse can
// thus be over the matrix while no cell is found.
bool actIntDispatcher::cell_under_mouse(const invMatrix* m, int& column, int& row) const {
    int px = iscreen_mouse_x - m->x, py = iscreen_mouse_y - m->y;
    if (flags & ACI_TOWN)
        px += iscreen_window_x - 800;
    if (itemInHand) {
        px += itemInHand->anchorX - itemInHand->picWidth / 2;
        py += itemInHand->anchorY - itemInHand->picHeight / 2;
    }
    return aciCellUnder(aciCellSize, px, py, m->msizeX, m->msizeY, column, row);
}

// Finds the prompt or, when a text is given, creates it with an empty rectangle. A null text means
// look up without creating. The text is used at creation and doesn't replace that of a prompt
// already in the list.
XGR_Prompt* actIntDispatcher::prompt(int id, const char* text) {
    XGR_PromptList* list = xgrMouse.promptList;
    if (!list)
        return nullptr;
    XGR_Prompt* p = list->find(id);
    if (!p && text) {
        p = new XGR_Prompt;
        p->init(0, 0, 0, 0, 0);
        p->id = id;
        p->set_text_copy(text);
        list->append(p);
    }
    return p;
}

void actIntDispatcher::place_prompt(int id, const char* text, int x, int y, int w, int h) {
    if (XGR_Prompt* p = prompt(id, text)) {
        p->x = x;
        p->y = y;
        p->w = w;
        p->h = h;
    }
}

// Hiding shrinks the prompt's rectangle to nothing and leaves it in the list with its text, ready
// to be placed again.
void actIntDispatcher::hide_prompt(int id) { place_prompt(id, nullptr, 0, 0, 0, 0); }

void actIntDispatcher::show_item_info(const invItem& it, bool formatted) {
    // A notice of a deal holds the panel for a while against the hover.
    if (!mainInfo || aciNoticeHolds())
        return;
    mainInfo->clear();
    mainInfo->add_line(it.name.c_str(), -1, aciSchemeByte(2));
    for (const std::string& line : it.comments)
        mainInfo->add_line(line.c_str());
    // The game's own text about the item is added on request and skipped when the callback fails
    // or writes an empty string.
    if (formatted && aciGame.itemText) {
        char text[256] = {};
        if (aciGame.itemText(&it, text, sizeof text) && text[0])
            mainInfo->add_line(text);
    }
    mainInfo->mark_redraw();
}

void actIntDispatcher::clear_info_if_text() {
    // Testing for lines first avoids a redraw at each step while the panel is already empty.
    if (mainInfo && mainInfo->lines.count && !aciNoticeHolds()) {
        mainInfo->clear();
        mainInfo->mark_redraw();
    }
}

// Pointer, flag and cursor change together here. The item must already be out of its matrix, and
// whatever was in the hand before is simply replaced, so the caller has to have placed it.
void actIntDispatcher::hold(invItem* it) {
    itemInHand = it;
    flags |= ACI_ITEM_IN_HAND;
    if (!it->picture.empty())
        iscreen_set_cursor(it->picture.data(), it->picWidth, it->picHeight);
}

// Doesn't free or place the item. A caller that still needs it keeps its own pointer, as throw_out
// does.
void actIntDispatcher::let_go() {
    itemInHand = nullptr;
    flags &= ~ACI_ITEM_IN_HAND;
    iscreen_default_cursor();
}

// ---- the driving step ----

void actIntDispatcher::hover() {
    // Hidden first at each step and placed again below if the mouse is still over an item with a
    // prompt text, so it can't linger after the mouse leaves.
    hide_prompt(1001);
    if (mode == ACI_INVENTORY_MODE) {
        // A button has two prompts, one for each of its states; the one for the other state is
        // hidden so that they don't overlap. The normal one is placed with a null text and so
        // appears just if it is already in the list.
        auto toggle = [&](int buttonId, int normal, int off, aciTextId text) {
            aciButton* b = get_button(buttonId);
            if (!b)
                return;
            if (b->flags & B_BACKWARD) {
                hide_prompt(normal);
                place_prompt(off, aciText(text), b->x, b->y, b->sizeX, b->sizeY);
            } else {
                hide_prompt(off);
                place_prompt(normal, nullptr, b->x, b->y, b->sizeX, b->sizeY);
            }
        };
        toggle(2001, 1007, 1008, ACI_TEXT_WEAPONS_OFF);
        toggle(2002, 1005, 1006, ACI_TEXT_ITEMS_OFF);
        // Marks are rebuilt below for the new position; while the mouse rests they may stay.
        if ((flags & ACI_MOUSE_MOVED) && curMatrix)
            curMatrix->unmark();
        const ibsObject* ibs = curIBS();
        const int mx = iscreen_mouse_x, my = iscreen_mouse_y;
        // CenterX, CenterY and the half sizes SideX, SideY span the panel's view of the world: a
        // centre of 400 and a half size of 200 cover 200 to 599.
        if (ibs && mx >= ibs->CenterX - ibs->SideX && mx < ibs->CenterX + ibs->SideX && my >= ibs->CenterY - ibs->SideY &&
            my < ibs->CenterY + ibs->SideY) {
            const int kind = item_kind_near_point(mx, my);
            if (kind >= 0) {
                // The notice is tested here too, because clear() below would wipe it before
                // show_item_info makes its own test.
                if (mainInfo && !aciNoticeHolds()) {
                    mainInfo->clear();
                    if (const invItem* t = get_item(kind)) {
                        show_item_info(*t, false);
                    } else {
                        char text[64];
                        std::snprintf(text, sizeof text, "Undefined item, ID = %d", kind);
                        mainInfo->add_line(text);
                        mainInfo->mark_redraw();
                    }
                }
            } else if (point_on_player(mx, my)) {
                clear_info_if_text();
                if (mainInfo && curMatrix && !curMatrix->name.empty() && !aciNoticeHolds()) {
                    mainInfo->add_line(curMatrix->name.c_str());
                    mainInfo->mark_redraw();
                }
            } else {
                clear_info_if_text();
            }
        } else if (over_matrix(curMatrix)) {
            int column = 0, row = 0;
            if (cell_under_mouse(curMatrix, column, row)) {
                if (itemInHand) {
                    mark_hold_target(curMatrix, column, row);
                } else if (invItem* it = curMatrix->cell(column, row)->item) {
                    show_item_info(*it, true);
                    if (!it->promptText.empty()) {
                        const aciRect r = curMatrix->item_rect(*it);
                        if (XGR_Prompt* p = prompt(1001, it->promptText.c_str())) {
                            // The prompt may have been created for another item, and prompt()
                            // leaves an existing text as it is, so the text is set again.
                            p->set_text_copy(it->promptText.c_str());
                            p->x = r.x, p->y = r.y, p->w = r.w, p->h = r.h;
                        }
                    }
                } else {
                    clear_info_if_text();
                }
            }
        } else if (!itemInHand) {
            clear_info_if_text();
        }
    }
    // One flagged cell is enough to have the matrix handle its changes, so the scan stops at the
    // first.
    if ((flags & ACI_MOUSE_MOVED) && curMatrix)
        for (const invCell& c : curMatrix->cells)
            if (c.flags & (AS_MARKED | AS_CHANGED)) {
                curMatrix->flags |= IM_CHANGES;
                break;
            }
}

// Shows where a click would put the item in hand, either in free cells or by swapping. The swap is
// tried for real, as in swap_item: the item below is lifted, the fit is tested, and the item goes
// back to its own cell whatever the outcome. Both the matrix and itemInHand must be set.
void actIntDispatcher::mark_hold_target(invMatrix* m, int column, int row) {
    if (m->fits(column, row, *itemInHand)) {
        m->mark(column, row, *itemInHand);
        return;
    }
    invItem* under = m->item_under(column, row, *itemInHand);
    if (!under)
        return;
    const int c = under->column, r = under->row;
    m->remove(under, 1);
    if (m->fits(column, row, *itemInHand))
        m->mark(column, row, *itemInHand);
    m->put(c, r, under, 1);
}

void actIntDispatcher::input_quant() {
    // While something else holds the keyboard and the chat is closed, the step ends with the press
    // flags and keys still pending.
    const int chatOpen = iscreen_game_calls.chatIsOpen ? iscreen_game_calls.chatIsOpen() : 0;
    if (keyboardTaken && !chatOpen)
        return;
    // The overlay takes all input: keys and clicks go to the chat if it is open, and what is left
    // is thrown away so that it doesn't reach the panel once the overlay closes.
    if (flags & ACI_OVERLAY_INPUT) {
        if (chatOpen) {
            for (int c; iscreen_key_buffer && (c = iscreen_key_buffer->pop()) != -1;)
                if (iscreen_game_calls.chatKey)
                    iscreen_game_calls.chatKey(c);
            if ((flags & (ACI_LEFT_PRESS | ACI_RIGHT_PRESS)) && iscreen_game_calls.chatMouse)
                iscreen_game_calls.chatMouse(iscreen_mouse_x, iscreen_mouse_y, 1);
        }
        flags &= ~(ACI_LEFT_PRESS | ACI_RIGHT_PRESS | ACI_MOUSE_MOVED);
        if (iscreen_key_buffer)
            iscreen_key_buffer->clear();
        return;
    }
    // Here just the mouse is blocked. Keys still reach key(), which needs them to close the
    // overlay.
    if (flags & ACI_OVERLAY)
        flags &= ~(ACI_LEFT_PRESS | ACI_RIGHT_PRESS | ACI_MOUSE_MOVED);
    // Must run before ACI_MOUSE_MOVED is cleared below, since hover uses the flag to renew the
    // marks.
    hover();
    const int mx = iscreen_mouse_x, my = iscreen_mouse_y;
    if (flags & ACI_MOUSE_MOVED) {
        flags &= ~ACI_MOUSE_MOVED;
        if (mode == ACI_INFO_MODE)
            aciEachElement<fncMenu>(fncMenus, [&](fncMenu* m) {
                // A menu with a submenu open keeps its selection while the mouse moves over it.
                // The last argument of select_at is 1 for hovering and 0 for a click.
                if ((m->flags & FM_OPEN) && !(m->flags & FM_SUBMENU_OPEN) && m->contains(mx, my))
                    m->select_at(mx, my, 1);
            });
    }
    if (flags & ACI_LEFT_PRESS) {
        flags &= ~ACI_LEFT_PRESS;
        auto under = [&](aciButton* b) { return insideInclusive(mx, my, b->x, b->y, b->sizeX, b->sizeY); };
        // An item in hand blocks these buttons and the inventory ones, so the click goes to
        // left_click alone and places, swaps or throws out the item.
        if (!itemInHand)
            pressButtons(intButtons, under);
        if (mode == ACI_INVENTORY_MODE) {
            if (!itemInHand)
                pressButtons(invButtons, under);
            left_click();
        } else if (mode == ACI_INFO_MODE) {
            pressButtons(infButtons, under);
            aciEachElement<fncMenu>(fncMenus, [&](fncMenu* m) {
                // A menu with a submenu open leaves the click to the submenu. One that carries
                // FM_OPENED_AS_SUBMENU sits out this step, so the click that opened it can't also
                // choose an entry in it; the flag is cleared at the end of the step.
                if ((m->flags & (FM_SUBMENU_OPEN | FM_OPENED_AS_SUBMENU)) || !m->contains(mx, my))
                    return;
                if (m->flags & FM_OPEN) {
                    if (m->select_at(mx, my, 0)) {
                        // The menus are rebuilt before the submenu test, so curItem is read from
                        // the rebuilt menu. Restarting the timer keeps the menu open for another
                        // activeTime.
                        rebuild_menus();
                        if (!(m->flags & FM_SUBMENU)) {
                            if (m->curItem && (m->curItem->flags & FM_ITEM_SUBMENU))
                                init_submenu(m);
                            m->curTimer = m->activeTime;
                        }
                    }
                    clickSound();
                } else if (m->type == 4) {
                    if (aciBitmapMenu* bm = get_bitmap_menu(1))
                        bm->click(mx - m->x, my - m->y);
                } else if (m->trigButtonID >= 0 || (m->flags & FM_SUBMENU)) {
                } else {
                    m->flags |= FM_OPEN | FM_REDRAW;
                    m->curTimer = m->activeTime;
                    clickSound();
                }
            });
        }
    }
    if (flags & ACI_RIGHT_PRESS) {
        flags &= ~ACI_RIGHT_PRESS;
        if (mode == ACI_INVENTORY_MODE)
            right_click();
    }
    // Keys come after the clicks, so they act on the state the clicks have left. The loop ends
    // when pop returns -1 for an empty buffer.
    for (int c; iscreen_key_buffer && (c = iscreen_key_buffer->pop()) != -1;)
        key(c);
    aciEachElement<fncMenu>(fncMenus, [](fncMenu* m) { m->flags &= ~FM_OPENED_AS_SUBMENU; });
}

void actIntDispatcher::key(int c) {
    // The key turns the page while there is one; when next_page finds none, the panel is marked as
    // done and hidden.
    if ((flags & ACI_TEXT_PANEL) && controls_has_key(ACTION_TAB, c) && !textPanel.next_page()) {
        aciTextPanelDone = 1;
        send_event(ACI_EVENT_HIDE_TEXT_PANEL_2, 0, nullptr);
    }
    // Stands before the overlay test below, because the same key has to close the overlay as well
    // as open it.
    if (controls_has_key(ACTION_F1, c))
        send_event(ACI_EVENT_TOGGLE_OVERLAY, 0, nullptr);
    if (net_game_on) {
        if (controls_has_key(ACTION_RANKING, c) && aciGame.rankingText)
            aciGame.rankingText();
        if (controls_has_key(ACTION_CHAT, c))
            send_event(ACI_EVENT_OPEN_CHAT, 0, nullptr);
    }
    // Under the overlay the return key goes back to inventory mode, if another mode is on, and
    // then closes the overlay. The return drops other keys, so they press no buttons hidden
    // beneath it.
    if (flags & ACI_OVERLAY) {
        if (controls_has_key(ACTION_RETURN, c)) {
            if (mode != ACI_INVENTORY_MODE)
                send_event(ACI_EVENT_SET_MODE, 0, nullptr);
            send_event(ACI_EVENT_TOGGLE_OVERLAY, 0, nullptr);
        }
        return;
    }
    if (mode != ACI_INVENTORY_MODE && controls_has_key(ACTION_F2, c))
        send_event(ACI_EVENT_SET_LAYOUT, 1, nullptr);
    if (mode != ACI_INVENTORY_MODE && controls_has_key(ACTION_F3, c))
        send_event(ACI_EVENT_SET_LAYOUT, 3, nullptr);
    auto bound = [&](aciButton* b) { return b->keys.contains(c) != 0; };
    pressButtons(intButtons, bound);
    if (mode == ACI_INVENTORY_MODE) {
        pressButtons(invButtons, bound);
    } else if (mode == ACI_INFO_MODE) {
        pressButtons(infButtons, bound);
        aciEachElement<fncMenu>(fncMenus, [&](fncMenu* m) {
            if (!(m->flags & FM_OPEN))
                return;
            if (m->upKey.contains(c)) {
                m->select_up();
                m->mark_redraw();
                clickSound();
            }
            // FM_OPEN is tested again in case select_up has closed the menu.
            if ((m->flags & FM_OPEN) && m->downKey.contains(c)) {
                m->select_down();
                m->mark_redraw();
                clickSound();
            }
        });
    }
}

// ---- clicks ----

void actIntDispatcher::left_click() { click(false); }
void actIntDispatcher::right_click() { click(true); }

// Serves both buttons. The hold is tried first, then in town the second matrix; out of town a
// click that finds no cell throws out the item in hand. Left takes, places or swaps; right places
// but doesn't swap, and out of town it triggers the event of the item under the mouse.
void actIntDispatcher::click(bool right) {
    const bool town = flags & ACI_TOWN;
    int column = 0, row = 0;
    if (over_matrix(curMatrix) && cell_under_mouse(curMatrix, column, row)) {
        // Cells lie row by row: column 3 of row 2 in a matrix 8 wide is 3 + 2 * 8 = 19.
        const int index = column + row * curMatrix->msizeX;
        if (!itemInHand) {
            invItem* it = curMatrix->cell(column, row)->item;
            if (!it)
                return;
            if (!right) {
                take_item(index, 0);
                pickSound();
            } else if (!town && it->eventCode) {
                send_event(it->eventCode, 0, gameItemOf(it));
                dropSound();
            }
            return;
        }
        if (curMatrix->fits(column, row, *itemInHand)) {
            // An unpaid item is paid for as it enters the hold. The callbacks are given no item,
            // so they run while it is still in hand; drop_item empties the hand. If the cash
            // doesn't suffice, the item stays there.
            if (town && (itemInHand->flags & INV_ITEM_UNPAID)) {
                if (aciGame.canPayHandItem && !aciGame.canPayHandItem())
                    return;
                if (aciGame.payForHandItem)
                    aciGame.payForHandItem();
            }
            drop_item(itemInHand, column, row, 0);
            dropSound();
        } else if (!right && swap_item(column, row, 0)) {
            pickSound();
        }
        return;
    }
    if (town) {
        // Nothing is paid for placing an item in the second matrix. A town click outside both
        // matrices leaves the item in hand.
        if (over_matrix(secondMatrix) && cell_under_mouse(secondMatrix, column, row)) {
            const int index = column + row * secondMatrix->msizeX;
            if (!itemInHand) {
                if (!right && secondMatrix->cell(column, row)->item) {
                    take_item(index, 1);
                    pickSound();
                }
            } else if (secondMatrix->fits(column, row, *itemInHand)) {
                drop_item(itemInHand, column, row, 1);
                dropSound();
            } else if (!right) {
                if (swap_item(column, row, 1))
                    pickSound();
            } else {
                dropSound();
            }
        }
        return;
    }
    if (itemInHand)
        throw_out();
}

// Needs an item in hand. The drop event and the withdrawal of its menu entries both use the item,
// so they come before free_item.
void actIntDispatcher::throw_out() {
    invItem* it = itemInHand;
    itemEvent(ACI_ITEM_DROP, it, 0);
    let_go();
    if (it->menu)
        withdraw_entries(it->menu);
    free_item(it);
}

// The index may be that of any cell the item covers, since the cell leads to the item and the item
// to its anchor. Out-of-range indexes, empty cells and a missing matrix are ignored.
void actIntDispatcher::take_item(int index, int second) {
    invMatrix* m = second ? secondMatrix : curMatrix;
    if (!m || index < 0 || index >= static_cast<int>(m->cells.size()))
        return;
    invItem* it = m->cells[static_cast<size_t>(index)].item;
    if (!it)
        return;
    const int column = it->column, row = it->row;
    m->remove(it, 0);
    // Marks the place just left, where the item would fit again, until the next mouse move renews
    // the marks.
    m->mark(column, row, *it);
    m->mark_redraw();
    hold(it);
    if (flags & ACI_TOWN) {
        recordCell(it, -1, -1);
        it->column = it->row = -1;
    } else if (it->slotType != -1) {
        itemEvent(ACI_ITEM_UNMOUNT, it, 0);
    }
    // Ending the notice first lets the item's text into the panel; show_item_info returns early
    // while a notice holds it. The cost line follows because it is added to that text.
    aciNoticeEnd();
    show_item_info(*it, !(flags & ACI_TOWN));
    addCostLine(*this, *it);
    showInShopPanel(*this, *it);
}

// Mounts a placed item by its anchor cell's slot number (event 5 when it has none).
void actIntDispatcher::mount(invMatrix* m, invItem* it) {
    if (!it->gameItem || it->slotType == -1)
        return;
    const int slot = m->slot_of(*it);
    if (slot != -1)
        itemEvent(ACI_ITEM_USE, it, slot);
    else
        itemEvent(ACI_ITEM_UNMOUNT, it, 0);
}

// Returns 0 and changes nothing when the item doesn't fit, so the caller still has it. The item
// need not come from the hand; let_go is called just for the one that does.
int actIntDispatcher::drop_item(invItem* it, int column, int row, int second) {
    invMatrix* m = second ? secondMatrix : curMatrix;
    if (!m || !it || !m->fits(column, row, *it))
        return 0;
    m->put(column, row, it, 0);
    m->unmark();
    m->flags |= IM_CHANGES;
    m->mark_redraw();
    if (itemInHand == it)
        let_go();
    flags &= ~ACI_ITEM_IN_HAND;
    if (flags & ACI_TOWN) {
        recordCell(it, column, row);
    } else {
        // Comes after put, because slot_of finds the slot from the cell the item now has.
        mount(m, it);
        if (it->menu)
            lend_entries(it->menu);
    }
    return 1;
}

// Exchanges the item in hand with the one beneath it. The lower item is lifted as a trial; if the
// other still doesn't fit or can't be paid for, it goes back to its old cell and 0 is returned
// with the hand unchanged.
int actIntDispatcher::swap_item(int column, int row, int second) {
    invMatrix* m = second ? secondMatrix : curMatrix;
    if (!m || !itemInHand)
        return 0;
    invItem* lifted = m->item_under(column, row, *itemInHand);
    if (!lifted)
        return 0;
    const int lc = lifted->column, lr = lifted->row;
    m->remove(lifted, 1);
    if (!m->fits(column, row, *itemInHand)) {
        m->put(lc, lr, lifted, 1);
        return 0;
    }
    const bool town = flags & ACI_TOWN;
    if (town && (itemInHand->flags & INV_ITEM_UNPAID)) {
        if (aciGame.canPayHandItem && !aciGame.canPayHandItem()) {
            m->put(lc, lr, lifted, 1);
            return 0;
        }
        if (aciGame.payForHandItem)
            aciGame.payForHandItem();
    }
    // Kept in a local because hold(lifted) below overwrites itemInHand.
    invItem* put = itemInHand;
    m->put(column, row, put, 0);
    m->mark_redraw();
    if (!town) {
        // The lifted item is reported as unmounted before the new one is mounted, so the game
        // hears that the slot is free before it is filled again.
        if (lifted->slotType != -1)
            itemEvent(ACI_ITEM_UNMOUNT, lifted, 0);
        mount(m, put);
    }
    m->unmark();
    m->flags |= IM_CHANGES;
    // Makes the next step act as if the mouse had moved, so the marks are renewed for the item now
    // in hand, which may have another shape.
    flags |= ACI_MOUSE_MOVED;
    if (town) {
        recordCell(put, column, row);
        recordCell(lifted, -1, -1);
        lifted->column = lifted->row = -1;
    } else {
        if (lifted->menu)
            withdraw_entries(lifted->menu);
        if (put->menu)
            lend_entries(put->menu);
    }
    hold(lifted);
    aciNoticeEnd();
    show_item_info(*lifted, !town);
    addCostLine(*this, *lifted);
    showInShopPanel(*this, *lifted);
    return 1;
}

// ---- game items in the hold ----

invItem* actIntDispatcher::item_of(const StuffObject* object) const {
    // Items without a game object hold null, so a null argument would match the first of them.
    if (!object)
        return nullptr;
    if (itemInHand && itemInHand->gameItem == object)
        return itemInHand;
    if (curMatrix)
        for (aciElement* e = curMatrix->items.head; e; e = e->next)
            if (static_cast<invItem*>(e)->gameItem == object)
                return static_cast<invItem*>(e);
    return nullptr;
}

// Builds the interface's item for a game object from the template of its code. Returns 0 for a
// null object or an unknown code; if the hold has no room, the game is also told to drop the
// object.
int actIntDispatcher::put_item(StuffObject* object) {
    if (!object)
        return 0;
    const invItem* t = get_item(object->itemCode);
    if (!t) {
        std::printf("actIntDispatcher::put_item Item data not present...  id:%d\n", object->itemCode);
        return 0;
    }
    invItem* it = t->copy();
    if (!curMatrix || !curMatrix->auto_put_item(it)) {
        // Calls the game directly: the copy isn't linked to the object yet, so itemEvent would do
        // nothing with it.
        if (aciGame.playerItemEvent)
            aciGame.playerItemEvent(ACI_ITEM_DROP, object, 0);
        free_item(it);
        std::printf("actIntDispatcher::put_item !curMatrix -> auto_put_item(p1) id:%d\n", object->itemCode);
        return 0;
    }
    it->gameItem = object;
    if (!(flags & ACI_TOWN)) {
        mount(curMatrix, it);
        if (it->menu)
            lend_entries(it->menu);
        if (mode == ACI_INVENTORY_MODE)
            curMatrix->mark_redraw();
    }
    return 1;
}

// For items without a game object. On 0 the item is neither placed nor freed and remains the
// caller's.
int actIntDispatcher::put_in_matrix(invItem* it) {
    if (!curMatrix || !it || !curMatrix->auto_put_item(it))
        return 0;
    it->gameItem = nullptr;
    if (flags & ACI_TOWN)
        recordCell(it, it->column, it->row);
    else if (it->menu)
        lend_entries(it->menu);
    if (mode == ACI_INVENTORY_MODE)
        curMatrix->mark_redraw();
    return 1;
}

// Takes out the item of an object without sending an item event back to the game. The search
// covers the hand and the current hold, so an item not in hand proves that curMatrix exists.
void actIntDispatcher::remove_item(StuffObject* object) {
    invItem* it = item_of(object);
    if (!it)
        return;
    if (it == itemInHand)
        let_go();
    else
        curMatrix->remove(it, 0);
    // The entries belong to the item's menu, so they are withdrawn while the item still exists.
    if (it->menu)
        withdraw_entries(it->menu);
    free_item(it);
    if (mode == ACI_INVENTORY_MODE && curMatrix)
        curMatrix->mark_redraw();
}

// Moves an item into cells of slot type 3. The first pass looks for a free place row by row; the
// second swaps with an item already there. If both fail, the item returns to its old cell or stays
// in the hand, and no event is sent.
void actIntDispatcher::equip_item(StuffObject* object) {
    invItem* it = item_of(object);
    if (!it || !curMatrix)
        return;
    invMatrix* m = curMatrix;
    const bool held = it == itemInHand;
    if (!held) {
        const invCell* anchor = m->cell(it->column, it->row);
        // An item anchored in slot number 3 is already in place.
        if (anchor && anchor->slotNumber == 3)
            return;
    }
    const int oc = it->column, orow = it->row;
    // Lifted before the search so that its own cells don't count as occupied.
    if (!held)
        m->remove(it, 1);
    bool moved = false;
    for (int r = 0; r < m->msizeY && !moved; ++r)
        for (int c = 0; c < m->msizeX && !moved; ++c) {
            if (m->cell(c, r)->slotType != 3 || !m->fits(c, r, *it))
                continue;
            if (held) {
                let_go();
                m->unmark();
                m->flags |= IM_CHANGES;
                if (mainInfo) {
                    mainInfo->clear();
                    mainInfo->mark_redraw();
                }
            }
            m->put(c, r, it, held ? 0 : 1);
            dropSound();
            moved = true;
        }
    for (int r = 0; r < m->msizeY && !moved; ++r)
        for (int c = 0; c < m->msizeX && !moved; ++c) {
            if (m->cell(c, r)->slotType != 3)
                continue;
            invItem* other = m->item_under(c, r, *it);
            if (!other || other == it)
                continue;
            const int ac = other->column, ar = other->row;
            m->remove(other, 1);
            // Even with the other item gone this place is too small, so that item goes back and
            // the search moves on.
            if (!m->fits(c, r, *it)) {
                m->put(ac, ar, other, 1);
                continue;
            }
            m->put(c, r, it, held ? 0 : 1);
            if (held) {
                hold(other);
                aciNoticeEnd();
                // The displaced item takes the cell this one has left; if it doesn't fit there, it
                // goes to the hand instead of being lost. When the equipped item came from the
                // hand, the displaced one replaces it there.
                show_item_info(*other, true);
            } else if (!m->put(oc, orow, other, 1)) {
                hold(other);
            }
            dropSound();
            itemEvent(ACI_ITEM_UNMOUNT, other, 0);
            moved = true;
        }
    if (!moved) {
        if (!held)
            m->put(oc, orow, it, 1);
        return;
    }
    // Sent after the other item's unmount event and after the final put, which decides the slot
    // number.
    itemEvent(ACI_ITEM_USE, it, m->slot_of(*it));
    if (mode == ACI_INVENTORY_MODE)
        m->mark_redraw();
}

void actIntDispatcher::redraw_near(int x, int y) {
    const int r = aciGame.brushRadius ? aciGame.brushRadius() : 0;
    y += 16;
    aciEachElement<InfoPanel>(townInfoPanels, [&](InfoPanel* p) {
        if (!p->id || !p->town)
            return;
        const int cx = p->x + p->sizeX / 2, cy = p->y + p->sizeY / 2;
        // A panel is redrawn when the point lies within half its size plus twice the radius of its
        // centre: with r = 10 and a panel 100 wide, up to 50 + 20 = 70 to either side. Without a
        // radius callback r is 0 and just the panel's own area counts.
        if (std::abs(x - cx) <= 2 * r + p->sizeX / 2 && std::abs(y - cy) <= 2 * r + p->sizeY / 2)
            p->mark_redraw();
    });
    if (!(flags & ACI_TRADE) && aciGame.dialogueBarNear)
        aciGame.dialogueBarNear(x, y, r);
}

// ---- the town step ----

void actIntDispatcher::escave_hover() {
    if (xgrMouse.promptList) {
        if (aciGame.putHereRect) {
            aciRect r;
            if (aciGame.putHereRect(&r.x, &r.y, &r.w, &r.h)) {
                // The two prompts share one rectangle, so the one that doesn't suit the hand is
                // hidden.
                if (itemInHand) {
                    place_prompt(1010, aciText(ACI_TEXT_PUT_THIS), r.x, r.y, r.w, r.h);
                    hide_prompt(1009);
                } else {
                    if (prompt(1009, nullptr))
                        place_prompt(1009, nullptr, r.x, r.y, r.w, r.h);
                    hide_prompt(1010);
                }
            }
        }
        hide_prompt(1002);
        // The exchange button: "Not enough cash" while the offered vehicle costs more than the cash and the
        // trade-in together.
        int bx = 0, by = 0, bw = 0, bh = 0;
        // Negative means that there is no exchange to judge, 0 that it can be afforded, and a
        // positive result that it is too dear.
        const int dear = aciExchangeTooDear();
        if (dear >= 0 && iscreen_town_object_rect("Button15", &bx, &by, &bw, &bh)) {
            if (dear) {
                place_prompt(1003, aciText(ACI_TEXT_NOT_ENOUGH_CASH), bx, by, bw, bh);
                hide_prompt(1004);
            } else {
                if (prompt(1004, nullptr))
                    place_prompt(1004, nullptr, bx, by, bw, bh);
                hide_prompt(1003);
            }
        }
    }
    if (flags & ACI_MOUSE_MOVED) {
        if (curMatrix)
            curMatrix->unmark();
        if (secondMatrix)
            secondMatrix->unmark();
    }
    // Placed over the whole hold, since an unpaid item can't go into any of its cells. Prompts use
    // screen coordinates, so the town shift added in over_matrix is subtracted: with
    // iscreen_window_x at 1000 a hold at 500 gets its prompt at 300.
    if (itemInHand && (itemInHand->flags & INV_ITEM_UNPAID) && aciGame.canPayHandItem && !aciGame.canPayHandItem() &&
        curMatrix)
        place_prompt(1002, aciText(ACI_TEXT_NOT_ENOUGH_CASH), curMatrix->x - (iscreen_window_x - 800), curMatrix->y,
                     curMatrix->sizeX, curMatrix->sizeY);
    int column = 0, row = 0;
    // Returns true for an empty cell too: the matrix has then dealt with the mouse, and the second
    // one isn't tried.
    auto over = [&](invMatrix* m) {
        if (!over_matrix(m) || !cell_under_mouse(m, column, row))
            return false;
        if (itemInHand) {
            mark_hold_target(m, column, row);
        } else if (invItem* it = m->cell(column, row)->item) {
            // An item of the hold is told by the town's template of its kind, a shop item by itself.
            const invItem* shown = it;
            if (m == curMatrix)
                for (aciElement* e = townItems.head; e; e = e->next)
                    if (static_cast<invItem*>(e)->id == it->id) {
                        shown = static_cast<invItem*>(e);
                        break;
                    }
            show_item_info(*shown, true);
            // The cost is asked for the item itself, not for the template shown, as it can depend
            // on the single item.
            addCostLine(*this, *it);
        } else {
            clear_info_if_text();
        }
        return true;
    };
    // With the mouse over neither matrix the panel is emptied, unless an item is in hand, whose
    // text then stays.
    if (!over(curMatrix) && !over(secondMatrix) && !itemInHand)
        clear_info_if_text();
    if (flags & ACI_MOUSE_MOVED)
        for (invMatrix* m : {curMatrix, secondMatrix})
            if (m)
                for (const invCell& c : m->cells)
                    if (c.flags & (AS_MARKED | AS_CHANGED)) {
                        m->flags |= IM_CHANGES;
                        break;
                    }
    // An empty panel tells the player's vehicle: its name and what it fetches in trade.
    if (mainInfo && !mainInfo->lines.count)
        aciCarHoverText(mainInfo, curMatrix);
}

void actIntDispatcher::escave_input_quant() {
    // Menus are tested in the shifted town coordinates, while the dialogue bar below gets the
    // plain screen position.
    const int mx = iscreen_mouse_x + iscreen_window_x - 800, my = iscreen_mouse_y;
    auto hoverMenus = [&] {
        aciEachElement<fncMenu>(townMenus, [&](fncMenu* m) {
            if ((m->flags & FM_OPEN) && !(m->flags & FM_DEACTIVATE) && m->contains(mx, my)) {
                m->select_at(mx, my, 1);
                // A menu of type 1 also reports the entry under the mouse, so the shop can follow
                // the selection before a click.
                if (m->type == 1 && aciGame.shopSelectCode)
                    aciGame.shopSelectCode(m->curFunction);
            }
        });
    };
    if (flags & ACI_TRADE) {
        // Runs before the moved flag is cleared, as hover does in the driving step. On the trade
        // screen clicks go to the matrices alone; the menus just follow the mouse and the dialogue
        // bar gets nothing.
        escave_hover();
        if (flags & ACI_MOUSE_MOVED) {
            flags &= ~ACI_MOUSE_MOVED;
            hoverMenus();
        }
        if (flags & ACI_LEFT_PRESS) {
            flags &= ~ACI_LEFT_PRESS;
            left_click();
        }
        if (flags & ACI_RIGHT_PRESS) {
            flags &= ~ACI_RIGHT_PRESS;
            right_click();
        }
        return;
    }
    if (flags & ACI_MOUSE_MOVED) {
        flags &= ~ACI_MOUSE_MOVED;
        hoverMenus();
        // Dragging passes the previous and the current position, so the bar can work out the
        // distance moved in this step.
        if (iscreen_left_held && aciGame.dialogueBarDrag)
            aciGame.dialogueBarDrag(iscreen_prev_mouse_x, iscreen_prev_mouse_y, iscreen_mouse_x, iscreen_mouse_y);
    }
    if (flags & ACI_LEFT_PRESS) {
        if (aciGame.dialogueBarClick)
            aciGame.dialogueBarClick(iscreen_mouse_x, iscreen_mouse_y);
        aciEachElement<fncMenu>(townMenus, [&](fncMenu* m) {
            if ((m->flags & FM_OPEN) && m->contains(mx, my)) {
                m->select_at(mx, my, 0);
                clickSound();
            }
        });
        flags &= ~ACI_LEFT_PRESS;
    }
}

// The chat window: opening and closing, the player buttons, the recipient buttons, keys, mouse and one pass.
#include "interface/chat_window.h"

#include <SDL.h>

#include <algorithm>
#include <iterator>

#include "core/net_settings.h"
#include "core/sound_effects.h"
#include "core/controls.h"
#include "media/aci_font.h"
#include "media/aci_text.h"
#include "interface/acs_menu.h"
#include "lib/dozuve/xgraph.h"
#include "lib/dozuve/xmouse.h"
#include "menus/iscreen_game.h"
#include "network/net_chat.h"
#include "network/net_connection.h"
#include "network/net_players.h"

// Runs the chat window of a network game on the globals below. ichat_open builds the buttons, the
// history and the input line; from then on each ichat_quant pass brings them up to date from the
// player and message lists through ichat_refresh and draws them, while keys and mouse act on state
// that the next pass shows. ichat_from_menus must be set before ichat_open, as it picks the
// colours, the position and the buttons. Leaving is only a request in ichat_close_request: the
// window stays until ichat_close empties it. Mute, recipient and scroll position outlive a closing
// and go back with ichat_reset.
int32_t ichat_is_open = 0;
int32_t ichat_from_menus = 0;
int32_t ichat_close_request = 0;
int32_t ichat_muted = 0;
int32_t ichat_background = 1;
int32_t ichat_recipient_mode = 0;
int32_t ichat_recipient_key = 0;
int32_t ichat_first_player = 0;
int32_t ichat_blink_count = 0;
std::vector<iChatButton> ichat_objects;
iChatHistoryScreen ichat_history;
iChatInputField ichat_input;

const char* const ichat_colour_letters[4] = {"G", "O", "B", "Y"};
// Indexed by world + 1, so that world -1 takes the dash and world 0 the F.
const char* const ichat_world_letters[11] = {"-", "F", "G", "N", "X", "K", "B", "W", "H", "T", "A"};

namespace {

// The width is the 450 of the history, a gap of 10 and the 170 of the recipient column.
constexpr int windowWidth = 630, windowHeight = 380;
// The typed line and the history's lines keep this many pixels off the left and top edges of their boxes, so that
// no letter lies on a frame (drawn over the game, the boxes may be outlines only).
constexpr int textInset = 4;
constexpr int actionChat = 35;  // the key-binding action that also closes the window

struct Colours {
    int frame, text0, text1, input, line;
    int history[4];
};
constexpr Colours menuColours = {80, 0x30002, 0x10090, 0x10090, 0x30002, {0x200D6, 0x200E6, 0x200F4, 0x20096}};
constexpr Colours gameColours = {184, 0x300E3, 0x10058, 0x10058, 0x300E3, {0x200F4, 0x20086, 0x20096, 0x200B0}};
// Looked up anew at each call, so ichat_from_menus has to keep its value while the window is open,
// or new history lines would take the other set's colours.
const Colours& windowColours() { return ichat_from_menus ? menuColours : gameColours; }

// Until the first font is there, text sizes count as 0 and nothing is written, but the window's
// state still works.
bool fontReady() { return aciFntTableC[0] != nullptr; }
int textWidth(const char* text) { return fontReady() ? aciTextWidth(text, 0, 0) : 0; }
int textHeight(const char* text) { return fontReady() ? aciTextHeight(text, 0, 0) : 0; }
void outText(int x, int y, int colour, const char* text) {
    if (fontReady())
        aciOutText(x, y, colour, text, 0, 0, 0);
}

// The longest start of `text` whose letters all fit in `room` pixels: a line wider than its box is cut at the
// last whole letter that fits.
std::string fittingPart(const std::string& text, int room) {
    if (textWidth(text.c_str()) <= room)
        return text;
    // Drops one letter at a time from the end and measures again; if not even one letter fits, the
    // result is empty.
    size_t n = text.size();
    std::string part = text;
    while (n > 0) {
        part.resize(--n);
        if (textWidth(part.c_str()) <= room)
            break;
    }
    return part;
}

const char* uiText(int n, const char* english) { return iscreen_ui_texts[n] ? iscreen_ui_texts[n] : english; }

// Drawn in front of the typed text and counted in ichat_add_char's width test, so both have to use
// this name.
const std::string& ownName() { return net_chat_own_name.empty() ? netDefaultPlayerName : net_chat_own_name; }

// Covers types 3 to 7 and 10 to 14. Mute and clear lie between the two ranges, so releasing the
// recipients leaves the mute button's state alone.
bool isRecipient(int type) { return (type >= ICHAT_ALL && type <= ICHAT_YELLOW) || (type >= ICHAT_PLAYER0 && type <= ICHAT_PLAYER4); }

// The returned reference points into ichat_objects and is good only until the vector reallocates,
// so callers use it at once.
iChatButton& addButton(int type, const char* text, int x, int y, int w, int h, int states) {
    const Colours& c = windowColours();
    iChatButton b;
    b.type = type;
    b.set(x, y, w, h, c.frame, c.frame);
    b.text = text;
    b.numStates = states;
    b.stateColours[0] = type == ICHAT_LEAVE ? 0x300E3 : c.text0;
    b.stateColours[1] = c.text1;
    ichat_objects.push_back(b);
    return ichat_objects.back();
}

// Releasing first keeps a single recipient button pressed. Mode and key are the lasting choice;
// ichat_refresh rebuilds the pressed look from them.
void pressRecipient(iChatButton* b, int mode, int key) {
    ichat_release_recipients();
    b->state = 1;
    ichat_recipient_mode = mode;
    ichat_recipient_key = key;
}

// The last character of the input text is the cursor cell, so blinking swaps it without changing
// the length.
void setCursor(char c) {
    if (!ichat_input.text.empty())
        ichat_input.text.back() = c;
}

}  // namespace

void iChatScreenObject::set(int x_, int y_, int w, int h, int fill, int outline) {
    x = x_;
    y = y_;
    width = w;
    height = h;
    fillColour = fill;
    outlineColour = outline;
}

void iChatScreenObject::draw() const {
    xgrScreen.rectangle(x, y, width, height, outlineColour, fillColour, ichat_background ? 0 : 1);
}

void iChatScreenObject::flush() const { xgrScreen.flush_rect(x, y, width, height); }

void iChatButton::draw() const {
    iChatScreenObject::draw();
    // A state outside 0 and 1 draws as state 0 instead of reading past stateColours.
    const int s = state >= 0 && state < 2 ? state : 0;
    outText(x + (width - textWidth(text.c_str())) / 2, y + (height - textHeight(text.c_str())) / 2,
            stateColours[s], text.c_str());
}

void iChatInputField::draw() const {
    iChatScreenObject::draw();
    // Name, prompt and typed text make one string. In a bar 20 high, text 12 high starts 4 down;
    // text 18 high would start 1 down and is held at 2.
    const std::string line = ownName() + text;
    // In the middle of the bar, clear of its frame.
    outText(x + textInset, y + std::max(textInset / 2, (height - textHeight(line.c_str())) / 2), textColour,
            line.c_str());
}

void iChatHistoryScreen::clear() {
    for (std::string& l : lines)
        l.clear();
}

void iChatHistoryScreen::set_line(const char* text, int line, int colourIndex) {
    if (line < 0 || line >= LINES)
        return;
    // Takes at most 99 characters; strnlen stops there even if the text runs on.
    lines[line].assign(text, strnlen(text, 99));
    colours[line] = colours_of_index(colourIndex);
}

int iChatHistoryScreen::colours_of_index(int index) const {
    return windowColours().history[index >= 0 && index < 4 ? index : 0];
}

void iChatHistoryScreen::draw() const {
    iChatScreenObject::draw();
    int ly = y + textInset;
    // An empty line draws nothing but still moves ly on. Longer text is cut to 450 - 8 = 442
    // pixels.
    for (int i = 0; i < LINES; ++i) {
        if (!lines[i].empty())
            outText(x + textInset, ly, colours[i], fittingPart(lines[i], width - 2 * textInset).c_str());
        ly += textHeight(lines[i].c_str()) + 2;
    }
}

void ichat_open() {
    ichat_objects.clear();
    // At most 16 buttons follow, so the vector does not reallocate while they are added.
    ichat_objects.reserve(20);
    const Colours& c = windowColours();
    // Centred: on an 800 x 600 screen the corner lies at 85, 110, and in the menus at 85, 80.
    const int x0 = (XGR_ScreenWidth - windowWidth) / 2;
    const int y0 = (XGR_ScreenHeight - windowHeight) / 2 - (ichat_from_menus ? 30 : 0);
    ichat_history = {};
    ichat_history.set(x0, y0 + 30, 450, 320, c.frame, c.frame);
    for (int32_t& l : ichat_history.colours)
        l = c.line;
    ichat_input = {};
    ichat_input.set(x0, y0 + 360, 450, 20, c.frame, c.frame);
    ichat_input.textColour = c.input;
    // Prompt first, cursor last: adding, erasing and sending all count on these two characters.
    ichat_input.text = ">_";
    addButton(ICHAT_MUTE, uiText(ISCR_TXT_MUTE_ALL, "MUTE ALL"), x0, y0, 143, 20, 2).state = ichat_muted;
    addButton(ICHAT_CLEAR, uiText(ISCR_TXT_CLEAR_LOG, "CLEAR LOG"), x0 + 153, y0, 143, 20, 1);
    // Each opening starts with the background on; the menus' window has no button to change that.
    ichat_background = 1;
    if (!ichat_from_menus) {
        addButton(ICHAT_BACKGROUND, uiText(ISCR_TXT_BACKGROUND, "BACKGROUND"), x0 + 459, y0, 170, 20, 2).state = 1;
        addButton(ICHAT_LEAVE, uiText(ISCR_TXT_LEAVE_CHAT, "LEAVE CHAT"), x0 + 306, y0, 143, 20, 1);
    }
    addButton(ICHAT_ALL, uiText(ISCR_TXT_ALL, "All"), x0 + 460, y0 + 30, 170, 20, 2);
    addButton(ICHAT_YELLOW, uiText(ISCR_TXT_YELLOW, "Yellow"), x0 + 460, y0 + 60, 170, 20, 2);
    addButton(ICHAT_ORANGE, uiText(ISCR_TXT_ORANGE, "Orange"), x0 + 460, y0 + 90, 170, 20, 2);
    addButton(ICHAT_BLUE, uiText(ISCR_TXT_BLUE, "Blue"), x0 + 460, y0 + 120, 170, 20, 2);
    addButton(ICHAT_GREEN, uiText(ISCR_TXT_GREEN, "Green"), x0 + 460, y0 + 150, 170, 20, 2);
    // Characters 30 and 31 serve as arrows. The button keeps its own copy of the text, so these
    // arrays may go out of scope.
    const char up[2] = {30, 0}, down[2] = {31, 0};
    addButton(ICHAT_UP, up, x0 + 502, y0 + 180, 85, 20, 2);
    // The text is a placeholder that ichat_update_players replaces. The rows lie at 210 to 330 in
    // steps of 30, between the arrows at 180 and 360.
    for (int i = 0; i < 5; ++i)
        addButton(ICHAT_PLAYER0 + i, "123456789012345 (F/B)", x0 + 460, y0 + 210 + 30 * i, 170, 20, 2);
    addButton(ICHAT_DOWN, down, x0 + 502, y0 + 360, 85, 20, 2);
    // A request left from the last time must not count for the new window.
    ichat_close_request = 0;
    ichat_is_open = 1;
    keyboardTaken = 1;
    xgrMouse.show();
    ichat_refresh();
}

// Also works on a closed window, which ichat_reset relies on. With ichat_from_menus cleared, the
// next opening has the game's look unless the flag is set again.
void ichat_close() {
    ichat_objects.clear();
    ichat_history = {};
    ichat_input = {};
    ichat_from_menus = 0;
    ichat_is_open = 0;
    keyboardTaken = 0;
}

// The pointer is good until ichat_objects changes. It is null while the window is closed, as the
// list is empty then.
iChatButton* ichat_find_button(int type) {
    for (iChatButton& b : ichat_objects)
        if (b.type == type)
            return &b;
    return nullptr;
}

// A hidden button may still hold the key of a player it showed earlier, so only shown ones count.
iChatButton* ichat_find_player_button(int client) {
    for (iChatButton& b : ichat_objects)
        if (isRecipient(b.type) && b.type >= ICHAT_PLAYER0 && !b.hidden() && b.key == client)
            return &b;
    return nullptr;
}

void ichat_release_recipients() {
    for (iChatButton& b : ichat_objects)
        if (isRecipient(b.type))
            b.state = 0;
}

void ichat_update_players() {
    if (net_player_list.empty())
        return;
    const int count = static_cast<int>(net_player_list.size());
    // Up to four entries fit the five buttons, so there is nothing to scroll and the column goes
    // back to its start.
    const bool arrows = count > 4;
    if (!arrows)
        ichat_first_player = 0;
    for (int t : {ICHAT_UP, ICHAT_DOWN})
        if (iChatButton* b = ichat_find_button(t))
            b->flags = arrows ? b->flags & ~1 : b->flags | 1;
    // All five are hidden first and the loop below shows only those it fills, so a player who left
    // does not linger.
    for (int t = ICHAT_PLAYER0; t <= ICHAT_PLAYER4; ++t)
        if (iChatButton* b = ichat_find_button(t))
            b->flags |= 1;
    auto it = net_player_list.begin();
    // The list may have shrunk since the last pass; a start past its end goes back to the first
    // entry.
    if (ichat_first_player < 0 || ichat_first_player >= count)
        ichat_first_player = 0;
    else
        std::advance(it, ichat_first_player);
    for (int t = ICHAT_PLAYER0; t <= ICHAT_PLAYER4; ++t) {
        // The own client takes no button: with clients 1 to 6, own client 2 and a start of 0, the
        // buttons show 1, 3, 4, 5 and 6.
        while (it != net_player_list.end() && it->clientId == net_client_id)
            ++it;
        if (it == net_player_list.end())
            break;
        iChatButton* b = ichat_find_button(t);
        if (!b)
            break;
        // Both values index the letter arrays, so they are clamped first. World 2 and colour 3 put
        // N/Y after the name.
        const int world = std::clamp(it->body.world(), -1, 9);
        const int colour = std::clamp(it->body.colour(), 0, 3);
        b->text = it->name + " " + ichat_world_letters[world + 1] + "/" + ichat_colour_letters[colour];
        b->flags &= ~1;
        b->key = it->clientId;
        ++it;
    }
}

void ichat_refresh() {
    ichat_update_players();
    ichat_release_recipients();
    iChatButton* pressed = nullptr;
    // Undoes the subtraction in ichat_button_action: key 3 plus ICHAT_GREEN, 4, is ICHAT_YELLOW,
    // 7.
    if (ichat_recipient_mode == 1) {
        pressed = ichat_find_button(ichat_recipient_key + ICHAT_GREEN);
    } else if (ichat_recipient_mode == 2) {
        const int client = ichat_recipient_key;
        if (client >= 1 && client <= 31 && client != net_client_id) {
            net_player_list.find_or_add(client);
            // The column stays put if the player already shows. As this runs in each pass, a
            // chosen player who was scrolled out of view is brought back.
            pressed = ichat_find_player_button(client);
            // Scroll the column until the player shows; the list bounds the search.
            const int count = static_cast<int>(net_player_list.size());
            for (int first = 0; !pressed && first < count; ++first) {
                ichat_first_player = first;
                ichat_update_players();
                pressed = ichat_find_player_button(client);
            }
        }
        if (!pressed)
            ichat_recipient_mode = ichat_recipient_key = 0;
    }
    // A separate test, not an else, because the fallback above may just have set mode 0.
    if (ichat_recipient_mode == 0)
        pressed = ichat_find_button(ICHAT_ALL);
    if (pressed)
        pressed->state = 1;
    ichat_history.clear();
    // Muting only hides the lines: the messages stay in net_chat_list and show again after
    // unmuting.
    if (!ichat_muted) {
        int line = 0;
        for (const XListElement* e = net_chat_list.first; e && line < iChatHistoryScreen::LINES; e = e->next) {
            const auto* m = static_cast<const NetChatMessage*>(e);
            ichat_history.set_line(m->text.c_str(), line++, m->colour);
        }
    }
}

void ichat_button_action(iChatButton* b) {
    if (!b)
        return;
    switch (b->type) {
    case ICHAT_UP: ichat_first_player = std::max(0, ichat_first_player - 1); break;
    case ICHAT_DOWN:
        // Stops when the last five entries show: with 8 entries the start goes no higher than 3.
        // The cast keeps the subtraction signed, so a short list gives a negative bound.
        if (ichat_first_player < static_cast<int>(net_player_list.size()) - 5)
            ++ichat_first_player;
        break;
    case ICHAT_ALL: pressRecipient(b, 0, 0); break;
    case ICHAT_GREEN:
    case ICHAT_ORANGE:
    case ICHAT_BLUE:
    case ICHAT_YELLOW: pressRecipient(b, 1, b->type - ICHAT_GREEN); break;
    case ICHAT_MUTE:
        b->state = !b->state;
        ichat_muted = b->state;
        break;
    case ICHAT_CLEAR: ichat_clear_log(); break;
    // Only a request, since ichat_close would clear the list that ichat_mouse is walking.
    case ICHAT_LEAVE: ichat_close_request = 1; break;
    case ICHAT_BACKGROUND:
        b->state = !b->state;
        ichat_background = b->state;
        break;
    default:
        if (b->type >= ICHAT_PLAYER0 && b->type <= ICHAT_PLAYER4 && !b->hidden())
            pressRecipient(b, 2, b->key);
        break;
    }
}

void ichat_mouse(int x, int y, int) {
    // An action may not add or remove buttons, so the list can be walked as it is.
    for (iChatButton& b : ichat_objects)
        if (b.contains(x, y))
            ichat_button_action(&b);
}

void ichat_add_char(int character) {
    std::string& line = ichat_input.text;
    if (line.size() >= 99 || line.empty())
        return;
    std::string wider = ownName() + line;
    // Measures the line before the new letter goes in, so typing stops once name and text reach
    // 440 of the 450 pixels.
    if (textWidth(wider.c_str()) >= ichat_input.width - 10)
        return;
    // The letter takes the cursor's place and a new cursor follows: >ab_ and c give >abc_.
    line.back() = static_cast<char>(character);
    line += '_';
}

void ichat_backspace() {
    std::string& line = ichat_input.text;
    // Erases the letter before the cursor, >ab_ to >a_; at size 2 only prompt and cursor are left.
    if (line.size() > 2)
        line.erase(line.size() - 2, 1);
}

void ichat_send() {
    std::string& line = ichat_input.text;
    // Without its cursor >hi_ is >hi, and the text after the prompt is sent. An untouched >_
    // leaves size 1 and sends nothing.
    if (!line.empty())
        line.pop_back();
    if (line.size() > 1)
        net_send_chat(&net_chat_list, line.c_str() + 1, ichat_recipient_mode, ichat_recipient_key);
    line = ">_";
}

void ichat_clear_log() { net_chat_list.clear_lines(); }

void ichat_key(int code) {
    if (code <= 0 || (code & 0x1000))  // mouse codes and key releases are not typed
        return;
    for (int slot = 0; slot < CONTROL_SLOT_COUNT; ++slot)
        if (controls_binding(actionChat, slot) == code)
            ichat_close_request = 1;
    switch (code) {
    case SDL_SCANCODE_RETURN: ichat_send(); return;
    case SDL_SCANCODE_ESCAPE: ichat_close_request = 1; return;
    case SDL_SCANCODE_BACKSPACE:
    // The cursor stays at the end, so the left key erases like backspace.
    case SDL_SCANCODE_LEFT: ichat_backspace(); return;
    default: break;
    }
    // The character the key means on the keyboard's layout; keys without a printable character type nothing.
    const SDL_Keycode key = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(code & 0x1FF));
    // SDL gives keys without a character, such as the arrows, codes with a high bit set, so they
    // drop out here.
    if (key < 32 || key > 126)
        return;
    int c = static_cast<int>(key);
    // Shift changes only a to z (97 becomes 65); with a digit it still types the digit.
    if ((SDL_GetModState() & KMOD_SHIFT) && c >= 'a' && c <= 'z')
        c -= 'a' - 'A';
    ichat_add_char(c);
}

void ichat_quant(int flush) {
    if (!ichat_is_open)
        return;
    ichat_refresh();
    for (const iChatButton& b : ichat_objects)
        if (!b.hidden())
            b.draw();
    // The cursor swaps between _ and a blank on every fifth pass.
    if (++ichat_blink_count > 4) {
        ichat_blink_count = 0;
        setCursor(!ichat_input.text.empty() && ichat_input.text.back() == '_' ? ' ' : '_');
    }
    ichat_input.draw();
    ichat_history.draw();
    if (flush) {
        for (const iChatButton& b : ichat_objects)
            if (!b.hidden())
                b.flush();
        ichat_input.flush();
        ichat_history.flush();
    }
}

void ichat_install() {
    iScreenGameCalls& g = iscreen_game_calls;
    g.chatIsOpen = [] { return static_cast<int>(ichat_is_open); };
    g.chatKey = ichat_key;
    g.chatMouse = ichat_mouse;
    g.chatQuant = ichat_quant;
    g.chatOpen = [] {
        // Has to come before ichat_open, which reads it for the layout.
        ichat_from_menus = 1;
        ichat_open();
    };
    g.chatClose = ichat_close;
    netChatBeepFunction = [] { soundPlay(SOUND_BEEP, 0, 0); };
}

void ichat_reset() {
    ichat_close();
    ichat_close_request = 0;
    ichat_muted = 0;
    ichat_background = 1;
    ichat_recipient_mode = 0;
    ichat_recipient_key = 0;
    ichat_first_player = 0;
    ichat_blink_count = 0;
}

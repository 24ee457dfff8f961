// The chat window of a network game: a 630 x 380 panel drawn over the menus or the game with the history of
// the chat lines, the input line, the mute, clear, background and leave buttons, the recipient buttons and a
// scrolling column of five player buttons.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Button kinds (0: the history and the input line).
enum iChatType : int32_t {
    ICHAT_UP = 1, ICHAT_DOWN = 2, ICHAT_ALL = 3, ICHAT_GREEN = 4, ICHAT_ORANGE = 5, ICHAT_BLUE = 6,
    ICHAT_YELLOW = 7, ICHAT_MUTE = 8, ICHAT_CLEAR = 9, ICHAT_PLAYER0 = 10, ICHAT_PLAYER4 = 14, ICHAT_LEAVE = 15,
    ICHAT_BACKGROUND = 16
};

// One part of the window: its kind, hidden flag (bit 0), rectangle and colours.
struct iChatScreenObject {
    int32_t type = 0;
    int32_t flags = 0;
    int32_t x = 0, y = 0, width = 0, height = 0;
    int32_t font = 0;
    int32_t fillColour = 0, outlineColour = 0;

    void set(int x, int y, int width, int height, int fill, int outline);
    bool hidden() const { return flags & 1; }
    bool contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    void draw() const;
    void flush() const;
};

struct iChatButton : iChatScreenObject {
    std::string text;
    int32_t numStates = 2;
    int32_t state = 0;
    int32_t key = 0;
    int32_t stateColours[2] = {};
    void draw() const;
};

struct iChatInputField : iChatScreenObject {
    int32_t textColour = 0;
    std::string text = ">_";
    void draw() const;
};

struct iChatHistoryScreen : iChatScreenObject {
    static constexpr int LINES = 20;
    std::string lines[LINES];
    int32_t colours[LINES] = {};
    void clear();
    void set_line(const char* text, int line, int colourIndex);
    // The text colour of a line of that colour index (another index counts as 0).
    int colours_of_index(int index) const;
    void draw() const;
};

// The chat state.
extern int32_t ichat_is_open;
extern int32_t ichat_from_menus;
extern int32_t ichat_close_request;
extern int32_t ichat_muted;
extern int32_t ichat_background;
extern int32_t ichat_recipient_mode;  // 0 all, 1 a team colour, 2 one player
extern int32_t ichat_recipient_key;   // the colour or the client number
extern int32_t ichat_first_player;
extern int32_t ichat_blink_count;
extern std::vector<iChatButton> ichat_objects;  // in the order of creation (drawing and mouse order)
extern iChatHistoryScreen ichat_history;
extern iChatInputField ichat_input;

// The letters of the colours 0 to 3 and of the worlds -1 to 9.
extern const char* const ichat_colour_letters[4];
extern const char* const ichat_world_letters[11];

void ichat_open();
void ichat_close();
void ichat_quant(int flush);
// A key code of the key ring (a scancode; release codes are not typed).
void ichat_key(int code);
void ichat_mouse(int x, int y, int button);
void ichat_refresh();
void ichat_update_players();
void ichat_button_action(iChatButton* button);
void ichat_release_recipients();
iChatButton* ichat_find_player_button(int client);
iChatButton* ichat_find_button(int type);
void ichat_add_char(int character);
void ichat_backspace();
void ichat_send();
void ichat_clear_log();
// Sets the game's chat calls (the menus' chat commands and keys, the received line's beep).
void ichat_install();
// Back to program start (the window closed, mode, key, first player and mute cleared).
void ichat_reset();

// Tests of the chat window: its geometry from the menus and in the game, the input line's keys, the player
// column's arrows, the recipient buttons, mute and the history.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fixtures/golden_frame.h"
#include "fixtures/memory_frame.h"
#include "fixtures/sample_areas.h"
#include "fixtures/tempdir.h"
#include "media/aci_font.h"
#include "interface/interface_test_helpers.h"
#include "fixtures/net_loopback.h"
#include "interface/chat_window.h"
#include "lib/dozuve/xgraph.h"
#include "network/net_buffers.h"
#include "network/net_chat.h"
#include "network/net_connection.h"
#include "network/net_players.h"
#include "network/network_state.h"

namespace {

using Bytes = std::vector<uint8_t>;

NetPlayer player(int client, const char* name, int colour, int world = 0) {
    NetPlayer p;
    p.clientId = client;
    p.name = name;
    p.status = 1;
    p.body[2] = static_cast<uint8_t>(colour);
    p.body[3] = static_cast<uint8_t>(world);
    return p;
}

class ChatWindowTest : public ::testing::Test {
protected:
    bool sampleFonts = false;
    // The interface's colour fonts of the sample tree (freed when the test ends).
    void loadSampleFonts() {
        fixtures::TempDir dir;
        fixtures::ScopedChdir cwd(dir.path());
        fixtures::SampleTree tree{dir.path(), {}, {}};
        fixtures::writeSampleInterfaceArea(tree);
        aciInitFontsC();
        sampleFonts = true;
    }
    void SetUp() override {
        ASSERT_TRUE(fixtures::openQuietSocket(net_socket));
        ichat_reset();
        net_chat_list.clear_lines();
        net_chat_own_name = "Me";
        XGR_ScreenWidth = 800;
        XGR_ScreenHeight = 600;
        sent.clear();
        netSendFunction = [](XSocket&, const void* d, int n) {
            sent.insert(sent.end(), static_cast<const uint8_t*>(d), static_cast<const uint8_t*>(d) + n);
            return n;
        };
    }
    void TearDown() override {
        if (sampleFonts) interface_test::deleteFonts(aciFntTableC);
        ichat_reset();
        net_chat_list.clear_lines();
        net_chat_own_name.clear();
        net_socket.close();
    }
    static void open(bool menus) {
        ichat_from_menus = menus;
        ichat_open();
    }
    static void click(int type) {
        iChatButton* b = ichat_find_button(type);
        ASSERT_NE(b, nullptr);
        ichat_mouse(b->x + 1, b->y + 1, 1);
    }
    static inline Bytes sent;
};

TEST_F(ChatWindowTest, GeometryFromTheMenusAndInTheGame) {
    struct Case {
        bool menus;
        int x0, y0;
        bool gameButtons;
    };
    for (const Case& c : {Case{true, 85, 80, false}, Case{false, 85, 110, true}}) {
        open(c.menus);
        EXPECT_EQ(ichat_is_open, 1);
        EXPECT_EQ(ichat_find_button(ICHAT_MUTE)->x, c.x0);
        EXPECT_EQ(ichat_find_button(ICHAT_MUTE)->y, c.y0);
        EXPECT_EQ(ichat_history.x, c.x0);
        EXPECT_EQ(ichat_history.y, c.y0 + 30);
        EXPECT_EQ(ichat_input.y, c.y0 + 360);
        EXPECT_EQ(ichat_find_button(ICHAT_BACKGROUND) != nullptr, c.gameButtons);
        EXPECT_EQ(ichat_find_button(ICHAT_LEAVE) != nullptr, c.gameButtons);
        EXPECT_EQ(ichat_find_button(ICHAT_GREEN)->y, c.y0 + 150);
        EXPECT_EQ(ichat_find_button(ICHAT_DOWN)->y, c.y0 + 360);
        EXPECT_EQ(ichat_history.fillColour, c.menus ? 80 : 184);
        ichat_close();
        EXPECT_EQ(ichat_is_open, 0);
    }
}

TEST_F(ChatWindowTest, ReturnAndBackspaceOnAnEmptyLine) {
    open(false);
    ichat_key(SDL_SCANCODE_RETURN);
    EXPECT_EQ(ichat_input.text, ">_");
    EXPECT_TRUE(sent.empty());
    ichat_key(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(ichat_input.text, ">_");
    ichat_add_char('a');
    EXPECT_EQ(ichat_input.text, ">a_");
    ichat_key(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(ichat_input.text, ">_");
    // Escape asks to close; release codes and mouse codes type nothing.
    ichat_key(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(ichat_close_request, 1);
    ichat_key(0x1000 | SDL_SCANCODE_A);
    ichat_key(-1);
    EXPECT_EQ(ichat_input.text, ">_");
}

TEST_F(ChatWindowTest, KeysTypeTheirCharacters) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    open(true);
    for (int code : {SDL_SCANCODE_H, SDL_SCANCODE_I, SDL_SCANCODE_SPACE, SDL_SCANCODE_1, SDL_SCANCODE_F5})
        ichat_key(code);
    EXPECT_EQ(ichat_input.text, ">hi 1_");
    ichat_key(SDL_SCANCODE_RETURN);
    EXPECT_EQ(ichat_input.text, ">_");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // size 8, 0x95, the mask of all but nobody (client 0), "hi 1".
    EXPECT_EQ(sent, (Bytes{10, 0, 0x95, 0xFF, 0xFF, 0xFF, 0xFF, 'h', 'i', ' ', '1', 0}));
}

TEST_F(ChatWindowTest, EightEntriesShowTheArrowsAndDownStopsAtTheLastStart) {
    net_client_id = 1;
    net_player_list = {player(1, "me", 0), player(2, "b", 0), player(3, "c", 1), player(4, "d", 2),
                       player(5, "e", 3), player(6, "f", 0), player(7, "g", 1), player(8, "h", 2, 3)};
    open(false);
    EXPECT_FALSE(ichat_find_button(ICHAT_UP)->hidden());
    EXPECT_FALSE(ichat_find_button(ICHAT_DOWN)->hidden());
    EXPECT_EQ(ichat_find_button(ICHAT_PLAYER0)->text, "b F/G");
    const int expected[] = {1, 2, 3, 3};
    for (int first : expected) {
        click(ICHAT_DOWN);
        ichat_refresh();
        EXPECT_EQ(ichat_first_player, first);
    }
    // First shown entry 3 ("d"): d, e, f, g, h.
    EXPECT_EQ(ichat_find_button(ICHAT_PLAYER0)->text, "d F/B");
    EXPECT_EQ(ichat_find_button(ICHAT_PLAYER4)->text, "h X/B");
    click(ICHAT_UP);
    EXPECT_EQ(ichat_first_player, 2);
}

TEST_F(ChatWindowTest, FourPlayersHideTheArrows) {
    net_client_id = 1;
    net_player_list = {player(1, "me", 0), player(2, "b", 0), player(3, "c", 1), player(4, "d", 2)};
    open(false);
    EXPECT_TRUE(ichat_find_button(ICHAT_UP)->hidden());
    EXPECT_FALSE(ichat_find_button(ICHAT_PLAYER0 + 2)->hidden());
    EXPECT_TRUE(ichat_find_button(ICHAT_PLAYER0 + 3)->hidden());
}

TEST_F(ChatWindowTest, BlueMasksThePresentBluePlayersButOneself) {
    net_client_id = 2;
    net_own_body[2] = 2;
    NetPlayer gone = player(9, "gone", 2);
    gone.status = 2;
    net_player_list = {player(1, "a", 2), player(2, "me", 2), player(3, "c", 1), player(5, "e", 2), gone};
    open(true);
    click(ICHAT_BLUE);
    EXPECT_EQ(ichat_recipient_mode, 1);
    EXPECT_EQ(ichat_recipient_key, 2);
    EXPECT_EQ(ichat_find_button(ICHAT_BLUE)->state, 1);
    EXPECT_EQ(ichat_find_button(ICHAT_ALL)->state, 0);
    ichat_add_char('x');
    ichat_send();
    // Clients 1 and 5: bits 0 and 4.
    EXPECT_EQ(sent, (Bytes{7, 0, 0x95, 0x11, 0, 0, 0, 'x', 0}));
}

TEST_F(ChatWindowTest, MuteEmptiesTheHistoryWhileLinesArrive) {
    open(true);
    net_chat_list.add_line("p", "one", 1);
    ichat_refresh();
    EXPECT_EQ(ichat_history.lines[0], "p: one");
    EXPECT_EQ(ichat_history.colours[0], 0x200E6);
    click(ICHAT_MUTE);
    EXPECT_EQ(ichat_muted, 1);
    net_chat_list.add_line("p", "two", 0);
    ichat_refresh();
    EXPECT_EQ(ichat_history.lines[0], "");
    EXPECT_EQ(net_chat_list.count, 2);
    click(ICHAT_MUTE);
    ichat_refresh();
    EXPECT_EQ(ichat_history.lines[1], "p: two");
    click(ICHAT_CLEAR);
    EXPECT_EQ(net_chat_list.count, 0);
}

TEST_F(ChatWindowTest, APassDrawsTheFilledPanelAndTheBackgroundSwitchLeavesOutlines) {
    std::vector<uint8_t> pixels(800 * 600, 0);
    fixtures::ScreenRedirect redirect(pixels.data(), 800, 600, 800);
    open(false);
    ichat_quant(0);
    // Inside the history box (85, 140, 450 x 320): filled with 184.
    EXPECT_EQ(pixels[200 * 800 + 200], 184);
    click(ICHAT_BACKGROUND);
    EXPECT_EQ(ichat_background, 0);
    std::fill(pixels.begin(), pixels.end(), 0);
    ichat_quant(0);
    EXPECT_EQ(pixels[200 * 800 + 200], 0);
    EXPECT_EQ(pixels[140 * 800 + 200], 184);  // the history's top edge
}

// The typed line and the history's lines stand inside their boxes, clear of the frames: from the menus and in the
// game, with the background filled and with outlines only (where a letter on the top edge would break the frame).
TEST_F(ChatWindowTest, TheLinesStandInsideTheirBoxes) {
    loadSampleFonts();
    std::vector<uint8_t> pixels(800 * 600, 0);
    fixtures::ScreenRedirect redirect(pixels.data(), 800, 600, 800);
    net_chat_list.add_line("Ann", "Hi there, Tilly", 1);
    net_chat_list.add_line("Bob", "jolly good", 2);
    struct Case {
        bool menus, filled;
        int frame;
    };
    for (const Case& c : {Case{true, true, 80}, Case{false, true, 184}, Case{false, false, 184}}) {
        SCOPED_TRACE(testing::Message() << (c.menus ? "menus" : "game") << (c.filled ? ", filled" : ", outlines"));
        open(c.menus);
        for (char ch : std::string("Tilly"))
            ichat_add_char(ch);
        std::fill(pixels.begin(), pixels.end(), 0);
        ichat_background = c.filled;
        ichat_quant(0);
        for (const iChatScreenObject* box : {static_cast<const iChatScreenObject*>(&ichat_input),
                                             static_cast<const iChatScreenObject*>(&ichat_history)}) {
            const int x = box->x, y = box->y, w = box->width, h = box->height;
            // The frame is whole: its top, bottom, left and right lines keep the frame's colour.
            int broken = 0;
            for (int i = 0; i < w; ++i)
                broken += (pixels[y * 800 + x + i] != c.frame) + (pixels[(y + h - 1) * 800 + x + i] != c.frame);
            for (int j = 0; j < h; ++j)
                broken += (pixels[(y + j) * 800 + x] != c.frame) + (pixels[(y + j) * 800 + x + w - 1] != c.frame);
            EXPECT_EQ(broken, 0) << "box at " << x << "," << y;
            // The letters' ink (what is neither the frame's colour nor the cleared screen) keeps two pixels off it.
            int top = 600, bottom = -1, left = 800;
            for (int j = 0; j < h; ++j)
                for (int i = 0; i < w; ++i) {
                    const uint8_t v = pixels[(y + j) * 800 + x + i];
                    if (v != c.frame && v != 0) {
                        top = std::min(top, j);
                        bottom = std::max(bottom, j);
                        left = std::min(left, i);
                    }
                }
            ASSERT_GE(bottom, 0) << "no text in the box at " << x << "," << y;
            EXPECT_GE(top, 2) << "box at " << x << "," << y;
            EXPECT_GE(left, 2) << "box at " << x << "," << y;
            EXPECT_LE(bottom, h - 3) << "box at " << x << "," << y;
        }
        // The typed line stands in the middle of its 20-pixel bar: the 8-row letters from its seventh row on.
        int firstInk = -1;
        for (int j = 0; j < ichat_input.height && firstInk < 0; ++j)
            for (int i = 1; i < ichat_input.width - 1; ++i) {
                const uint8_t v = pixels[(ichat_input.y + j) * 800 + ichat_input.x + i];
                if (j > 0 && v != c.frame && v != 0) {
                    firstInk = j;
                    break;
                }
            }
        EXPECT_EQ(firstInk, 6);
        ichat_close();
    }
}

// A line wider than the history box (a peer's line of 99 characters, the longest a line keeps) and a full typed
// line: every letter's ink stays inside its box, two pixels clear of the right frame, and nothing is drawn between
// the history and the recipient buttons beside it; the history still holds the whole line.
TEST_F(ChatWindowTest, ALongLineIsCutAtTheBoxesRightEdge) {
    loadSampleFonts();
    std::vector<uint8_t> pixels(800 * 600, 0);
    fixtures::ScreenRedirect redirect(pixels.data(), 800, 600, 800);
    const std::string wide(90, 'W');
    net_chat_list.add_line("Ann", wide.c_str(), 1);
    net_chat_list.add_line("Bob", "short", 2);
    struct Case {
        bool menus, filled;
        int frame;
    };
    for (const Case& c : {Case{true, true, 80}, Case{false, true, 184}, Case{false, false, 184}}) {
        SCOPED_TRACE(testing::Message() << (c.menus ? "menus" : "game") << (c.filled ? ", filled" : ", outlines"));
        open(c.menus);
        for (int i = 0; i < 120; ++i)
            ichat_add_char('M');
        std::fill(pixels.begin(), pixels.end(), 0);
        ichat_background = c.filled;
        ichat_quant(0);
        EXPECT_EQ(ichat_history.lines[0], "Ann: " + wide);
        for (const iChatScreenObject* box : {static_cast<const iChatScreenObject*>(&ichat_input),
                                             static_cast<const iChatScreenObject*>(&ichat_history)}) {
            const int x = box->x, y = box->y, w = box->width, h = box->height;
            int right = -1;
            for (int j = 1; j < h - 1; ++j)
                for (int i = 1; i < w - 1; ++i) {
                    const uint8_t v = pixels[(y + j) * 800 + x + i];
                    if (v != c.frame && v != 0)
                        right = std::max(right, i);
                }
            EXPECT_GE(right, w / 2) << "box at " << x << "," << y << ": the line is not shown";
            EXPECT_LE(right, w - 3) << "box at " << x << "," << y;
            // The frame's right line is whole.
            int broken = 0;
            for (int j = 0; j < h; ++j)
                broken += pixels[(y + j) * 800 + x + w - 1] != c.frame;
            EXPECT_EQ(broken, 0) << "box at " << x << "," << y;
        }
        // The gap between the history (its right frame at x0 + 449) and the recipient buttons (x0 + 460) is bare.
        int ink = 0;
        for (int j = ichat_history.y; j < ichat_history.y + ichat_history.height; ++j)
            for (int i = ichat_history.x + ichat_history.width; i < ichat_history.x + 460; ++i)
                ink += pixels[j * 800 + i] != 0;
        EXPECT_EQ(ink, 0);
        ichat_close();
    }
}

// A line whose start fills the history's room exactly (450 less 4 on each side: 442 pixels) is cut after that
// start, and a line exactly that wide is shown whole: "Ann: " (27 pixels), 51 W (8 each) and an n (7) stay, the
// W after them goes; the n's ink reaches the room's last column (4 + 441), two pixels clear of the frame.
TEST_F(ChatWindowTest, ALineThatFillsTheRoomExactlyKeepsItsLastLetter) {
    loadSampleFonts();
    std::vector<uint8_t> pixels(800 * 600, 0);
    fixtures::ScreenRedirect redirect(pixels.data(), 800, 600, 800);
    ASSERT_EQ(aciTextWidth("W", 0, 0), 8);
    ASSERT_EQ(aciTextWidth("n", 0, 0), 7);
    ASSERT_EQ(aciTextWidth("Ann: ", 0, 0), 27);
    for (const std::string& text : {std::string(51, 'W') + "nWWWW", std::string(51, 'W') + "n"}) {
        SCOPED_TRACE(text.size());
        net_chat_list.clear_lines();
        net_chat_list.add_line("Ann", text.c_str(), 1);
        std::fill(pixels.begin(), pixels.end(), 0);
        open(false);
        ichat_quant(0);
        const int x = ichat_history.x, y = ichat_history.y, w = ichat_history.width;
        int right = -1;
        for (int j = 1; j < 4 + 8; ++j)  // the first line's rows
            for (int i = 1; i < w - 1; ++i) {
                const uint8_t v = pixels[(y + j) * 800 + x + i];
                if (v != 184 && v != 0)
                    right = std::max(right, i);
            }
        EXPECT_EQ(right, 445);
        ichat_close();
    }
}

// The window in the game with the sample tree's interface fonts: four other players, two received lines and one
// of the own, "All" chosen and a line being typed.
TEST_F(ChatWindowTest, GoldenOfTheWindowInTheGame) {
    loadSampleFonts();
    std::vector<uint8_t> pixels(800 * 600, 0);
    fixtures::ScreenRedirect redirect(pixels.data(), 800, 600, 800);
    net_client_id = 1;
    net_player_list = {player(1, "Me", 0), player(2, "Ann", 1, 0), player(3, "Bob", 2, 1), player(4, "Cid", 3, 2),
                       player(5, "Dee", 0, -1)};
    net_chat_list.add_line("Ann", "hello", 1);
    net_chat_list.add_line("Bob", "see you at the gate", 2);
    net_chat_list.add_line("Me", "on my way", 0);
    open(false);
    for (char c : std::string("ok"))
        ichat_add_char(c);
    ichat_quant(0);
    fixtures::expectGoldenFrame("game", "chat_window_in_game", 800, 600, pixels);
}

// The window opened from the menus over the sample's menu palette, with a line of each of the four team colours,
// a pressed recipient button and a typed line: every letter's pixel (what is neither the panel nor the cleared
// screen) stands out from the panel by a contrast ratio of at least 4.5 (relative luminances of the 6-bit colours
// scaled to 8 bits, (lighter + 0.05) / (darker + 0.05)); the lines of all four colours are there. Over the former
// tan panel the green player's line (dark blue) measured down to 1.98, the orange player's (dark yellow) 1.29, the
// yellow player's 1.66 and the pressed button's gold 1.0.
TEST_F(ChatWindowTest, EveryLetterOfTheWindowFromTheMenusStandsOutFromItsPanelInTheSample) {
    loadSampleFonts();
    const std::vector<uint8_t> pal = fixtures::sampleMenuPalette();
    ASSERT_EQ(pal.size(), 768u);
    auto luminance = [&pal](int entry) {
        double channel[3];
        for (int k = 0; k < 3; ++k) {
            const double c = pal[static_cast<size_t>(3 * entry + k)] * 4 / 255.0;
            channel[k] = c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return 0.2126 * channel[0] + 0.7152 * channel[1] + 0.0722 * channel[2];
    };
    std::vector<uint8_t> pixels(800 * 600, 0);
    fixtures::ScreenRedirect redirect(pixels.data(), 800, 600, 800);
    net_client_id = 1;
    net_player_list = {player(1, "Me", 0), player(2, "Ann", 1), player(3, "Bob", 2), player(4, "Cid", 3)};
    net_chat_list.add_line("Me", "green here", 0);
    net_chat_list.add_line("Ann", "orange here", 1);
    net_chat_list.add_line("Bob", "blue here", 2);
    net_chat_list.add_line("Cid", "yellow here", 3);
    open(true);
    for (char c : std::string("ok"))
        ichat_add_char(c);
    ichat_quant(0);
    const int panel = 80;
    const double panelLuminance = luminance(panel);
    // The history's lines: runs of rows with ink, one under the other.
    double worst = 100;
    int worstEntry = -1, inkedLines = 0;
    bool inLine = false;
    for (int y = ichat_history.y + 1; y < ichat_history.y + ichat_history.height - 1; ++y) {
        bool ink = false;
        for (int x = ichat_history.x + 1; x < ichat_history.x + ichat_history.width - 1; ++x) {
            const uint8_t v = pixels[static_cast<size_t>(y * 800 + x)];
            ink = ink || (v != panel && v != 0);
        }
        inkedLines += ink && !inLine;
        inLine = ink;
    }
    EXPECT_EQ(inkedLines, 4);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const uint8_t v = pixels[static_cast<size_t>(y * 800 + x)];
            if (v == panel || v == 0) continue;
            const double l = luminance(v);
            const double ratio = (std::max(l, panelLuminance) + 0.05) / (std::min(l, panelLuminance) + 0.05);
            if (ratio < worst) {
                worst = ratio;
                worstEntry = v;
            }
        }
    EXPECT_GE(worst, 4.5) << "palette entry " << worstEntry;
    fixtures::Palette palette(256);
    for (int e = 0; e < 256; ++e)
        for (int k = 0; k < 3; ++k)
            palette[static_cast<size_t>(e)][static_cast<size_t>(k)] =
                static_cast<unsigned char>(pal[static_cast<size_t>(3 * e + k)] * 4);
    fixtures::expectGoldenFrame("game", "chat_window_from_the_menus", 800, 600, pixels, palette);
}

}  // namespace

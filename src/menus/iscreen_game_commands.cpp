// The game commands of the menu screens: sound and music switches and volumes, tips, key bindings, options,
// the network lobby's commands, disk space of the kept terrain changes, proxy fields, the port and own address.
#include "menus/iscreen_game_commands.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/music_tracks.h"
#include "core/sound_effects.h"
#include "core/controls.h"
#include "lib/dozuve/xmouse.h"
#include "lib/joystick/xjoystick.h"
#include "lib/socket/xsocket.h"
#include "menus/imap.h"
#include "menus/iscreen_events.h"
#include "menus/iscreen_game.h"
#include "menus/iscreen_input.h"
#include "menus/iscreen_options.h"
#include "menus/iscreen_multiplayer.h"
#include "menus/iscreen_params.h"
#include "menus/iscreen_save_slots.h"
#include "network/net_connect.h"
#include "network/net_connection.h"
#include "network/net_game_data.h"
#include "network/net_game_list.h"
#include "network/net_game_params.h"
#include "terrain/vmap.h"

// Carries out the numbered commands that the menu scripts send. iscreen_game_command reads what
// the screens left in the options and applies it to sound, music, mouse, key bindings and the
// network. Answers return as option texts or as a number in iscreen_event_line. iscreen_prepare
// puts this function and iscreen_ext_screen_hook into iscreen_calls. The save slot, server row and
// port stay here between commands, so one command can choose and a later one act.
int32_t iscreen_save_slot = 0;
int32_t iscreen_server_row = 0;
int32_t iscreen_server_port = 2197;

namespace {

// Valid slots are 0 to 8.
constexpr int saveSlotCount = 9;
constexpr int ScbJumpExtScreen = 17;  // the command "jump_ext_scr"
constexpr int defaultPort = 2197;

// The proxy elements' terrain numbers, remembered at the first call of command 41.
bool proxyRemembered = false;
// Entry i belongs to the element of option proxyOptions[i], so both arrays must keep the same
// order. An entry whose element is not found stays 0.
int proxyTerrain[4] = {};
const int proxyOptions[4] = {36, 34, 37, 35};

// Falls back to English while iscreen_ui_texts is empty. The fallback knows just three texts, and
// a number other than the first two gives the clean-up text.
const char* uiText(int n) {
    static const char* const english[] = {"MB", "DISK SPACE IN USE:", "CLEAN UP!"};
    if (iscreen_ui_texts[n])
        return iscreen_ui_texts[n];
    return n == ISCR_TXT_MB ? english[0] : n == ISCR_TXT_DISK_SPACE ? english[1] : english[2];
}

// A volume from a scroller's value and maximum, 0 to 256; a maximum of 0 (or below) gives volume 0, a value
// outside 0 .. maximum the nearer end.
int volumeOf(int value, int maximum) {
    if (maximum <= 0)
        return 0;
    // 64 bits keep the product from overflowing with large scroller values. The division rounds
    // down: 50 of 200 gives 64, 1 of 3 gives 85, and the full value gives 256.
    const int64_t v = static_cast<int64_t>(std::clamp(value, 0, maximum)) * 256 / maximum;
    return static_cast<int>(v);
}

iScrObject* cleanUpObject() {
    iScrListItem* p = iscreen_find_object("Graphics screen", "CleanUpObj");
    // Only an object (not an element) of that name can be locked.
    if (!p || !iscreen_dispatcher)
        return nullptr;
    iScrObject* found = nullptr;
    // The search above may return an element, whose flags must not be changed as an object's.
    // Comparing addresses with the screens' objects settles that and gives the pointer its proper
    // type; without a match the result is null.
    iscreen_each<iScrScreen>(*iscreen_dispatcher, [&](iScrScreen* s) {
        iscreen_each<iScrObject>(s->objects, [&](iScrObject* o) {
            if (o == p)
                found = o;
        });
    });
    return found;
}

// Brings the texts, the clean-up button's lock and keepTerrainChanges in line with the keep
// option. A missing button is passed over and the rest still happens.
void diskSpace() {
    iScrObject* cleanUp = cleanUpObject();
    if (iscreen_option_value(OPTION_KEEP_TRIG)) {
        char text[64];
        // Gives, for example, "DISK SPACE IN USE: 12 MB"; a longer text is cut to fit the buffer.
        std::snprintf(text, sizeof text, "%s %d %s", uiText(ISCR_TXT_DISK_SPACE), vmtTotalSizeMB(),
                      uiText(ISCR_TXT_MB));
        iscreen_option_set_text(OPTION_IN_USE_STR, text);
        iscreen_option_set_text(OPTION_CLEAN_UP_STR, uiText(ISCR_TXT_CLEAN_UP));
        if (cleanUp)
            cleanUp->flags &= ~ISCR_OBJ_LOCKED;
        keepTerrainChanges = 1;
    } else {
        iscreen_option_set_text(OPTION_IN_USE_STR, "");
        iscreen_option_set_text(OPTION_CLEAN_UP_STR, "");
        if (cleanUp)
            cleanUp->flags |= ISCR_OBJ_LOCKED;
        keepTerrainChanges = 0;
    }
}

// Gives the text element behind an option. The target is cast only for the two string kinds with
// part 0; other options and a missing table give null, which callers must expect.
iScrElement* optionElement(int n) {
    if (!iscreen_option_table || !iscreen_option_table[n] || iscreen_option_table[n]->part != 0)
        return nullptr;
    const int kind = iscreen_option_table[n]->kind;
    if (kind != ISCR_OPT_STRING && kind != ISCR_OPT_S_STRING)
        return nullptr;
    return static_cast<iScrElement*>(iscreen_option_table[n]->target);
}

void proxyFields() {
    // The numbers must be saved before the loop below first writes -1 over them; read again later,
    // they would be lost and the fields could not come back.
    if (!proxyRemembered) {
        for (int i = 0; i < 4; ++i)
            if (iScrElement* e = optionElement(proxyOptions[i]))
                proxyTerrain[i] = e->terrainNum;
        proxyRemembered = true;
    }
    const bool on = iscreen_option_value(OPTION_PROXY_TRIG) != 0;
    for (int i = 0; i < 4; ++i) {
        iScrElement* e = optionElement(proxyOptions[i]);
        if (!e)
            continue;
        // The remembered number brings the field back, and -1 stands in its place while the proxy
        // is off.
        e->terrainNum = on ? proxyTerrain[i] : -1;
        if (!e->owner)
            continue;
        // Both cases ask for a new layout and redraw, because the terrain number has changed; only
        // the lock differs.
        if (on)
            e->owner->flags = (e->owner->flags & ~ISCR_OBJ_LOCKED) | ISCR_OBJ_RELAYOUT | ISCR_OBJ_REDRAW_NEXT;
        else
            e->owner->flags |= ISCR_OBJ_LOCKED | ISCR_OBJ_RELAYOUT | ISCR_OBJ_REDRAW_NEXT;
    }
}

// The machine's own address in dotted decimal notation, most significant byte first.
void ownAddress() {
    // The address is stored in network byte order, so it is read as a big-endian number: a top
    // byte of 0x7F prints first, as 127. The longest result has 15 characters and fits the buffer.
    const uint32_t host = SDLNet_Read32(&XSocketOwnAddress.host);
    char text[20];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", (host >> 24) & 255, (host >> 16) & 255, (host >> 8) & 255,
                  host & 255);
    iscreen_option_set_text(OPTION_IP_ADDR, text);
}

void portFromText() {
    const char* text = iscreen_option_text(OPTION_PORT_STR);
    if (!text)
        return;
    // Reads the leading digits: "8080x" gives 8080, while an empty text or one without a number
    // gives 0 and is refused below.
    const long port = std::strtol(text, nullptr, 10);
    // A port outside 1 .. 65535 is refused: the old one stays.
    if (port >= 1 && port <= 65535)
        iscreen_server_port = static_cast<int32_t>(port);
}

void soundSwitch() {
    // The option counts as an off switch: nonzero silences the effects, and 0 sets them going.
    // ISCR_GAME_EFFECTS_VOLUME checks the same option along with soundAvailable and soundMuted.
    if (iscreen_option_value(OPTION_SOUND_TRIG)) {
        soundOff();
        return;
    }
    soundAvailable = 1;
    soundOn(0);
    soundMuted = 0;
}

void musicSwitch() {
    // As with the sound, nonzero means off. The status is checked both ways, so repeating the
    // command neither stops music that is not in status 2 nor restarts music that is.
    if (iscreen_option_value(OPTION_MUSIC_TRIG)) {
        if (musicStatus() == 2)
            musicStop();
        musicOn = 0;
    } else {
        musicOn = 1;
        if (musicStatus() != 2)
            musicRestart();
    }
}

void openIngameMenu() {
    const iScreenGameCalls& g = iscreen_game_calls;
    // Refused outside a town, when the menu is already open and in a network game; below, also
    // while an item is in hand.
    if (!iscreen_in_town || iscreen_ingame_menu || net_game_on)
        return;
    if (g.itemInHand && g.itemInHand())
        return;
    // Only the request is made here; iscreen_quant runs the menu itself from its next step on.
    iscreen_ingame_menu = 1;
    if (g.setAcsEntryScreen)
        g.setAcsEntryScreen(g.saveScreen ? g.saveScreen() : 0);
}

// The game's name (option 10) and parameters from the server (code 15).
// Without a connection nothing is asked: the failure's line at once.
void readGameData() {
    // A missing option text becomes an empty name, since a string cannot be built from null.
    std::string name = iscreen_option_text(OPTION_SERVER_NAME) ? iscreen_option_text(OPTION_SERVER_NAME) : "";
    unsigned extra = 0;
    if (net_game_on && net_get_game_data(name, &net_game_params, &extra)) {
        iscreen_option_set_text(OPTION_SERVER_NAME, name.c_str());
        iscreen_option_refresh(OPTION_SERVER_NAME);
        iscreen_show_game_params();
        iscreen_show_game_name();
        iscreen_event_line = 3;
    } else {
        iscreen_show_game_name();
        iscreen_event_line = 4;
    }
}

// The screen's parameters to the server (code 23); when it holds others, they are shown.
void sendGameData() {
    iscreen_read_game_params();
    std::string name = iscreen_option_text(OPTION_SERVER_NAME) ? iscreen_option_text(OPTION_SERVER_NAME) : "";
    unsigned extra = 0;
    const int kept = net_game_on ? net_set_game_data(name, &net_game_params, &extra) : 0;
    iscreen_option_set_text(OPTION_SERVER_NAME, name.c_str());
    iscreen_option_refresh(OPTION_SERVER_NAME);
    iscreen_show_game_name();
    if (kept) {
        // The lines are the other way round from readGameData: here 4 means the server kept the
        // parameters, and 3 that they are shown again.
        iscreen_event_line = 4;
    } else {
        iscreen_show_game_params();
        iscreen_event_line = 3;
    }
}

// A server on the own machine (code 37).
void localServer() {
    // The query deletes the list first: the head never stays on a deleted entry.
    const int found = net_find_local_server(iscreen_server_port);
    iscreen_server_head = net_game_list.firstEntry();
    if (found) {
        iscreen_event_line = 2;
        iscreen_server_row = 0;
    } else {
        iscreen_event_line = 1;
    }
}

}  // namespace

// Commands with no use for value ignore it. Results do not come back as a return value but through
// iscreen_event_line, the options or the shared variables. iscreen_finit also calls this directly
// to apply the music volume at the end of a stay.
void iscreen_game_command(int code, int value) {
    const iScreenGameCalls& g = iscreen_game_calls;
    switch (code) {
    case ISCR_GAME_SOUND_SWITCH: soundSwitch(); break;
    case ISCR_GAME_EFFECTS_VOLUME:
        if (!soundMuted && soundAvailable && iscreen_option_value(OPTION_SOUND_TRIG) == 0)
            soundSetVolume(
                volumeOf(iscreen_option_value(OPTION_SND_VOLUME), iscreen_option_value(OPTION_SND_VOLUME_MAX)));
        break;
    case ISCR_GAME_MUSIC_SWITCH:
        musicSwitch();
        // Read back from the music code after the change, so the mark holds the volume in force
        // and not the one asked for.
        musicStartMark = musicGetVolume();
        break;
    case ISCR_GAME_MUSIC_VOLUME:
        musicSetVolume(volumeOf(iscreen_option_value(OPTION_MUS_VOLUME), iscreen_option_value(OPTION_MUS_VOLUME_MAX)));
        musicStartMark = musicGetVolume();
        break;
    case ISCR_GAME_TIPS:
        // Nonzero turns the mouse prompts off, as with the sound and music switches.
        if (iscreen_option_value(OPTION_TUTORIAL_TRIG))
            xgrMouse.flags |= XGR_MOUSE_PROMPT_OFF;
        else
            xgrMouse.flags &= ~XGR_MOUSE_PROMPT_OFF;
        break;
    case ISCR_GAME_FILL_SAVE_SLOTS: iscreen_fill_save_slots(); break;
    case ISCR_GAME_SELECT_SAVE_SLOT:
        // A number outside the slots leaves the former choice in place.
        if (value >= 0 && value < saveSlotCount)
            iscreen_save_slot = value;
        break;
    case ISCR_GAME_LINE_ONE: iscreen_event_line = 1; break;
    case ISCR_GAME_SHOW_LAN_LIST: iscreen_show_first_servers(0); break;
    case ISCR_GAME_SEARCH_LAN: iscreen_search_servers(0); break;
    case ISCR_GAME_LAN_PREVIOUS_PAGE: iscreen_servers_prev_page(0); break;
    case ISCR_GAME_LAN_NEXT_PAGE: iscreen_servers_next_page(0); break;
    case ISCR_GAME_SELECT_SERVER: iscreen_server_row = value; break;
    case ISCR_GAME_CONNECT: iscreen_connect_server(); break;
    case ISCR_GAME_READ_GAME_PARAMETERS: readGameData(); break;
    case ISCR_GAME_OPEN_INGAME_MENU: openIngameMenu(); break;
    // Two numbers are packed in value, the first in the low byte and the second in the next:
    // 0x0203 calls iscreen_bind_key(3, 2). ISCR_GAME_CLEAR_KEY unpacks the same way.
    case ISCR_GAME_BIND_KEY: iscreen_bind_key(value & 0xFF, (value >> 8) & 0xFF); break;
    case ISCR_GAME_RESET_KEY_BINDINGS: iscreen_reset_keys(); break;
    case ISCR_GAME_REFRESH_OPTION:
        if (value >= 0 && value < iscreenOptionCount)
            iscreen_option_refresh(value);
        break;
    case ISCR_GAME_SELECT_GAME_TYPE:
        if (value >= 0 && value < iscreenGameTypes) {
            iscreen_game_type = value;
            iscreen_show_game_name();
        }
        break;
    case ISCR_GAME_SEND_GAME_PARAMETERS: sendGameData(); break;
    case ISCR_GAME_GAME_TYPE_AS_LINE: iscreen_event_line = iscreen_game_type + 1; break;
    case ISCR_GAME_OPEN_CHAT:
        // An empty chatIsOpen counts as closed, so the chat can still be opened.
        if (!(g.chatIsOpen && g.chatIsOpen()) && g.chatOpen)
            g.chatOpen();
        break;
    case ISCR_GAME_CLOSE_CHAT:
        if (g.chatIsOpen && g.chatIsOpen()) {
            if (g.chatClose)
                g.chatClose();
            if (imapMap)
                imap_show_window(iscreen_window_x, 0, 800, 600);
        }
        break;
    case ISCR_GAME_LOCK_PARAMETERS: iscreen_lock_game_params(); break;
    case ISCR_GAME_UNLOCK_PARAMETERS: iscreen_unlock_game_params(); break;
    case ISCR_GAME_SHOW_INTERNET_LIST: iscreen_show_first_servers(1); break;
    case ISCR_GAME_SEARCH_INTERNET: iscreen_search_servers(1); break;
    case ISCR_GAME_INTERNET_PREVIOUS_PAGE: iscreen_servers_prev_page(1); break;
    case ISCR_GAME_INTERNET_NEXT_PAGE: iscreen_servers_next_page(1); break;
    case ISCR_GAME_DISCONNECT:
        if (net_socket.tcpSocket)
            net_close();
        // Cleared even when there was no socket to close, so the menus leave the network state
        // either way.
        net_game_on = 0;
        break;
    case ISCR_GAME_DISK_SPACE: diskSpace(); break;
    case ISCR_GAME_CLEAN_UP:
        vmtDeleteAll();
        // Writes the size text anew, as it still shows the amount from before the deletion.
        diskSpace();
        break;
    case ISCR_GAME_PLAYER_RESULTS: iscreen_show_player_results(value); break;
    case ISCR_GAME_LOCAL_SERVER: localServer(); break;
    case ISCR_GAME_JOYSTICK_SETTINGS:
        joystickType = iscreen_option_value(OPTION_JOY_TYPE);
        JoystickDirectionButton = controls_binding(ACTION_JOYSTICK_DIRECTION, 0);
        break;
    case ISCR_GAME_JOYSTICK_OPTION: iscreen_joystick_option_lock(JoystickActive); break;
    case ISCR_GAME_CLEAR_KEY: iscreen_clear_key(value & 0xFF, (value >> 8) & 0xFF); break;
    case ISCR_GAME_PROXY_FIELDS: proxyFields(); break;
    case ISCR_GAME_HALL_OF_FAME: iscreen_show_hall_of_fame(value); break;
    case ISCR_GAME_PORT_FROM_TEXT: portFromText(); break;
    case ISCR_GAME_DEFAULT_PORT:
        // Text and number are set together; this text must match defaultPort, because
        // ISCR_GAME_PORT_FROM_TEXT reads the port back from it.
        iscreen_option_set_text(OPTION_PORT_STR, "2197");
        iscreen_server_port = defaultPort;
        break;
    case ISCR_GAME_RESULTS_TABLE: iscreen_show_results(); break;
    case ISCR_GAME_RESULTS_LINE: iscreen_event_line = iscreen_results_shown ? 1 : 3; break;
    case ISCR_GAME_OWN_ADDRESS:
        // ownAddress only formats what XSocketOwnAddress holds, so the socket layer is started
        // first. iscreen_show_own_address formats it without this step.
        XSocketInit(1);
        ownAddress();
        break;
    default: break;  // 0, 20, 21 and unknown codes
    }
}

void iscreen_show_own_address() { ownAddress(); }

// Builds the two extra screens on demand. It runs at a command's first step, so the screen is
// there before "jump_ext_scr" goes on to look for it. Other commands and other screen names pass
// straight through.
void iscreen_ext_screen_hook() {
    iScreenDispatcher* d = iscreen_dispatcher;
    const iScrCommand* c = iscreen_current_command;
    if (!d || !c || iscreen_command_code != static_cast<int>(ScbJumpExtScreen))
        return;
    const bool copy = c->stringParam == "ExtScreen00", coded = c->stringParam == "ExtScreen01";
    // A screen made by an earlier jump is found here and used again, not built twice.
    if ((!copy && !coded) || d->find_ext_screen(c->stringParam.c_str()))
        return;
    iScrScreen* s = nullptr;
    if (copy) {
        const iScrScreen* templ = nullptr;
        iscreen_each<iScrScreen>(*d, [&](iScrScreen* t) {
            // The first screen with this name is the template; later ones are passed over.
            if (!templ && t->name == "Test template")
                templ = t;
        });
        s = iscreen_create_screen("ExtScreen00", templ);
    } else {
        s = iscreen_build_test_screen();
    }
    // Links the screen before it is added, so the dispatcher's extra screens do not receive one
    // whose linking failed.
    xtAbortOnFailure(s->link());
    d->add_ext_screen(s);
}

void iscreen_game_commands_reset() {
    iscreen_save_slot = 0;
    iscreen_server_row = 0;
    iscreen_server_port = defaultPort;
    // The next ISCR_GAME_PROXY_FIELDS then remembers the terrain numbers afresh, so the elements
    // should hold their own numbers by then and not -1.
    proxyRemembered = false;
    for (int& t : proxyTerrain)
        t = 0;
}

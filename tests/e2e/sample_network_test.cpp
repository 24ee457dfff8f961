// A network game on the sample resource tree, in each edition (the checks read the edition's own texts): the
// project's server runs in this process on a free loopback port,
// two clients (the whole program, headless, each on a clock of its own) run in child processes on sample trees of
// their own and are driven from the main menu by keys and clicks. Client 1 creates a game through the host search
// ("New Game on localhost"), client 2 joins that game from the list, both reach the first world. From then on the
// test drives both clients' game frames in lockstep: after each frame a client reports how many bytes it has sent
// and waits; the test serves the server until it has read them all, then lets both clients on with the count of
// bytes the server has sent to each, which each client waits to hold before its next frame. So every event one
// client sends in a frame is there for the other's next frame, however loaded the machine is. In the world each
// client sees the other's vehicle appear and move (both drive on by the forward key from the town's spawn point where
// they arrive, clear of its gates); client 1
// throws the gun every new game's car carries out of its hold by the mouse (the mode button shows the hold, a click
// takes the gun into the hand, a click on the view throws it toward that point: a point of the way both cars came
// from the gate, halfway between them), which lies on client 2's map, and client 2 picks it up by driving over it
// with the keys: it leaves client 1's map for the cargo of client 2's vehicle there. Client 2 throws its own
// gun out of its hold the same way. Client 1 opens the chat (F12), types
// "hello" and sends it to all; client 2's history shows it, its beep sounded once and its statistics say
// "Connection ok"; each client knows the other by the name its log-in gave (client 2 types one of its own into
// the name option, client 1 keeps the edition's default). The server then drops both connections: each client
// notices it in play, restores its connection and plays on, while the server answers slowly (its clock moves 150
// ms a frame) and client 2's statistics show the average lag of events move. Client 1 leaves, client 2 shows the
// departure message, sees it gone, keeps the item it picked up, leaves as well, and its
// main menu opens the network results once. Leaving is
// what the in-game menu's quit does in a network game (the script sets it: the interface does not offer that menu
// yet). The clients tell each other how far they are through marker files, which a client reads only when the
// test lets it on, from the list the test makes before it does (so a marker written in a frame is seen in the next
// one on both sides). In the lockstep both
// clients' network clocks are the server's, which the test moves by one frame at a time. What the clients did in
// the menus still varies with how soon the server answered there: the times their vehicles' first events carry
// come from those menus, so how a copy moves at first (and the frame the pick-up completes) may differ between
// runs; the steps and everything the test checks do not.
// The vehicles start at a town's gate and may pass through the town: the script waits while the town's screens run.
#include <gtest/gtest.h>

#include <SDL.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/child.h"
#include "fixtures/key_press.h"
#include "fixtures/pointer_steps.h"
#include "fixtures/road_planner.h"
#include "fixtures/sample_game_run.h"
#include "fixtures/sample_game_steps.h"
#include "fixtures/sample_menu_script.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "core/current_world.h"
#include "core/edition.h"
#include "core/world_open.h"
#include "game/flow/game_rto.h"
#include "interface/chat_window.h"
#include "game/view/game_view.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_operations.h"
#include "interface/acs_menu.h"
#include "core/view_state.h"
#include "interface/aci_button.h"
#include "interface/aci_scheme.h"
#include "interface/inv_matrix.h"
#include "lib/dozuve/xmouse.h"
#include "media/aci_picture.h"
#include "terrain/map_geometry.h"
#include "lib/dozuve/xgraph.h"
#include "lib/zurur/xbuffer.h"
#include "lib/zurur/xevent.h"
#include "lib/zurur/xgame.h"
#include "lib/zurur/xrto.h"
#include "menus/imap.h"
#include "menus/iscreen_game.h"
#include "menus/iscreen_game_commands.h"
#include "menus/iscreen_multiplayer.h"
#include "menus/iscreen_options.h"
#include "menus/iscreen_params.h"
#include "network/net_chat.h"
#include "network/net_clock.h"
#include "network/net_connect.h"
#include "network/net_connection.h"
#include "network/net_players.h"
#include "network/net_statistics.h"
#include "network/net_time_sync.h"
#include "peer_server/peer_server.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "terrain/terrain_sampling.h"
#include "units/unit_doors.h"
#include "units/unit_items.h"
#include "universe/ekt_actors.h"
#include "universe/ekt_items.h"
#include "universe/universe_state.h"
#include "units/unit_net.h"
#include "world/items_dispatcher.h"
#include "world/items_net.h"

namespace fs = std::filesystem;

namespace {

// The client's clock: time passes only when the program waits for its next frame, so every run is the same.
int fakeNow = 1000;
int fakeTicks() { return fakeNow; }
void fakeDelay(int ms) { fakeNow += ms > 0 ? ms : 1; }
// The network's clock: the frame clock, plus a millisecond for every 64 readings. The network code waits by
// reading its clock (a reply, or the fixed pauses of closing the connection) while the frame clock stands still;
// so its pauses pass after a fixed number of readings, and a reply that never comes ends the client after some
// six million (the reply's time limit), never in a normal run.
// In the game's lockstep both clients' network clocks are the test's (the server's) clock, so the times the
// events of the lockstep carry, and what each client makes of the other's, do not depend on the machine.
int netReadings = 0;
bool netClockShared = false;
int sharedMs = 0;
int fakeNetClock() {
    ++netReadings;
    return (netClockShared ? sharedMs : fakeNow) + netReadings / 64;
}

// The edition's texts the run meets: the player name the log-in option holds by default (client 1 keeps it),
// the name client 2 types into that option, the line a server gives a new game, the name a game gets by default,
// and the two parts of a departure's prompt.
std::string defaultPlayerName() { return gameEdition.russian ? "\x92\xae\xa2\xe0\xa5\xab" : "Tovrel"; }
constexpr const char* SecondPlayerName = "vela";  // typed by the keys: the menus' fields take lower case
std::string newGameRow() {
    return std::string(gameEdition.russian ? "\x8D\xAE\xA2\xA0\xEF \xA8\xA3\xE0\xA0 \xAD\xA0 " : "New Game on ") +
           "localhost";
}
std::string unnamedGame() { return gameEdition.russian ? "\x8d\x85\x92" : "NONE"; }
std::string departureText(const std::string& name) {
    return gameEdition.russian ? name + " \xAF\xAE\xAA\xA8\xAD\xE3\xAB|\x96\xA5\xAF\xEC \x8C\xA8\xE0\xAE\xA2..."
                               : name + " has departed from the|Reziv id Odadid.";
}

// What a client is told at its start: its number (1 creates the game, 2 joins it), the server's port and the
// folder of the marker files.
int clientNumber = 0;
int startWorld = 0;  // the world the game starts in (the game parameters' "Birth" switch: world + 1)
int serverPort = 0;
std::string markers;

// ---- the lockstep of the game frames ----

// The pipes of a client: its reports to the test and the test's word to go on (made before the client starts).
int reportFd = -1, goFd = -1;
// The test's ends of the other client's pipes, which a client started second inherits and closes at once.
int foreignFds[2] = {-1, -1};
bool inLockstep = false;                 // from the first game frame until the client leaves the game
std::set<std::string> markersSeen;       // the markers as they stood when the test last let the client on

// A client's report after a game frame: its number, the bytes its connection has sent in all, and whether it
// leaves the lockstep (it left the game).
struct Report {
    int32_t client = 0;
    int32_t leaving = 0;
    long long sent = 0;
    int32_t connection = 0;  // how many times the connection was restored
};
// The test's word to go on: the bytes the server has sent to this client in all, and the server's clock.
struct Go {
    long long serverSent = 0;
    int32_t ms = 0;
};

bool readWhole(int fd, void* data, size_t size) {
    auto* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = ::read(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}
bool writeWhole(int fd, const void* data, size_t size) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

[[noreturn]] void giveUp(const char* why);

bool marked(const char* name) {
    if (inLockstep) return markersSeen.count(name) != 0;
    return fs::exists(markers + "/" + name);
}
void mark(const char* name) {
    std::FILE* f = std::fopen((markers + "/" + name).c_str(), "w");
    if (f) std::fclose(f);
}
// The markers as the test listed them before it let the clients on (the file "seen" in the markers' folder). A
// client reading the folder itself could find a marker the other client wrote in the frame it has already begun,
// when this one is slow to take its turn: how busy the machine is would decide which frame sees it.
constexpr const char* SeenList = "seen";
void snapshotMarkers() {
    markersSeen.clear();
    std::FILE* f = std::fopen((markers + "/" + SeenList).c_str(), "r");
    if (!f) giveUp("no list of the markers");
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        std::string name = line;
        if (!name.empty() && name.back() == '\n') name.pop_back();
        if (!name.empty()) markersSeen.insert(name);
    }
    std::fclose(f);
}
// The test's side: the markers that stand now, listed whole (written aside, then renamed over the list).
void listMarkers(const std::string& folder) {
    const std::string aside = folder + "/" + SeenList + ".new";
    if (std::FILE* f = std::fopen(aside.c_str(), "w")) {
        for (const auto& e : fs::directory_iterator(folder)) std::fprintf(f, "%s\n", e.path().filename().c_str());
        std::fclose(f);
    }
    fs::rename(aside, folder + "/" + SeenList);
}


// The descriptor of this client's connection to the game's server: the one TCP socket whose peer is the
// server's port (the connection itself is the network client's; only what waits in it is asked here).
int serverConnection() {
    int found = -1;
    for (int fd = 3; fd < 1024; ++fd) {
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        int type = 0;
        socklen_t typeLength = sizeof type;
        if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeLength) != 0 || type != SOCK_STREAM) continue;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 || peer.sin_family != AF_INET)
            continue;
        if (ntohs(peer.sin_port) != serverPort) continue;
        if (found >= 0) giveUp("two connections to the server");
        found = fd;
    }
    if (found < 0) giveUp("no connection to the server");
    return found;
}

// After a game frame: the report, then the wait for the test's word and for every byte the server has sent.
// Waiting on the system to pass bytes along is bounded by a count of yields, never by the clock.
constexpr long ByteWaitYields = 20000000;
int restores = 0;            // connections restored so far (a new connection counts its bytes from 0)
long long lastSent = 0;
void lockstepPass(bool leaving) {
    if (net_socket.tcpSocket && net_socket.bytesSent < lastSent) {
        ++restores;
        std::printf("SCRIPT restored %d\n", restores);
    }
    if (net_socket.tcpSocket) lastSent = net_socket.bytesSent;
    Report r;
    r.client = net_client_id;
    r.leaving = leaving;
    r.sent = net_socket.bytesSent;
    r.connection = restores;
    if (!writeWhole(reportFd, &r, sizeof r)) giveUp("the test took no report");
    if (leaving) {
        inLockstep = false;
        return;
    }
    Go go;
    if (!readWhole(goFd, &go, sizeof go)) giveUp("the test ended the lockstep");
    // While the server has dropped the connection (until it is restored) there is nothing to wait for.
    for (long yields = 0, fd = go.serverSent > 0 ? serverConnection() : -1; fd >= 0; ++yields) {
        int waiting = 0;
        if (::ioctl(fd, FIONREAD, &waiting) != 0) giveUp("the connection cannot be asked");
        if (net_socket.bytesReceived + waiting >= go.serverSent) break;
        if (yields > ByteWaitYields) giveUp("the server's bytes did not arrive");
        sched_yield();
    }
    // From now on the network time is the server's: its clock, no shift; and the lag the menus' waits measured
    // starts at what the lockstep gives, one frame (the vehicle paces its updates by it).
    if (!inLockstep) {
        net_event_lag = 50;
        net_sync_lag = 0;
    }
    inLockstep = true;
    netClockShared = true;
    sharedMs = go.ms;
    netReadings = 0;
    net_time_shift = 0;
    snapshotMarkers();
}

// A click of the left button in the middle of the named object of the named screen.
void clickObject(const char* screen, const char* name) {
    const auto* o = static_cast<const iScrObject*>(iscreen_find_object(screen, name));
    if (!o) {
        std::printf("SCRIPT no-object %s %s\n", screen, name);
        return;
    }
    fixtures::pushClick(o->x - iscreen_window_x + o->sizeX / 2, o->y + o->sizeY / 2);
}

// Ends the client at once with that code after a line saying why (a step that did not come in time).
[[noreturn]] void giveUp(const char* why) {
    std::printf("SCRIPT gave-up %s\n", why);
    std::fflush(stdout);
    std::_Exit(4);
}

// The longest wait of a step, in passes of the loop (menus) or game frames: only a guard against a step that
// never comes; every step normally comes within a few dozen. A wait for the other client's marker is not
// counted: the step's count starts when the marker is there (the server's guard in the test ends a run whose
// other client never gets that far).
constexpr int MenuPassLimit = 3000;
constexpr int FrameLimit = 3000;
constexpr int WorldFrameLimit = 12000;

// ---- the menus ----

int worldFrames = 0;    // game frames seen in the world
bool leftGame = false;  // the game was left: the next main menu is the one after the game
std::string lastScreen;
int screenPasses = 0;  // passes on the current screen
int menuPasses = 0;
bool searched = false;
bool nameTyped = false, portTyped = false;

// Keys typed into a menu's text field as a player types them: the old text rubbed out, the new one, Return. (The
// menus' fields take the keys' own characters: lower-case letters and digits.)
void typeIntoField(const std::string& text) {
    for (int i = 0; i < 20; ++i) fixtures::pushKeyPress(SDL_SCANCODE_BACKSPACE);
    for (char c : text)
        fixtures::pushKeyPress(c >= 'a' && c <= 'z' ? static_cast<SDL_Scancode>(SDL_SCANCODE_A + (c - 'a'))
                               : c == '0'           ? SDL_SCANCODE_0
                                                    : static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (c - '1')));
    fixtures::pushKeyPress(SDL_SCANCODE_RETURN);
}

const char* currentScreen() {
    return iscreen_dispatcher && iscreen_dispatcher->curScreen ? iscreen_dispatcher->curScreen->name.c_str() : "";
}

// The rows of a server page as the screen shows them.
void reportServerRows() {
    std::printf("SCRIPT servers");
    for (int row = 0; row < 5; ++row) {
        const auto* e = static_cast<const iScrStringElement*>(
            iscreen_find_object("iSearch server screen", ("ServerStr" + std::to_string(row)).c_str()));
        std::printf(" [%s]", e ? e->text : "?");
    }
    std::printf("\n");
}

// The results table as the screen shows it: place, name, number of each row with a name.
void reportResults() {
    std::printf("SCRIPT results");
    for (const iScreenResultRow& r : iscreen_results_table)
        if (r.nameElement && r.nameElement->text[0])
            std::printf(" [%s %s %s]", r.placeElement ? r.placeElement->text : "?", r.nameElement->text,
                        r.numberElement ? r.numberElement->text : "?");
    std::printf("\n");
}

void menuScript() {
    const std::string screen = currentScreen();
    if (screen != lastScreen) {
        lastScreen = screen;
        screenPasses = 0;
        std::printf("SCRIPT screen %d %s\n", leftGame ? 2 : worldFrames > 0 ? 0 : 1, screen.c_str());
    }
    ++screenPasses;
    if (++menuPasses > MenuPassLimit) giveUp(("menu " + screen).c_str());
    // After the game: the results open by themselves; Escape goes back to the title screen, then the window closes.
    if (leftGame) {
        if (screen == "MultiGame Results screen" && clientNumber == 1) mark("left");  // the connection is closed
        if (screen == "MultiGame Results screen" && screenPasses == 40) {
            reportResults();
            fixtures::pushKeyPress(SDL_SCANCODE_ESCAPE);
        } else if (screen == fixtures::sampleMenuFirstScreen && screenPasses == 40) {
            std::printf("SCRIPT pending %d shown %d\n", iscreen_results_pending, iscreen_results_shown);
            SDL_Event e{};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
        }
        return;
    }
    // Screens between game frames before the leave are the town's: nothing to do there.
    if (worldFrames > 0) return;
    if (screen == fixtures::sampleMenuFirstScreen) {
        // "Network game" is the entry above "Quit": Up from the entry chosen ("New game" at the start, the one
        // left last when back from the "Player" screen) until it is chosen, then Return.
        if (screenPasses >= 40 && screenPasses % 10 == 0 && !fixtures::returnOnChosenEntry("Network game") &&
            iscreen_dispatcher && !iscreen_dispatcher->runningEvent)
            fixtures::pushKeyPress(SDL_SCANCODE_UP);
    } else if (screen == fixtures::sampleMenuNetworkScreen) {
        // Client 2's player gives a name of its own on the "Player" screen first (Escape leads back to the title).
        if (screenPasses == 10)
            clickObject(fixtures::sampleMenuNetworkScreen, clientNumber == 2 && !nameTyped ? "IdentEntry" : "HostEntry");
    } else if (screen == fixtures::sampleMenuIdentScreen) {
        if (screenPasses == 10) clickObject(fixtures::sampleMenuIdentScreen, "Name field");
        if (screenPasses == 20) typeIntoField(SecondPlayerName);
        if (screenPasses == 50) {
            nameTyped = true;
            std::printf("SCRIPT name typed [%s]\n", iscreen_option_text(20));
            fixtures::pushKeyPress(SDL_SCANCODE_ESCAPE);
        }
    } else if (screen == "INet Host screen") {
        // The server's port typed on the "Port" screen (its field takes it once Return ends the typing; Escape
        // comes back here); then the search, which client 2 starts only once client 1's game is there.
        if (screenPasses == 10 && !portTyped) clickObject("INet Host screen", "PortEntry");
        if (clientNumber == 2 && !marked("created")) menuPasses = 0;
        if (portTyped && screenPasses >= 12 && !searched && (clientNumber == 1 || marked("created"))) {
            searched = true;
            clickObject("INet Host screen", "SearchEntry");
        }
    } else if (screen == "Port screen") {
        if (screenPasses == 10) clickObject("Port screen", "PortStrID field");
        if (screenPasses == 20) typeIntoField(std::to_string(serverPort));
        if (screenPasses == 50) {
            portTyped = true;
            std::printf("SCRIPT port typed [%s]\n", iscreen_option_text(38));
            fixtures::pushKeyPress(SDL_SCANCODE_ESCAPE);
        }
    } else if (screen == "iSearch server screen") {
        // The first row: "New Game on localhost" for client 1, client 1's game for client 2.
        if (screenPasses == 10) {
            reportServerRows();
            clickObject("iSearch server screen", "ServerStr0 row");
        }
    } else if (screen == "Server Config screen") {
        if (screenPasses == 10) {
            std::printf("SCRIPT connected %d %d\n", net_game_on, net_client_id);
            clickObject("Server Config screen", "ChooseEntry");
        }
    } else if (screen == "Select Game") {
        if (screenPasses == 10) clickObject("Select Game", "GameStr0 row");
    } else if (screen == "Game Params 0") {
        // The game starts every vehicle in the first world ("BirthTrig" state 1: world 0), so the two meet.
        if (screenPasses == 9 && iscreen_param_screens[0].slots.size() > 4) iscreen_param_screens[0].slots[4].set_value(startWorld + 1);
        if (screenPasses == 10) fixtures::pushKeyPress(SDL_SCANCODE_RETURN);
    }
}

// ---- the game ----

int lastFrame = -1;
int stepFrame = 0;          // the frame the current step began
int step = 0;
int beeps = 0;
bool leaveReported = false;
void (*gameBeep)() = nullptr;
void countBeep() {
    ++beeps;
    if (gameBeep) gameBeep();
}

// Leaving the game as the in-game menu's quit does it in a network game: leave the game (end type 7) and open
// the network results at the next main menu.
void leaveGame() {
    leftGame = true;
    gameEndType = 7;
    pendingRTOID = RTO_LOADING3_ID;
    iscreen_results_pending = 1;
}

void typeText(const char* text) {
    for (const char* c = text; *c; ++c)
        fixtures::pushKeyPress(static_cast<SDL_Scancode>(SDL_SCANCODE_A + (*c - 'a')));
}

// The average lag of events as the statistics text shows it (-1 when the line is not there).
int shownLag() {
    const char* line = "Average lag of events (C->S->C): ";
    const char* text = net_statistics_text.tell() > 0 ? net_statistics_text.address() : "";
    const char* at = std::strstr(text, line);
    return at ? std::atoi(at + std::strlen(line)) : -1;
}

bool chatHas(const std::string& text) {
    for (XListElement* e = net_chat_list.first; e; e = e->next)
        if (static_cast<NetChatMessage*>(e)->text == text) return true;
    return false;
}

const NetPlayer* playerOf(int client) {
    for (const NetPlayer& p : net_player_list)
        if (p.clientId == client) return &p;
    return nullptr;
}

void nextStep() {
    ++step;
    stepFrame = worldFrames;
}

// The other client's vehicle as this client shows it: the unit linked to that player's record, or null.
TovrelUnit* remoteUnitOf(int client) {
    const NetPlayer* p = playerOf(client);
    if (!p) return nullptr;
    for (BaseObject* o = actionDispatcher.tail; o; o = o->older)
        if (static_cast<TovrelUnit*>(o)->netRecord == p) return static_cast<TovrelUnit*>(o);
    return nullptr;
}

// The copy is in play once its first update has come (until then it is out of play, Status bit 0x10).
bool copyInPlay(int client) {
    const TovrelUnit* u = remoteUnitOf(client);
    return u && !(u->Status & STATUS_OFF_MAP);
}

// Reports once when the other client's vehicle first shows on this client's map (its record's unit state then),
// and watches it move afterwards. While the copy is in play and on screen the frame is looked at: whether the draw
// of the copy put pixels of it into the frame (the composite's "drawn" bit of the copy's contact word, 0x20: some
// pixel of the car stood above the ground there and went into the frame), and how low and high its shown height
// went from the ground under it.
bool remoteReported = false;
int remoteFirstX = 0, remoteFirstY = 0;
bool remoteMoved = false;
int remoteLooks = 0, remoteDrawn = 0;
int remoteLowest = 9999, remoteHighest = -9999;
int remoteFirstHeading = -1;
bool remoteTurned = false;
void lookAtRemote(const TovrelUnit& u) {
    if ((u.Status & STATUS_OFF_MAP) || !u.collisionsOn || !u.inView) return;
    const int ground = terrain_mean_height(16, u.x, u.y, std::clamp(u.z, 0, 255), 4);
    remoteLowest = std::min(remoteLowest, u.z - ground);
    remoteHighest = std::max(remoteHighest, u.z - ground);
    if (remoteFirstHeading < 0) remoteFirstHeading = u.heading;
    if (std::abs(((u.heading - remoteFirstHeading + 2048) & 4095) - 2048) > 256) remoteTurned = true;
    // Wholly inside the view: a copy at its edge may be drawn outside it.
    const int half = u.radius_real;
    if (u.screen_x - half < ViewState::clipLeft || u.screen_x + half > ViewState::clipRight ||
        u.screen_y - half < ViewState::clipTop || u.screen_y + half > ViewState::clipBottom)
        return;
    ++remoteLooks;
    if (u.dynamicState & 0x20) ++remoteDrawn;
}

// How light the frame's palette is: the mean of its 768 components (0 to 63); a palette faded to black gives 0.
int paletteLight() {
    unsigned char p[768];
    xgrScreen.getpal(p);
    int sum = 0;
    for (unsigned char c : p) sum += c;
    return sum / 768;
}

int paletteLight();
// Where the player stands when it leaves: in which world, whether its car is still whole, and how light the
// view is.
void reportStand() {
    const TovrelUnit* own = actionDispatcher.playerUnit;
    std::printf("SCRIPT stand %d %d %d\n", CurrentWorld, own && own->armor > 0 && own->energy > 0, paletteLight());
}

void reportRemoteLooks() {
    std::printf("SCRIPT remote-drawn %d of %d\n", remoteDrawn, remoteLooks);
    std::printf("SCRIPT remote-height %d %d\n", remoteLowest, remoteHighest);
    std::printf("SCRIPT remote-turned %d\n", remoteTurned);
}

void watchRemote(int other) {
    const TovrelUnit* u = remoteUnitOf(other);
    if (u && remoteReported) lookAtRemote(*u);
    if (u && remoteReported && (u->x != remoteFirstX || u->y != remoteFirstY)) remoteMoved = true;
    if (!u || remoteReported || (u->Status & STATUS_OFF_MAP)) return;
    remoteFirstX = u->x;
    remoteFirstY = u->y;
    remoteReported = true;
    const NetPlayer* p = playerOf(other);
    std::printf("SCRIPT remote %d %d\n", p ? p->unitState : -1, u->NetID == (p ? body_s32(p->body, 24) : 0));
}

// The prompt lines over the driving view, joined by '|'.
std::string promptText() {
    std::string out;
    if (!aciCurrentDispatcher) return out;
    const aciPromptData& d = aciCurrentDispatcher->promptLines;
    for (int i = 0; i < d.count && i < static_cast<int>(d.strings.size()); ++i)
        out += (i ? "|" : "") + d.strings[static_cast<size_t>(i)];
    return out;
}

// The prompt the game shows for a departure, taken as it is shown (the first world's own messages may replace it
// within the same frame), with what the prompt needs: the universe, the player's vehicle and the leaver's name.
std::string departurePrompt;
void takeDeparture(NetPlayer& player) {
    std::printf("SCRIPT departure-needs %d %d %d\n", Gamer != nullptr, actionDispatcher.playerUnit != nullptr,
                !player.name.empty());
    announce_player_leaving(player);
    departurePrompt = promptText();
}

// Driving on: the vehicles arrive in the sample world on a town's gate (the script leaves the town by its exit).
// Once the player's vehicle drives (its arrival over), the script holds the forward key for a number of frames:
// the vehicle leaves the gate by the keys alone. How far it got from where it stood is reported. Both leave the
// same gate on the same line: client 2, which drives second, stops well short of where client 1 stands (two
// vehicles left lying into each other wear each other's armour down until one is destroyed and drops its cargo; a
// vehicle lying into the other's copy loses its energy on every frame and, too low on energy, can take no item;
// the copy shows where the other was an event ago, so the gap must be more than two vehicles' lengths).
constexpr int DriveFrames = 55;
constexpr int SecondDriveFrames = 30;
constexpr int LevelFrames = 25;
int gateX = 0, gateY = 0;
bool drive();
// After the restore the server answers slowly: its clock moves 150 ms in each frame of the lockstep, so a time
// query's answer, read a frame or two later, has taken 150 or 300 ms. Client 1 plays on that many frames before it leaves,
// so that client 2's statistics (written every 50 frames) show the lag that moved.
constexpr int SlowFrames = 120;
constexpr int SlowFrameMs = 150;

bool drive() {
    TovrelUnit* own = actionDispatcher.playerUnit;
    if (!fixtures::heldKeys[SDL_SCANCODE_UP]) {
        if (!own || own->doorState != DOOR_DRIVING) {
            stepFrame = worldFrames;
            return false;
        }
        gateX = own->x;
        gateY = own->y;
    }
    // Client 2 does not stop on a steep slope (a car left there on a crest hangs on it, its wheels off the
    // ground): it drives on a little until it stands level.
    const int frames = worldFrames - stepFrame;
    const bool level = own && own->A_l2g(2, 2) > 0.9;
    fixtures::heldKeys[SDL_SCANCODE_UP] =
        clientNumber == 1 ? frames < DriveFrames
                          : frames < SecondDriveFrames || (!level && frames < SecondDriveFrames + LevelFrames);
    if (fixtures::heldKeys[SDL_SCANCODE_UP]) return false;
    const int dx = own ? std::abs(((own->x - gateX + 1024) & 2047) - 1024) : -1;
    const int dy = own ? std::abs(own->y - gateY) : -1;
    std::printf("SCRIPT drove %d\n", dx + dy);
    return true;
}

// The item client 1 drops: the gun every new game's car carries in its hold, thrown from the hold by the mouse.
StuffObject* dropped = nullptr;
int32_t droppedId = 0, droppedStuffId = 0;

bool inCargo(const TovrelUnit* unit, int32_t stuffId) {
    if (!unit) return false;
    int guard = 0;
    for (const StuffObject* i = unit->cargo; i && ++guard < 1000; i = i->cargoNext)
        if (i->StuffID == stuffId) return true;
    return false;
}
bool onMap(int32_t id) {
    for (BaseObject* o = itemsDispatcher.tail; o; o = o->older)
        if (o->NetID == id && !(o->Status & STATUS_OFF_MAP)) return true;
    return false;
}

int wrappedDx(int dx) { return ((dx + 1024) & 2047) - 1024; }

// The map item of that object id, or null.
StuffObject* mapItem(int32_t id) {
    for (BaseObject* o = itemsDispatcher.tail; o; o = o->older)
        if (o->NetID == id && !(o->Status & STATUS_OFF_MAP)) return static_cast<StuffObject*>(o);
    return nullptr;
}

// ---- the hold, worked by the mouse ----


// The hold's item that stands for a game item other than the one of stuff id `except`, or null.
invItem* holdItemBut(int32_t except) {
    const actIntDispatcher* d = aciCurrentDispatcher;
    if (!d || !d->curMatrix) return nullptr;
    for (aciElement* e = d->curMatrix->items.head; e; e = e->next) {
        auto* it = static_cast<invItem*>(e);
        const auto* item = static_cast<const StuffObject*>(it->gameItem);
        if (item && item->StuffID != except) return it;
    }
    return nullptr;
}

// The point of the driving view whose map point lies (dx, dy) from the view's centre (the nearest the view has):
// where a player points the mouse to throw an item that far from the vehicle.
std::pair<int, int> viewPointAt(int dx, int dy) {
    const ibsObject* ibs = aciCurrentDispatcher ? aciCurrentDispatcher->curIBS() : nullptr;
    std::pair<int, int> best{400, 200};
    long bestMiss = -1;
    if (!ibs) return best;
    for (int sy = ibs->CenterY - ibs->SideY; sy < ibs->CenterY + ibs->SideY; ++sy)
        for (int sx = ibs->CenterX - ibs->SideX; sx < ibs->CenterX + ibs->SideX; ++sx) {
            int mx = 0, my = 0;
            screen_to_map(sx, sy, mx, my);
            const long ex = wrappedDx(mx - ViewState::cameraX) - dx, ey = my - ViewState::cameraY - dy;
            if (bestMiss < 0 || ex * ex + ey * ey < bestMiss) {
                bestMiss = ex * ex + ey * ey;
                best = {sx, sy};
            }
        }
    return best;
}

// A throw from the hold by the mouse, a frame at a time (true once the item has left the hold): the mode button
// shows the hold, a click takes the item (another than `except`) into the hand, the pointer goes to the point of
// the view (dx, dy) from its centre, and a click there throws the item out toward it. `thrown` is the game item.
struct HoldThrow {
    int stage = 0, wait = 0;
    StuffObject* thrown = nullptr;
};
HoldThrow clientThrow;
bool throwFromHold(HoldThrow& t, int32_t except, int dx, int dy) {
    actIntDispatcher* d = aciCurrentDispatcher;
    if (!d || ++t.wait < 6) return false;
    t.wait = 0;
    switch (t.stage) {
    case 0:  // the hold
        if (d->mode != ACI_INVENTORY_MODE) {
            if (const aciButton* b = d->get_button(1)) fixtures::pushPointerClick(b->x + b->sizeX / 2, b->y + b->sizeY / 2);
            return false;
        }
        ++t.stage;
        return false;
    case 1: {  // the item into the hand
        if (d->itemInHand) {
            ++t.stage;
            return false;
        }
        invItem* it = holdItemBut(except);
        if (!it) giveUp("no item in the hold to throw");
        t.thrown = static_cast<StuffObject*>(it->gameItem);
        int x = 0, y = 0;
        aciCellCentre(aciCellSize, it->column, it->row, x, y);
        fixtures::pushPointerClick(d->curMatrix->x + x, d->curMatrix->y + y);
        return false;
    }
    case 2: {  // the pointer over the view where the item is to go
        const auto [x, y] = viewPointAt(dx, dy);
        fixtures::pushPointerMove(x, y);
        ++t.stage;
        return false;
    }
    case 3: {  // thrown out
        const auto [x, y] = viewPointAt(dx, dy);
        fixtures::pushPointerClick(x, y);
        ++t.stage;
        return false;
    }
    default:
        return !d->itemInHand;
    }
}

// A special shot starts the car's special-shot counter again: a unit fired one in the last frame when its counter
// fell (the shot's bullet may end in the frame it starts, on the ground ahead of a car that stands).
int counterBeforeShot = 0;
std::pair<int, int> thrownLies{-9999, -9999};  // where client 1's thrown item lay last on its map, from its target

// The item client 2 threw onto the map (its object id, from the marker "thrown-<id>"), and whether client 1 has
// reported it on its own map.
int32_t secondThrown = 0;
bool otherItemSeen = false;
bool secondThrownId() {
    for (const std::string& m : markersSeen)
        if (m.rfind("thrown-", 0) == 0 && std::sscanf(m.c_str(), "thrown-%d", &secondThrown) == 1) return true;
    return false;
}

int waitedForPick = 0;  // frames client 1 waited for client 2 to take the item

// Where client 1 throws its item: on the way both cars came from the gate (ground a car has just driven over),
// halfway between its car and client 2's behind it, so that neither car lies on it and client 2 meets it by
// driving on the way it came.
struct TrackPoint {
    int x = -1, y = -1;
};
std::vector<TrackPoint> driveTrack;  // client 1's car, each frame the forward key was held
TrackPoint throwAt;
TrackPoint pointBetweenCars(const TovrelUnit& own) {
    const TovrelUnit* other = remoteUnitOf(2);
    TrackPoint best{own.x, own.y};
    long bestMiss = -1;
    for (const TrackPoint& p : driveTrack) {
        const long toOwn = std::lround(std::hypot(wrappedDx(p.x - own.x), p.y - own.y));
        const long toOther = other ? std::lround(std::hypot(wrappedDx(p.x - other->x), p.y - other->y)) : toOwn;
        const long miss = std::abs(toOwn - toOther);
        if (bestMiss < 0 || miss < bestMiss) {
            bestMiss = miss;
            best = p;
        }
    }
    std::printf("SCRIPT throw-point from-own %d %d from-other %d %d\n", wrappedDx(best.x - own.x), best.y - own.y,
                other ? wrappedDx(best.x - other->x) : 0, other ? best.y - other->y : 0);
    return best;
}
void client1Frame() {
    watchRemote(2);
    switch (step) {
    case 0:
        mark("created");
        std::printf("SCRIPT world %d %d\n", net_client_id, CurrentWorld);
        nextStep();
        break;
    case 1:  // client 2 in the world and its vehicle in play here: drive on
        if (!marked("joined") || !copyInPlay(2)) stepFrame = worldFrames;
        if (marked("joined") && copyInPlay(2)) {
            std::printf("SCRIPT remote-seen\n");
            std::printf("SCRIPT other-name %s\n", playerOf(clientNumber == 1 ? 2 : 1)->name.c_str());
            nextStep();
        }
        break;
    case 2: {  // an item into the own cargo, then dropped on the map
        if (const TovrelUnit* own = actionDispatcher.playerUnit; own && fixtures::heldKeys[SDL_SCANCODE_UP])
            driveTrack.push_back({own->x, own->y});
        if (!drive()) break;
        TovrelUnit* own = actionDispatcher.playerUnit;
        if (!own) break;  // in a town's gate: the next frame
        // The car comes to rest first: coasting on, it ran over the item it threw ahead and took it back.
        if (own->speed != 0) break;
        // A car low on energy throws wherever it can: the player waits until the energy allows an aimed throw.
        if (own->energy < own->energyLow && worldFrames - stepFrame < 2000) break;
        // Client 2's car stands behind on the way they came: the item goes halfway between the two.
        if (!marked("rested")) break;
        if (throwAt.x < 0) {
            throwAt = pointBetweenCars(*own);
            std::printf("SCRIPT throw-aim energy %d low %d track %zu\n", own->energy, own->energyLow,
                        driveTrack.size());
        }
        // The interface's throw: toward the point of the view the mouse points at, a point of the way the two cars
        // came, halfway between them.
        if (!throwFromHold(clientThrow, 0, wrappedDx(throwAt.x - ViewState::cameraX), throwAt.y - ViewState::cameraY))
            break;
        dropped = clientThrow.thrown;
        if (!dropped) giveUp("no item thrown from the hold");
        droppedId = dropped->NetID;
        droppedStuffId = dropped->StuffID;
        std::printf("SCRIPT dropped %d\n", onMap(droppedId));
        std::printf("SCRIPT thrown %d %d\n", wrappedDx(dropped->targetX - own->x), dropped->targetY - own->y);
        std::printf("SCRIPT thrown-miss %d %d\n", wrappedDx(dropped->targetX - throwAt.x), dropped->targetY - throwAt.y);
        mark(("dropped-" + std::to_string(droppedId) + "-" + std::to_string(droppedStuffId) + "-" +
              std::to_string(dropped->targetX) + "-" + std::to_string(dropped->targetY))
                 .c_str());
        nextStep();
        break;
    }
    case 3:  // client 2 took it: it left this map for the cargo of client 2's vehicle here
        // Where it lies is read only until client 2 says it took it: after that, what client 2 sends of the item
        // it took moves it here too.
        if (!marked("picked"))
            if (const StuffObject* item = mapItem(droppedId))
                thrownLies = {wrappedDx(item->x - dropped->targetX), item->y - dropped->targetY};
        // A take that does not come: where the item is on this side, once, for the run's log.
        if (!marked("picked") && ++waitedForPick == 1000)
            std::printf("SCRIPT no-pick-up here on-map %d own-cargo %d copy-cargo %d\n", onMap(droppedId),
                        inCargo(actionDispatcher.playerUnit, droppedStuffId), inCargo(remoteUnitOf(2), droppedStuffId));
        if (!marked("picked")) stepFrame = worldFrames;
        if (marked("picked") && !onMap(droppedId) && inCargo(remoteUnitOf(2), droppedStuffId)) {
            std::printf("SCRIPT item-taken-by-copy\n");
            std::printf("SCRIPT thrown-lies %d %d\n", thrownLies.first, thrownLies.second);
            // The special shot: the fire-all key (Left Ctrl) of a car that has one. The car a network game gives
            // every player (the sample's "Weevil", car type 5) has it.
            if (const TovrelUnit* own = actionDispatcher.playerUnit) {
                std::printf("SCRIPT car %d special %d\n", own->tovrel && own->tovrel->car ? own->tovrel->car->type : -1,
                            own->carFlags & 0x1);
                counterBeforeShot = own->specialShotCounter;
            }
            fixtures::heldKeys[SDL_SCANCODE_LCTRL] = 1;
            nextStep();
        }
        break;
    case 4:  // the key let go; the shot flies here, and client 1 opens the chat
        fixtures::heldKeys[SDL_SCANCODE_LCTRL] = 0;
        // Fired: the car's special-shot counter began again, and the time of the shot goes out with its state.
        if (const TovrelUnit* own = actionDispatcher.playerUnit)
            std::printf("SCRIPT special-shot %d %d\n", own->specialShotCounter < counterBeforeShot,
                        own->stateTimes[0]);
        fixtures::pushKeyPress(SDL_SCANCODE_F12);
        nextStep();
        break;
    case 5:
        // A key of a frame in which the game left for a town's screens is theirs: F12 again after a while.
        if (!ichat_is_open && (worldFrames - stepFrame) % 30 == 0) fixtures::pushKeyPress(SDL_SCANCODE_F12);
        if (ichat_is_open) {
            std::printf("SCRIPT chat-open %d %d\n", ichat_objects.empty() ? -1 : ichat_history.x,
                        ichat_objects.empty() ? -1 : ichat_history.y);
            typeText("hello");
            fixtures::pushKeyPress(SDL_SCANCODE_RETURN);
            nextStep();
        }
        break;
    case 6:
        if (chatHas(defaultPlayerName() + ": hello")) {
            std::printf("SCRIPT sent\n");
            mark("sent");
            fixtures::pushKeyPress(SDL_SCANCODE_ESCAPE);
            nextStep();
        }
        break;
    case 7: {  // client 2 has the line, the server dropped both connections and both are back, and the item
               // client 2 threw lies on this map: client 1 plays on while the server answers slowly (client 2's
               // statistics show the lag move), then leaves
        const bool otherItem = secondThrownId() && onMap(secondThrown);
        if (otherItem && !otherItemSeen) {
            otherItemSeen = true;
            std::printf("SCRIPT other-item-on-map\n");
        }
        if (!marked("received") || !restores || !marked("restored-2") || !otherItem) stepFrame = worldFrames;
        if (marked("received") && restores && marked("restored-2") && otherItem && !ichat_is_open &&
            worldFrames - stepFrame >= SlowFrames) {
            std::printf("SCRIPT leaving %d\n", worldFrames);
            std::printf("SCRIPT remote-moved %d\n", remoteMoved);
            reportRemoteLooks();
            reportStand();
            leaveGame();
            nextStep();
        }
        break;
    }
    default: break;
    }
}

// The ids of the item client 1 dropped and the target it was thrown to, from its marker
// ("dropped-<id>-<stuff id>-<target x>-<target y>"); false before it is there.
int droppedTargetX = 0, droppedTargetY = 0;
std::pair<int, int> landedAt{-9999, -9999};  // where it lies from its target (client 2 takes it there)
bool droppedIds() {
    for (const std::string& m : markersSeen)
        if (m.rfind("dropped-", 0) == 0 && std::sscanf(m.c_str(), "dropped-%d-%d-%d-%d", &droppedId, &droppedStuffId,
                                                       &droppedTargetX, &droppedTargetY) == 4)
            return true;
    return false;
}

int lagAtChat = -1;
// Frames the item client 1 threw lies still on this map before the vehicle touches it.
constexpr int StillBeforeTouch = 40;
int stillFrames = 0;
bool pickedLiesReported = false;  // the lag the statistics showed when the chat line came
// ---- the pick-up, driven by the keys ----

// Client 2 drives to the item by the road drive (around the gates and client 1's car, backing off and hopping
// free when wedged on a slope), and over it slowly: near it the forward key is held only below a crawl (a fast
// car on uneven ground crosses an item in the air). A car that passes it without taking it comes round again.
constexpr int CrawlSpeed = 4;
constexpr int CrawlFrom = 80;
struct PickUpDrive {
    bool started = false;
    bool near = false;
    int passes = 0;
    fixtures::RoadDrive road;
};
PickUpDrive pickUp;
void driveOverItem(const TovrelUnit& own, const StuffObject& item, const TovrelUnit* other) {
    if (pickUp.road.via.empty()) {
        fixtures::startRoadDrive(pickUp.road, {{item.x, item.y}});
        if (other) pickUp.road.avoid.push_back({other->x, other->y});
    }
    fixtures::roadDriveStep(pickUp.road, &own);
    const int ex = wrappedDx(item.x - own.x), ey = item.y - own.y;
    const int distance2 = ex * ex + ey * ey;
    if (distance2 < 16 * 16) pickUp.near = true;
    if (pickUp.near && distance2 > 40 * 40) {
        pickUp.near = false;
        ++pickUp.passes;
    }
    if (distance2 > CrawlFrom * CrawlFrom || pickUp.road.backFrames > 0) return;
    auto& held = fixtures::heldKeys;
    held[SDL_SCANCODE_UP] = held[SDL_SCANCODE_UP] && std::abs(own.speed) < CrawlSpeed;
    held[SDL_SCANCODE_DOWN] = held[SDL_SCANCODE_DOWN] || own.speed > CrawlSpeed + 2;
}

void client2Frame() {
    watchRemote(1);
    static bool restoreMarked = false;
    if (restores && !restoreMarked) {
        restoreMarked = true;
        mark("restored-2");
    }
    // Client 1's special shot, replayed here by its vehicle's copy: the copy's counter falls, and the copy holds
    // the shot's time.
    static int remoteCounter = -1;
    if (const TovrelUnit* copy = remoteUnitOf(1)) {
        if (remoteCounter >= 0 && copy->specialShotCounter < remoteCounter)
            std::printf("SCRIPT remote-special-shot %d\n", copy->stateTimes[0]);
        remoteCounter = copy->specialShotCounter;
    }
    switch (step) {
    case 0:
        std::printf("SCRIPT world %d %d\n", net_client_id, CurrentWorld);
        netPlayerLeftFunction = takeDeparture;
        gameBeep = netChatBeepFunction;
        netChatBeepFunction = countBeep;
        if (iGameMapPtr) iGameMapPtr->flags |= GAME_VIEW_DEBUG_OVERLAY;
        mark("joined");
        nextStep();
        break;
    case 1:  // client 1's vehicle in play here: drive on
        if (!copyInPlay(1)) stepFrame = worldFrames;
        if (copyInPlay(1)) {
            std::printf("SCRIPT remote-seen\n");
            std::printf("SCRIPT other-name %s\n", playerOf(clientNumber == 1 ? 2 : 1)->name.c_str());
            nextStep();
        }
        break;
    case 2:
        if (drive()) {
            // The car comes to rest (the brake held), and client 1 hears that it stands.
            const TovrelUnit* own = actionDispatcher.playerUnit;
            fixtures::heldKeys[SDL_SCANCODE_DOWN] = own && own->speed > 0;
            if (own && own->speed != 0 && worldFrames - stepFrame < 200) break;
            fixtures::heldKeys[SDL_SCANCODE_DOWN] = 0;
            std::printf("SCRIPT energy-after-drive %d %d\n", own ? own->energy : -1, own ? own->energyLow : -1);
            std::printf("SCRIPT rested up %.2f\n", own ? own->A_l2g(2, 2) : -1.0);
            mark("rested");
            nextStep();
        }
        break;
    case 3: {  // the item client 1 dropped lies on this map: the player drives over it, and the items step takes
                // it into the cargo
        if (!droppedIds() || !onMap(droppedId)) {
            stepFrame = worldFrames;
            break;
        }
        std::printf("SCRIPT item-on-map\n");
        nextStep();
        [[fallthrough]];
    }
    case 4: {
        TovrelUnit* own = actionDispatcher.playerUnit;
        if (own && inCargo(own, droppedStuffId) && !onMap(droppedId)) {
            fixtures::letGoOfDriveKeys();
            std::printf("SCRIPT picked\n");
            std::printf("SCRIPT pick-up passes %d frames %d\n", pickUp.passes, worldFrames - stepFrame);
            mark("picked");
            nextStep();
            break;
        }
        // It flies from client 1's vehicle to the target: the car sets off for it once it lies still, and where it
        // lies then (from the target) is reported.
        StuffObject* lying = mapItem(droppedId);
        const std::pair<int, int> at = lying ? std::pair<int, int>{wrappedDx(lying->x - droppedTargetX),
                                                                   lying->y - droppedTargetY}
                                             : std::pair<int, int>{-9999, -9999};
        // Still: moved at most 2 in each direction since the last frame (an item resting by the other car's copy
        // may be nudged a unit now and then).
        // It lies still for a while first: the thrower's own map, which moved it there by itself, has let it
        // come to rest too. Where it lay when the car set off is what is reported.
        if (!pickUp.started) {
            const bool still =
                lying && std::abs(at.first - landedAt.first) <= 2 && std::abs(at.second - landedAt.second) <= 2;
            landedAt = at;
            stillFrames = still ? stillFrames + 1 : 0;
            if (stillFrames < StillBeforeTouch) break;
        }
        if (!own || !lying) break;
        // A car low on energy takes nothing: the player waits until the energy is above its mark.
        if (!pickUp.started && own->energy <= own->energyLow && worldFrames - stepFrame < 2000) break;
        if (!pickUp.started)
            std::printf("SCRIPT pick-up sets-off energy %d low %d\n", own->energy, own->energyLow);
        pickUp.started = true;
        // A take that does not come: where the car and the item are, once, for the run's log.
        if (worldFrames - stepFrame == 1500)
            std::printf("SCRIPT no-pick-up answer %d energy %d low %d car %d %d %d item %d %d %d passes %d\n",
                        own->CheckItem(lying), own->energy, own->energyLow, own->x, own->y,
                        own->z, lying->x, lying->y, lying->z, pickUp.passes);
        if ((worldFrames - stepFrame) % 100 == 0)
            std::printf("SCRIPT approach car %d %d %d speed %d up %.2f door %d item %d %d %d\n", own->x, own->y, own->z,
                        own->speed, own->A_l2g(2, 2), own->doorState, lying->x, lying->y, lying->z);
        driveOverItem(*own, *lying, remoteUnitOf(1));
        break;
    }
    case 5: {  // an item of this player's own onto the map, thrown back toward the town, away from client 1's
               // vehicle
        TovrelUnit* own = actionDispatcher.playerUnit;
        if (!own) break;
        if (!pickedLiesReported) {
            pickedLiesReported = true;
            std::printf("SCRIPT picked-lies %d %d\n", landedAt.first, landedAt.second);
        }
        // The car comes to rest first (the brake held): rolling on, it would run over what it throws.
        fixtures::heldKeys[SDL_SCANCODE_DOWN] = own->speed > 0;
        if (own->speed != 0 && worldFrames - stepFrame < 300) break;
        fixtures::heldKeys[SDL_SCANCODE_DOWN] = 0;
        // The car's own gun (not the item it picked up), thrown from the hold by the mouse toward the point of the
        // view 83 west of the car (the view follows the car: one that has just braked may not yet stand at its
        // centre).
        if (!throwFromHold(clientThrow, droppedStuffId, wrappedDx(own->x - 83 - ViewState::cameraX),
                           own->y - ViewState::cameraY))
            break;
        StuffObject* item = clientThrow.thrown;
        if (!item) giveUp("no item thrown from the hold");
        secondThrown = item->NetID;
        std::printf("SCRIPT own-thrown %d %d %d\n", onMap(secondThrown), wrappedDx(item->targetX - own->x),
                    item->targetY - own->y);
        mark(("thrown-" + std::to_string(secondThrown)).c_str());
        fixtures::pushKeyPress(SDL_SCANCODE_ESCAPE);
        nextStep();
        break;
    }
    case 6:  // Escape opens the in-game menu in a network game too (the game runs on under it); Escape again
             // resumes
        if (acsMenuActive) {
            std::printf("SCRIPT menu-open %d\n", pauseState >= 2);
            fixtures::pushKeyPress(SDL_SCANCODE_ESCAPE);
            nextStep();
        } else if (pauseState == 0 && (worldFrames - stepFrame) % 30 == 29) {
            fixtures::pushKeyPress(SDL_SCANCODE_ESCAPE);
        }
        break;
    case 7:
        if (!acsMenuActive && pauseState == 0) {
            std::printf("SCRIPT menu-closed\n");
            nextStep();
        } else if ((worldFrames - stepFrame) % 30 == 29) {
            fixtures::pushKeyPress(SDL_SCANCODE_ESCAPE);
        }
        break;
    case 8:  // the line sent by client 1 arrives
        if (!marked("sent")) stepFrame = worldFrames;
        if (chatHas(defaultPlayerName() + ": hello") && net_statistics_text.tell() > 0) {
            lagAtChat = shownLag();
            std::printf("SCRIPT received %d %d\n", net_chat_list.count, beeps);
            std::printf("SCRIPT statistics %s\n", net_statistics_text.address());
            mark("received");
            nextStep();
        }
        break;
    case 9: {  // client 1 gone: client 2 leaves too
        const NetPlayer* one = playerOf(1);
        if (one && one->status == 2) {
            // Client 1's world closed there without taking this player's items off the other maps.
            std::printf("SCRIPT own-item-stays %d\n", onMap(secondThrown));
            std::printf("SCRIPT gone %s %d\n", one->name.c_str(), beeps);
            std::printf("SCRIPT lag %d %d\n", lagAtChat, shownLag());
            // Still in this world: in the cargo, or on the map when a low energy made the vehicle shed it.
            std::printf("SCRIPT items-stay %d\n",
                        inCargo(actionDispatcher.playerUnit, droppedStuffId) || onMap(droppedId));
            std::printf("SCRIPT departure %s\n", departurePrompt.c_str());
            std::printf("SCRIPT remote-moved %d\n", remoteMoved);
            reportRemoteLooks();
            reportStand();
            leaveGame();
            nextStep();
        }
        break;
    }
    default: break;
    }
}

int townPasses = 0;  // passes on the town's screens since the last game frame
void scriptPass() {
    // A town's screens (the vehicle may pass a town's gate) are not the main menu: the script waits there.
    if (iscreen_running) {
        if (!iscreen_in_town) {
            menuScript();
        } else {
            // A visit to a town is a few screens the game runs by itself: one that does not end is a step that
            // never comes.
            const std::string screen = currentScreen();
            if (screen != lastScreen) {
                lastScreen = screen;
                std::printf("SCRIPT town %s\n", screen.c_str());
            }
            if (++townPasses > MenuPassLimit) giveUp(("town " + screen).c_str());
        }
        return;
    }
    townPasses = 0;
    if (!world_is_open || frameCount == lastFrame) return;
    lastFrame = frameCount;
    if (leaveReported) return;  // the frames between the leave and the switch to the menus
    if (++worldFrames - stepFrame > FrameLimit) giveUp(("frame step " + std::to_string(step)).c_str());
    // A step that waits for the other client starts its count again each frame it waits: the whole stay in the
    // world has a limit of its own, which names the step still waiting.
    if (worldFrames > WorldFrameLimit)
        giveUp(("frames in the world past " + std::to_string(WorldFrameLimit) + ", step " + std::to_string(step) +
                " still waiting").c_str());
    if (clientNumber == 1)
        client1Frame();
    else
        client2Frame();
    leaveReported = leftGame;
    lockstepPass(leftGame);
}

void runClient(int number) {
    clientNumber = number;
    for (int fd : foreignFds)
        if (fd >= 0) ::close(fd);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // every line is there even when the guard ends the client
    xtTicksFunction = fakeTicks;
    xtDelayFunction = fakeDelay;
    netClockFunction = fakeNetClock;
    controlsKeyboardState = fixtures::sampleGameKeyboard;
    xt_add_quant_function(scriptPass, 29001);
    fixtures::leaveTownsByExit();
    xtMessageBuffer = new XMessageBuffer;
    const int first = gameInit();
    xt_run_loop(first);
    gameDone();
    std::printf("loop ended without the quit event\n");
    std::fflush(stdout);
    std::_Exit(3);
}

std::string scriptValue(const std::string& out, const std::string& label) {
    const size_t at = out.find("SCRIPT " + label + " ");
    if (at == std::string::npos) return "";
    const size_t from = at + 8 + label.size();
    return out.substr(from, out.find('\n', from) - from);
}

// The test's side of one client: its process, its pipes and where it stands in the lockstep.
struct Client {
    fixtures::StartedChild child;
    int reports = -1, go = -1;   // the test's ends of the pipes
    bool ended = false, inGame = false, left = false, reported = false;
    bool dropped = false;  // the server dropped its connection and it has not come back yet
    int32_t connection = 0;
    Report last;
    fixtures::ChildResult result;
};

// The server's clock, in milliseconds: it moves by one frame each time the test lets the clients on.
int serverMs = 1000;
int serverClock() { return serverMs; }
constexpr int LockstepStartMs = 600000;

// Reads every whole report that waits in the client's pipe (non-blocking); a closed pipe leaves the game too.
void takeReports(Client& c) {
    Report r;
    for (;;) {
        const ssize_t n = ::read(c.reports, &r, sizeof r);
        if (n == static_cast<ssize_t>(sizeof r)) {
            if (r.leaving) {
                c.left = true;
                c.reported = false;
            } else {
                c.inGame = true;
                c.reported = true;
                c.last = r;
            }
            continue;
        }
        if (n == 0) c.left = true;  // the client has ended
        return;
    }
}

class SampleNetwork : public ::testing::TestWithParam<int> {};

TEST_P(SampleNetwork, TwoClientsJoinFromTheMenusAndChat) {
    startWorld = GetParam();
    // The server's clock of this run starts where every run's does, and no other run's pipes are left to close.
    serverMs = 1000;
    foreignFds[0] = foreignFds[1] = -1;
    fixtures::TempDir one, two, marks;
    fixtures::writeSampleTree(one.path());
    fixtures::writeSampleTree(two.path());
    peer::ServerOptions options;
    options.port = 0;
    // The server's clock jumps by ten minutes when the lockstep starts: the silence limits lie past that jump.
    options.idleTimeoutMs = 4 * LockstepStartMs;
    options.greetTimeoutMs = 4 * LockstepStartMs;
    peer::PeerServer server(options);
    server.clock = serverClock;
    ASSERT_TRUE(server.start());
    serverPort = server.port();
    markers = marks.path();

    Client clients[2];
    for (int i = 0; i < 2; ++i) {
        int up[2], down[2];
        ASSERT_EQ(::pipe(up), 0);
        ASSERT_EQ(::pipe(down), 0);
        reportFd = up[1];
        goFd = down[0];
        const int number = i + 1;
        clients[i].child = fixtures::startInChild([number] { runClient(number); }, i == 0 ? one.path() : two.path(),
                                                  marks.file(i == 0 ? "out1.txt" : "out2.txt"));
        ::close(up[1]);
        ::close(down[0]);
        clients[i].reports = up[0];
        clients[i].go = down[1];
        foreignFds[0] = up[0];
        foreignFds[1] = down[1];
        ::fcntl(clients[i].reports, F_SETFL, O_NONBLOCK);
    }
    // The server answers while the clients run their menus. Once a client is in the game it waits after each
    // frame; when every client in the game has reported (and none is still on its way there), the server is
    // served until it holds every byte they have sent, and both go on together. A client that never gets anywhere
    // ends itself (its own step limits), which ends its pipe. As a last guard the run ends after a number of passes
    // or `RunDeadline` on the clock (a normal run takes about a minute, three on a busy machine), saying what it
    // waited for.
    constexpr long PassLimit = 2000000;
    constexpr auto RunDeadline = std::chrono::seconds(600);
    const auto runStart = std::chrono::steady_clock::now();
    std::string failure;
    long passes = 0;
    int lockstepFrames = 0;
    bool droppedOnce = false;
    auto waitedFor = [&clients, &lockstepFrames] {
        std::string what;
        for (int i = 0; i < 2; ++i) {
            const Client& c = clients[i];
            what += " client " + std::to_string(i + 1) + ": " +
                    (c.ended  ? "ended"
                     : c.left ? "left the game, not ended"
                     : !c.inGame ? "not in the game yet (menus)"
                     : c.reported ? "reported its frame"
                                  : "in the game, its frame not reported (a frame or a town's screens)") +
                    ";";
        }
        return what + " lockstep frames " + std::to_string(lockstepFrames);
    };
    while (!(clients[0].ended && clients[1].ended)) {
        if (++passes > PassLimit || std::chrono::steady_clock::now() - runStart > RunDeadline) {
            failure = "the clients did not end; waited for:" + waitedFor();
            break;
        }
        server.pump(1);
        for (Client& c : clients) {
            if (!c.left) takeReports(c);
            if (!c.ended && fixtures::childEnded(c.child, c.result)) {
                c.ended = true;
                takeReports(c);
                c.left = true;
            }
        }
        // A client that gave up ends the run: the other would wait for it to the guard's end.
        for (const Client& c : clients)
            if (c.ended && c.result.exitCode != 0 && failure.empty())
                failure = "a client ended with code " + std::to_string(c.result.exitCode);
        if (!failure.empty()) break;
        bool ready = false, waiting = false;
        for (Client& c : clients) {
            if (c.left) continue;
            if (c.reported) ready = true;
            else waiting = true;  // still in its frame, in a town, or not in the game yet
        }
        if (!ready || waiting) continue;
        // Every byte they sent is read (and what it asks for relayed) before either goes on.
        for (Client& c : clients) {
            if (!c.reported) continue;
            if (c.dropped && c.last.connection == c.connection) continue;  // nothing came on a dead connection
            c.dropped = false;
            c.connection = c.last.connection;
            long serve = 0;
            while (server.trafficOf(c.last.client).received < static_cast<unsigned long long>(c.last.sent)) {
                if (!server.trafficOf(c.last.client).connected || ++serve > PassLimit ||
                    std::chrono::steady_clock::now() - runStart > RunDeadline) {
                    failure = "the server did not get client " + std::to_string(c.last.client) + "'s bytes";
                    break;
                }
                server.pump(1);
            }
        }
        if (!failure.empty()) break;
        // The first frame of the lockstep moves the server's clock well past anything the clients' own clocks
        // reached in the menus, so that their network time only ever goes forward.
        bool restored = droppedOnce;
        for (const Client& c : clients)
            if (!c.left && c.connection < 1) restored = false;
        serverMs += lockstepFrames == 0 ? LockstepStartMs : restored ? SlowFrameMs : 50;
        ++lockstepFrames;
        // Once client 2 has the chat line the server drops every connection: both clients must notice it in
        // play and restore their connections before they go on.
        if (!droppedOnce && fs::exists(marks.file("received"))) {
            droppedOnce = true;
            server.dropConnections();
            for (Client& c : clients) c.dropped = !c.left;
        }
        listMarkers(markers);
        for (Client& c : clients) {
            if (!c.reported) continue;
            Go go;
            go.serverSent = c.dropped ? 0 : static_cast<long long>(server.trafficOf(c.last.client).sent);
            go.ms = serverMs;
            c.reported = false;
            if (!writeWhole(c.go, &go, sizeof go)) c.left = true;
        }
    }
    for (Client& c : clients) {
        ::close(c.go);  // a client still waiting gives up
        if (!c.ended) {
            kill(c.child.pid, SIGKILL);
            c.result = fixtures::finishChild(c.child);
        }
        ::close(c.reports);
    }
    fixtures::ChildResult& r1 = clients[0].result;
    fixtures::ChildResult& r2 = clients[1].result;
    const std::string both = "client 1:\n" + r1.out + "\nclient 2:\n" + r2.out;
    EXPECT_EQ(failure, "") << both;
    EXPECT_GT(lockstepFrames, 0);
    EXPECT_EQ(r1.exitCode, 0) << both;
    EXPECT_EQ(r2.exitCode, 0) << both;
    EXPECT_EQ(r1.log, "");
    EXPECT_EQ(r2.log, "");
    // Each typed the server's port on the "Port" screen; client 2's player typed a name on the "Player" screen.
    EXPECT_EQ(scriptValue(r1.out, "port typed"), "[" + std::to_string(serverPort) + "]") << both;
    EXPECT_EQ(scriptValue(r2.out, "port typed"), "[" + std::to_string(serverPort) + "]") << both;
    EXPECT_EQ(scriptValue(r2.out, "name typed"), std::string("[") + SecondPlayerName + "]") << both;
    EXPECT_EQ(scriptValue(r1.out, "name typed"), "") << both;
    // Client 1 finds only the server's new game and takes it; client 2 finds client 1's game (unnamed) above it.
    EXPECT_EQ(scriptValue(r1.out, "servers"), "[" + newGameRow() + "] [] [] [] []") << both;
    EXPECT_EQ(scriptValue(r2.out, "servers"), "[" + unnamedGame() + "] [" + newGameRow() + "] [] [] []") << both;
    EXPECT_EQ(scriptValue(r1.out, "connected"), "1 1") << both;
    EXPECT_EQ(scriptValue(r2.out, "connected"), "1 2") << both;
    EXPECT_EQ(server.games().size(), 1u);
    // Both in a world; client 1's chat window in the game: the history 30 below the window's top at (85, 110).
    EXPECT_NE(r1.out.find("SCRIPT world 1 "), std::string::npos) << both;
    EXPECT_NE(r2.out.find("SCRIPT world 2 "), std::string::npos) << both;
    EXPECT_EQ(scriptValue(r1.out, "chat-open"), "85 140") << both;
    // Client 2 holds the one line, beeped once for it, and its statistics say the connection is there.
    EXPECT_EQ(scriptValue(r2.out, "received"), "1 1") << both;
    EXPECT_NE(r2.out.find("\nConnection ok\n"), std::string::npos) << both;
    // Client 1 leaves; client 2 sees it gone (no further beep) and leaves too. Each main menu after the game
    // opens the results once: the title screen after them has nothing pending.
    EXPECT_EQ(scriptValue(r2.out, "gone"), defaultPlayerName() + " 1") << both;
    // Each client knows the other player by the name that player logged in with.
    EXPECT_EQ(scriptValue(r1.out, "other-name"), SecondPlayerName) << both;
    EXPECT_EQ(scriptValue(r2.out, "other-name"), defaultPlayerName()) << both;
    // Each client saw the other's vehicle come into play (a copy in record state 2 with the body's unit id) and
    // move while it drove on.
    for (const std::string* out : {&r1.out, &r2.out}) {
        EXPECT_EQ(scriptValue(*out, "remote"), "2 1") << both;
        EXPECT_NE(out->find("SCRIPT remote-seen\n"), std::string::npos) << both;
        EXPECT_EQ(scriptValue(*out, "remote-moved"), "1") << both;
        // The copy is drawn where it stands: in every frame that showed it whole, pixels of it went into the
        // frame, and its shown height stays by the ground under it (it neither sinks into the map nor floats off).
        std::printf("copy seen: drawn %s, height %s\n", scriptValue(*out, "remote-drawn").c_str(),
                    scriptValue(*out, "remote-height").c_str());
        int drawn = -1, looks = -1, lowest = -9999, highest = 9999;
        EXPECT_EQ(std::sscanf(scriptValue(*out, "remote-drawn").c_str(), "%d of %d", &drawn, &looks), 2) << both;
        EXPECT_GT(looks, 20) << both;
        EXPECT_EQ(drawn, looks) << both;
        EXPECT_EQ(std::sscanf(scriptValue(*out, "remote-height").c_str(), "%d %d", &lowest, &highest), 2) << both;
        EXPECT_GE(lowest, -16) << both;
        EXPECT_LE(highest, 300) << both;
    }
    // The item client 1 dropped lay on its own map and on client 2's; client 2 drove over it and took it into its
    // cargo, and on client 1 it left the map for the cargo of client 2's vehicle.
    EXPECT_EQ(scriptValue(r1.out, "dropped"), "1") << both;
    EXPECT_NE(r2.out.find("SCRIPT item-on-map\n"), std::string::npos) << both;
    EXPECT_NE(r2.out.find("SCRIPT picked\n"), std::string::npos) << both;
    std::printf("pick-up: %s\n", scriptValue(r2.out, "pick-up passes").c_str());
    EXPECT_NE(r1.out.find("SCRIPT item-taken-by-copy\n"), std::string::npos) << both;
    // Client 1 threw it away from its vehicle, to the point of the view it aimed at (its energy above the mark,
    // the throw goes where the mouse points); on both maps it flew to the target and came to rest there, at the
    // same place on both (the flight's last step, and the settling each map does on its own ground: seen up to 5
    // apart on the two maps). Where the target lies on a slope the settling carries it on: seen 16 from the
    // target, the same on both maps.
    EXPECT_NE(scriptValue(r1.out, "thrown"), "0 0") << both;
    EXPECT_EQ(scriptValue(r1.out, "thrown-miss"), "0 0") << both;
    {
        int dx1 = 9999, dy1 = 9999, dx2 = 9999, dy2 = 9999;
        EXPECT_EQ(std::sscanf(scriptValue(r1.out, "thrown-lies").c_str(), "%d %d", &dx1, &dy1), 2) << both;
        EXPECT_EQ(std::sscanf(scriptValue(r2.out, "picked-lies").c_str(), "%d %d", &dx2, &dy2), 2) << both;
        for (int d : {dx1, dy1, dx2, dy2}) EXPECT_LE(std::abs(d), 24) << both;
        EXPECT_LE(std::abs(dx1 - dx2), 5) << both;
        EXPECT_LE(std::abs(dy1 - dy2), 5) << both;
    }
    // Client 1 fired its car's special shot; client 2 saw the copy of that car fire it at the shot's time (the
    // shot's state reaches client 2 a frame or two after it left, both clocks being the server's: far within the
    // five seconds a shot's time may lie from the frame's). A state of client 1's car received again while that
    // time is still fresh, as the restored connection sends it, replays it once more: the first replay is the one
    // checked.
    {
        int fired = 0, time = 0;
        EXPECT_EQ(std::sscanf(scriptValue(r1.out, "special-shot").c_str(), "%d %d", &fired, &time), 2) << both;
        EXPECT_EQ(fired, 1) << both;
        EXPECT_EQ(scriptValue(r1.out, "car"), "5 special 1") << both;
        EXPECT_EQ(scriptValue(r2.out, "remote-special-shot"), std::to_string(time)) << both;
    }
    // Client 2 threw an item of its own 83 west of its vehicle; client 1 saw it on its map before it left, and
    // client 2's map still held it after client 1 had gone. The mouse points at the nearest point the view shows
    // (the view turned with the car, its pixels do not fall on every map point): seen 2 off in y.
    {
        int onMapNow = -1, dx = 9999, dy = 9999;
        EXPECT_EQ(std::sscanf(scriptValue(r2.out, "own-thrown").c_str(), "%d %d %d", &onMapNow, &dx, &dy), 3) << both;
        EXPECT_EQ(onMapNow, 1) << both;
        EXPECT_LE(std::abs(dx + 83), 2) << both;
        EXPECT_LE(std::abs(dy), 2) << both;
    }
    EXPECT_NE(r1.out.find("SCRIPT other-item-on-map\n"), std::string::npos) << both;
    EXPECT_EQ(scriptValue(r2.out, "own-item-stays"), "1") << both;
    // Escape opened client 2's in-game menu while the network game ran on, and Escape closed it again.
    EXPECT_EQ(scriptValue(r2.out, "menu-open"), "1") << both;
    EXPECT_NE(r2.out.find("SCRIPT menu-closed\n"), std::string::npos) << both;
    // Client 2 showed the departure of client 1 (a type-0 game always announces it).
    EXPECT_EQ(scriptValue(r2.out, "departure-needs"), "1 1 1") << both;
    EXPECT_EQ(scriptValue(r2.out, "departure"), departureText(defaultPlayerName())) << both;
    for (const std::string* out : {&r1.out, &r2.out}) {
        EXPECT_NE(out->find("SCRIPT screen 2 MultiGame Results screen\n"), std::string::npos) << both;
        EXPECT_EQ(scriptValue(*out, "pending"), "0 shown 1") << both;
        const size_t results = out->find("SCRIPT screen 2 MultiGame Results screen");
        EXPECT_EQ(out->find("SCRIPT screen 2 MultiGame Results screen", results + 1), std::string::npos) << both;
    }
    EXPECT_EQ(scriptValue(r2.out, "results"), std::string("[1. ") + SecondPlayerName + " 0]") << both;
    // The server dropped both connections in play: each client noticed it, restored its connection and played on.
    for (const std::string* out : {&r1.out, &r2.out}) {
        EXPECT_NE(out->find("Connection lost\nConnection restore, code: 1\n"), std::string::npos) << both;
        EXPECT_EQ(scriptValue(*out, "restored"), "1") << both;
    }
    // While the server answered slowly the average lag of events moved from what client 2's statistics showed
    // at the chat line (the frame's 50 ms: samples under 101 ms are dropped) toward what its answers then took,
    // one or two slow frames (a query goes out with the frame's flush; its answer is read in a later frame).
    {
        int atChat = -1, atEnd = -1;
        EXPECT_EQ(std::sscanf(scriptValue(r2.out, "lag").c_str(), "%d %d", &atChat, &atEnd), 2) << both;
        EXPECT_GT(atEnd, atChat) << both;
        EXPECT_GE(atEnd, 101) << both;
        EXPECT_LE(atEnd, 2 * SlowFrameMs) << both;
    }
    // Client 1 left: the item client 2 had picked up (one client 1 had put into play) is still in its world (in
    // its cargo, or on its map when the vehicle's low energy shed the newest item of its hold).
    EXPECT_EQ(scriptValue(r2.out, "items-stay"), "1") << both;
    // Both played on in the world they started in, with their cars whole and the view lit (not faded to black).
    for (const std::string* out : {&r1.out, &r2.out}) {
        int world = -1, whole = -1, light = -1;
        EXPECT_EQ(std::sscanf(scriptValue(*out, "stand").c_str(), "%d %d %d", &world, &whole, &light), 3) << both;
        EXPECT_EQ(world, startWorld) << both;
        EXPECT_EQ(whole, 1) << both;
        EXPECT_GE(light, 10) << both;
        std::printf("stand in world %d: car whole %d, palette light %d\n", world, whole, light);
    }
    // Each vehicle left its town's gate by the forward key alone and drove on.
    for (const std::string* out : {&r1.out, &r2.out}) {
        const std::string drove = scriptValue(*out, "drove");
        EXPECT_GT(drove.empty() ? 0 : std::stoi(drove), 40) << both;
    }
}

// Started in each world a network game can start in: Podish's (0), Lampasso's (1) and VigBoo's (2).
INSTANTIATE_TEST_SUITE_P(StartWorlds, SampleNetwork, ::testing::Values(0, 1, 2));

}  // namespace

// A network game on the sample resource tree: the project's server runs in this process on a free loopback port,
// two clients (the whole program, headless, each on a clock of its own) run in child processes on sample trees of
// their own and are driven from the main menu by keys and clicks. Client 1 creates a game through the host search
// ("New Game on localhost"), client 2 joins that game from the list, both reach the first world; client 1 opens
// the chat (F12), types "hello" and sends it to all; client 2's history shows it, its beep sounded once and its
// statistics say "Connection ok". Client 1 leaves, client 2 sees it gone, leaves as well, and its main menu opens
// the network results once. The clients tell each other how far they are through marker files. Leaving is what
// the in-game menu's quit does in a network game (the script sets it: the interface does not offer that menu yet).
// Both start in the first world.
// The vehicles start at a town's gate and may pass through the town: the script waits while the town's screens run.
#include <gtest/gtest.h>

#include <SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fixtures/sample_game_run.h"
#include "fixtures/child.h"
#include "fixtures/key_press.h"
#include "fixtures/sample_menu_script.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "core/current_world.h"
#include "core/world_open.h"
#include "game/flow/game_rto.h"
#include "game/net/chat_window.h"
#include "game/view/game_view.h"
#include "interface/aci_dispatcher.h"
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
#include "peer_server/peer_server.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "units/unit_net.h"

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
int netReadings = 0;
int fakeNetClock() {
    ++netReadings;
    return fakeNow + netReadings / 64;
}

// What a client is told at its start: its number (1 creates the game, 2 joins it), the server's port and the
// folder of the marker files.
int clientNumber = 0;
int serverPort = 0;
std::string markers;

bool marked(const char* name) { return fs::exists(markers + "/" + name); }
void mark(const char* name) {
    std::FILE* f = std::fopen((markers + "/" + name).c_str(), "w");
    if (f) std::fclose(f);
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

// ---- the menus ----

int worldFrames = 0;    // game frames seen in the world
bool leftGame = false;  // the game was left: the next main menu is the one after the game
std::string lastScreen;
int screenPasses = 0;  // passes on the current screen
int menuPasses = 0;
bool searched = false;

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
        // "Network game" is the entry above "Quit": Up twice from "New game", then Return.
        if (screenPasses == 40 || screenPasses == 50) fixtures::pushKeyPress(SDL_SCANCODE_UP);
        if (screenPasses == 60) fixtures::pushKeyPress(SDL_SCANCODE_RETURN);
    } else if (screen == fixtures::sampleMenuNetworkScreen) {
        if (screenPasses == 10) clickObject(fixtures::sampleMenuNetworkScreen, "HostEntry");
    } else if (screen == "INet Host screen") {
        // The server's port into the port field (option 38) and applied (command 43); then the search, which
        // client 2 starts only once client 1's game is there.
        if (screenPasses == 10) {
            iscreen_option_set_text(38, std::to_string(serverPort).c_str());
            iscreen_game_command(43, 0);
        }
        if (clientNumber == 2 && !marked("created")) menuPasses = 0;
        if (screenPasses >= 12 && !searched && (clientNumber == 1 || marked("created"))) {
            searched = true;
            clickObject("INet Host screen", "SearchEntry");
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
        if (screenPasses == 9 && iscreen_param_screens[0].slots.size() > 4) iscreen_param_screens[0].slots[4].set_value(1);
        if (screenPasses == 10) fixtures::pushKeyPress(SDL_SCANCODE_RETURN);
    }
}

// ---- the game ----

int lastFrame = -1;
int stepFrame = 0;          // the frame the current step began
int step = 0;
int beeps = 0;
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

bool chatHas(const char* text) {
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
const TovrelUnit* remoteUnitOf(int client) {
    const NetPlayer* p = playerOf(client);
    if (!p) return nullptr;
    for (BaseObject* o = actionDispatcher.tail; o; o = o->older)
        if (static_cast<TovrelUnit*>(o)->netRecord == p) return static_cast<TovrelUnit*>(o);
    return nullptr;
}

// Reports once when the other client's vehicle first shows on this client's map (its record's unit state then).
bool remoteReported = false;
int remoteFirstX = 0, remoteFirstY = 0;
bool remoteMoved = false;
void watchRemote(int other) {
    const TovrelUnit* u = remoteUnitOf(other);
    if (u && remoteReported && (u->x != remoteFirstX || u->y != remoteFirstY)) remoteMoved = true;
    if (!u || remoteReported) return;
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
// within the same frame).
std::string departurePrompt;
void takeDeparture(NetPlayer& player) {
    announce_player_leaving(player);
    departurePrompt = promptText();
}

void client1Frame() {
    watchRemote(2);
    switch (step) {
    case 0:
        mark("created");
        std::printf("SCRIPT world %d %d\n", net_client_id, CurrentWorld);
        nextStep();
        break;
    case 1:  // client 2 in the world too: the chat opens
        if (!marked("joined")) stepFrame = worldFrames;
        if (marked("joined")) {
            fixtures::pushKeyPress(SDL_SCANCODE_F12);
            nextStep();
        }
        break;
    case 2:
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
    case 3:
        if (chatHas("Tovrel: hello")) {
            std::printf("SCRIPT sent\n");
            mark("sent");
            fixtures::pushKeyPress(SDL_SCANCODE_ESCAPE);
            nextStep();
        }
        break;
    case 4:  // client 2 has the line: client 1 leaves
        if (!marked("received")) stepFrame = worldFrames;
        if (marked("received") && !ichat_is_open) {
            std::printf("SCRIPT leaving\n");
            leaveGame();
            nextStep();
        }
        break;
    default: break;
    }
}

void client2Frame() {
    watchRemote(1);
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
    case 1:  // the line sent by client 1 arrives
        if (!marked("sent")) stepFrame = worldFrames;
        if (chatHas("Tovrel: hello") && net_statistics_text.tell() > 0) {
            std::printf("SCRIPT received %d %d\n", net_chat_list.count, beeps);
            std::printf("SCRIPT statistics %s\n", net_statistics_text.address());
            mark("received");
            nextStep();
        }
        break;
    case 2: {  // client 1 gone: client 2 leaves too
        if (!marked("left")) stepFrame = worldFrames;
        const NetPlayer* one = playerOf(1);
        if (one && one->status == 2) {
            std::printf("SCRIPT gone %s %d\n", one->name.c_str(), beeps);
            std::printf("SCRIPT departure %s\n", departurePrompt.c_str());
            std::printf("SCRIPT remote-moved %d\n", remoteMoved);
            leaveGame();
            nextStep();
        }
        break;
    }
    default: break;
    }
}

void scriptPass() {
    // A town's screens (the vehicle may pass a town's gate) are not the main menu: the script waits there.
    if (iscreen_running) {
        if (!iscreen_in_town) menuScript();
        return;
    }
    if (!world_is_open || frameCount == lastFrame) return;
    lastFrame = frameCount;
    if (++worldFrames - stepFrame > FrameLimit) giveUp(("frame step " + std::to_string(step)).c_str());
    if (clientNumber == 1)
        client1Frame();
    else
        client2Frame();
}

void runClient(int number) {
    clientNumber = number;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // every line is there even when the guard ends the client
    xtTicksFunction = fakeTicks;
    xtDelayFunction = fakeDelay;
    netClockFunction = fakeNetClock;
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

TEST(SampleNetwork, TwoClientsJoinFromTheMenusAndChat) {
    fixtures::TempDir one, two, marks;
    fixtures::writeSampleTree(one.path());
    fixtures::writeSampleTree(two.path());
    peer::ServerOptions options;
    options.port = 0;
    peer::PeerServer server(options);
    ASSERT_TRUE(server.start());
    serverPort = server.port();
    markers = marks.path();

    fixtures::StartedChild c1 = fixtures::startInChild([] { runClient(1); }, one.path(), marks.file("out1.txt"));
    fixtures::StartedChild c2 = fixtures::startInChild([] { runClient(2); }, two.path(), marks.file("out2.txt"));
    // The server answers until both clients have ended. A client that stops answering (a step that never comes
    // while it waits for the server) is ended after a long while: the last-resort guard of the run.
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    fixtures::ChildResult r1, r2;
    bool end1 = false, end2 = false;
    while (!(end1 && end2)) {
        server.pump(5);
        end1 = end1 || fixtures::childEnded(c1, r1);
        end2 = end2 || fixtures::childEnded(c2, r2);
        if (std::chrono::steady_clock::now() > guard) {
            if (!end1) kill(c1.pid, SIGKILL);
            if (!end2) kill(c2.pid, SIGKILL);
            if (!end1) r1 = fixtures::finishChild(c1);
            if (!end2) r2 = fixtures::finishChild(c2);
            ADD_FAILURE() << "the clients did not end";
            break;
        }
    }
    const std::string both = "client 1:\n" + r1.out + "\nclient 2:\n" + r2.out;
    EXPECT_EQ(r1.exitCode, 0) << both;
    EXPECT_EQ(r2.exitCode, 0) << both;
    EXPECT_EQ(r1.log, "");
    EXPECT_EQ(r2.log, "");
    // Client 1 finds only the server's new game and takes it; client 2 finds client 1's game (unnamed) above it.
    EXPECT_EQ(scriptValue(r1.out, "servers"), "[New Game on localhost] [] [] [] []") << both;
    EXPECT_EQ(scriptValue(r2.out, "servers"), "[NONE] [New Game on localhost] [] [] []") << both;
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
    EXPECT_EQ(scriptValue(r2.out, "gone"), "Tovrel 1") << both;
    // Each client reports the other's vehicle ("remote") when its copy shows up, and client 2 the departure prompt
    // it showed for client 1; the run neither waits for them nor checks them yet (they do not come in every run).
    for (const std::string* out : {&r1.out, &r2.out}) {
        EXPECT_NE(out->find("SCRIPT screen 2 MultiGame Results screen\n"), std::string::npos) << both;
        EXPECT_EQ(scriptValue(*out, "pending"), "0 shown 1") << both;
        const size_t results = out->find("SCRIPT screen 2 MultiGame Results screen");
        EXPECT_EQ(out->find("SCRIPT screen 2 MultiGame Results screen", results + 1), std::string::npos) << both;
    }
    EXPECT_EQ(scriptValue(r2.out, "results"), "[1. Tovrel 0]") << both;
}

}  // namespace

// The sample's network menus as a player meets them, by keys and mouse, against the project's server on a free
// port (never the default 2197): Escape from the hall of fame goes back to the network menu; "Server by name"
// keeps the port the player types, so that the search and the connect reach that server; the "Local servers"
// screen comes up after its search (which listens for its five seconds and ends, whatever the frame clock does).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <memory>
#include <string>

#include "fixtures/key_press.h"
#include "fixtures/sample_game_run.h"
#include "fixtures/sample_game_steps.h"
#include "fixtures/sample_menu_script.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "menus/iscreen_game.h"
#include "menus/iscreen_options.h"
#include "menus/iscreen_records.h"
#include "network/net_clock.h"
#include "network/net_connect.h"
#include "peer_server/peer_server.h"

namespace {

std::unique_ptr<peer::PeerServer> server;
std::string lastScreen;
int screenPasses = 0, passes = 0;
bool wantLan = false;  // the run that visits "Local servers" instead of the host search
bool hallVisited = false;
bool portTyped = false;

// The server goes before the program ends (its end runs the exit handlers, after which the server's own
// statics are gone).
void quit() {
    server.reset();
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

// The server runs whenever the client reads its network clock (its waits) and once a frame.
int serverClock() {
    if (server) server->pump(0);
    return net_process_clock();
}

void typePort(int port) {
    for (int i = 0; i < 6; ++i) fixtures::pushKeyPress(SDL_SCANCODE_BACKSPACE);
    for (char c : std::to_string(port))
        fixtures::pushKeyPress(c == '0' ? SDL_SCANCODE_0 : static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (c - '1')));
    fixtures::pushKeyPress(SDL_SCANCODE_RETURN);
}

bool serverStarted = false;

void script() {
    // The run to the local servers has no server, and the network clock stays the program's own.
    if (!serverStarted && !wantLan) {
        serverStarted = true;
        peer::ServerOptions options;
        options.port = 0;
        server = std::make_unique<peer::PeerServer>(options);
        if (!server->start() || server->port() == 2197) {
            std::printf("SCRIPT no-server\n");
            quit();
        }
        netClockFunction = serverClock;
        std::printf("SCRIPT server on a port of its own\n");
    }
    if (server) server->pump(0);
    else if (!wantLan) return;  // the run is ending
    const iScrScreen* s = iscreen_dispatcher ? iscreen_dispatcher->curScreen : nullptr;
    const std::string screen = s ? s->name : "";
    if (screen != lastScreen) {
        lastScreen = screen;
        screenPasses = 0;
        std::printf("SCRIPT screen %s\n", screen.c_str());
    }
    ++screenPasses;
    if (++passes == 4000) {
        std::printf("SCRIPT stuck %s\n", screen.c_str());
        quit();
    }
    if (screen == fixtures::sampleMenuFirstScreen) {
        // "Network game" is the entry above "Quit": Up twice from "New game", then Return.
        if (screenPasses == 40 || screenPasses == 50) fixtures::pushKeyPress(SDL_SCANCODE_UP);
        if (screenPasses == 60) fixtures::pushKeyPress(SDL_SCANCODE_RETURN);
    } else if (screen == fixtures::sampleMenuNetworkScreen) {
        if (screenPasses == 40) fixtures::clickScreenObject(!hallVisited ? "HallEntry" : wantLan ? "LanEntry" : "HostEntry");
    } else if (screen == "HallOfFame screen") {
        hallVisited = true;
        if (screenPasses == 40) fixtures::pushKeyPress(SDL_SCANCODE_ESCAPE);
    } else if (screen == "Search server screen") {
        if (screenPasses == 20) {
            std::printf("SCRIPT local servers shown\n");
            quit();
        }
    } else if (screen == "INet Host screen") {
        if (screenPasses == 40) fixtures::clickScreenObject(portTyped ? "SearchEntry" : "PortEntry");
    } else if (screen == "Port screen") {
        if (screenPasses == 40) fixtures::clickScreenObject("PortStrID field");
        if (screenPasses == 60) typePort(server->port());
        if (screenPasses == 90) {
            portTyped = true;
            std::printf("SCRIPT port typed [%s] for the server on [%d]\n", iscreen_option_text(OPTION_PORT_STR),
                        server->port());
            fixtures::pushKeyPress(SDL_SCANCODE_ESCAPE);
        }
    } else if (screen == "iSearch server screen") {
        if (screenPasses == 40) fixtures::clickScreenObject("ServerStr0 row");
    } else if (screen == "Server Config screen") {
        if (screenPasses == 20) {
            std::printf("SCRIPT connected %d to a server with %zu game(s)\n", net_game_on, server->games().size());
            quit();
        }
    }
}

struct NetworkMenus : testing::Test {
    fixtures::TempDir dir;
    void SetUp() override {
        fixtures::writeSampleTree(dir.path());
        fixtures::stayInTowns = false;
        server.reset();
        lastScreen.clear();
        screenPasses = passes = 0;
        hallVisited = portTyped = serverStarted = false;
    }
};

TEST_F(NetworkMenus, APlayerWhoTypesAPortReachesTheServerOnIt) {
    wantLan = false;
    const fixtures::ChildResult r = fixtures::runSampleGame(dir.path(), script);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out.find("SCRIPT stuck"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("SCRIPT no-"), std::string::npos) << r.out;
    // Escape from the hall of fame: back to the network menu, not to the main menu.
    EXPECT_NE(r.out.find("SCRIPT screen HallOfFame screen\nSCRIPT screen Network screen\n"), std::string::npos) << r.out;
    const size_t typed = r.out.find("SCRIPT port typed [");
    ASSERT_NE(typed, std::string::npos) << r.out;
    int port = 0, serverPort = -1;
    ASSERT_EQ(std::sscanf(r.out.c_str() + typed, "SCRIPT port typed [%d] for the server on [%d]", &port, &serverPort), 2);
    EXPECT_EQ(port, serverPort);
    EXPECT_NE(r.out.find("SCRIPT connected 1 to a server with 1 game(s)"), std::string::npos) << r.out;
}

// Before, the search's listening measured its five seconds on the frame clock, which stands still between frames
// in a headless run: the screen never came.
TEST_F(NetworkMenus, TheLocalServersScreenComesUpAfterItsSearch) {
    wantLan = true;
    const fixtures::ChildResult r = fixtures::runSampleGame(dir.path(), script);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out.find("SCRIPT stuck"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("SCRIPT local servers shown"), std::string::npos) << r.out;
}

}  // namespace

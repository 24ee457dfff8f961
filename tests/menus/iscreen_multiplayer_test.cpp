// Tests of the multiplayer screens on the sample menus: server pages, connecting with a stale row, the player
// ranking, the results table, one player's results, the time form and the hall of fame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "fixtures/child.h"
#include "fixtures/memory_frame.h"
#include "fixtures/net_loopback.h"
#include "fixtures/sample_areas.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "interface/aci_cursors.h"
#include "media/aci_font.h"
#include "menus/hfont.h"
#include "fixtures/sample_menu_script.h"
#include "menus/iscreen_events.h"
#include "menus/iscreen_game.h"
#include "menus/iscreen_game_commands.h"
#include "menus/iscreen_multiplayer.h"
#include "menus/iscreen_options.h"
#include "menus/iscreen_params.h"
#include "menus/menus_state.h"
#include "menus/sdl_keys_case.h"
#include "game/net/net_start.h"
#include "network/net_chat.h"
#include "network/net_connect.h"
#include "network/net_connection.h"
#include "network/net_game_list.h"
#include "network/net_game_params.h"
#include "network/network_state.h"
#include "peer_server/peer_server.h"
#include "menus/iscreen_input.h"
#include "network/net_players.h"

namespace {

int netInits = 0;

class Multiplayer : public testing::Test {
protected:
    menus_test::SdlKeys sdl;
    fixtures::TempDir dir;
    fixtures::ScopedChdir here{dir.path()};
    fixtures::MemoryFrame frame{800, 600, 0};

    void SetUp() override {
        ASSERT_TRUE(sdl.ok);
        fixtures::SampleTree tree;
        tree.root = dir.path();
        fixtures::writeSampleMenusArea(tree);
        fixtures::writeSampleInterfaceArea(tree);
        testing::internal::CaptureStdout();
        iscreen_prepare();
        iscreen_init();
        iscreen_restore_state();
        testing::internal::GetCapturedStdout();
        ASSERT_NE(iscreen_dispatcher, nullptr);
        netInits = 0;
        iscreenNetInit = [](NetGameEntry*) { return ++netInits, 1; };
    }
    void TearDown() override {
        iscreenNetInit = NetInit;
        net_game_list.clear();
        net_player_list.clear();
        iscreen_multiplayer_reset();
        iscreen_game_type = 0;
        if (iscreen_running)
            iscreen_finit();
        aciFreeFontsC();  // the menus' colour fonts, loaded by iscreen_prepare
    }
    static void servers(int n) {
        net_game_list.clear();
        for (int i = 0; i < n; ++i)
            net_game_list.add(new NetGameEntry(0, 2197, "", i + 1, ("G" + std::to_string(i)).c_str()));
        iscreen_server_head = net_game_list.firstEntry();
    }
    static iScrStringElement* row(const char* screen, const std::string& name) {
        return static_cast<iScrStringElement*>(iscreen_find_object(screen, name.c_str()));
    }
    // The five server rows' texts, "#" marking a locked row.
    static std::vector<std::string> page() {
        std::vector<std::string> out;
        for (int r = 0; r < 5; ++r) {
            iScrStringElement* e = row("Search server screen", "ServerStr" + std::to_string(r));
            out.push_back((e->owner->flags & ISCR_OBJ_LOCKED) ? "#" : e->text);
        }
        return out;
    }
    static std::vector<std::string> column(iScreenResultRow* rows, int part) {
        std::vector<std::string> out;
        for (int i = 0; i < iscreenResultRows; ++i) {
            iScrStringElement* e = part == 0 ? rows[i].placeElement : part == 1 ? rows[i].nameElement : rows[i].numberElement;
            out.push_back(e ? e->text : "(unbound)");
        }
        return out;
    }
};

using Texts = std::vector<std::string>;

TEST_F(Multiplayer, PagesOfTwelveServers) {
    servers(12);
    struct Step {
        int command;
        Texts rows;
    };
    const Step steps[] = {
        {9, {"G0", "G1", "G2", "G3", "G4"}},
        {12, {"G5", "G6", "G7", "G8", "G9"}},
        {12, {"G10", "G11", "#", "#", "#"}},
        {12, {"G10", "G11", "#", "#", "#"}},  // no entry five steps on: nothing changes
    };
    for (const Step& s : steps) {
        iscreen_game_command(s.command, 0);
        EXPECT_EQ(page(), s.rows) << s.command;
    }
    // Previous on the first page follows the links from the first entry to the last: 7 to 11.
    iscreen_server_head = net_game_list.firstEntry();
    iscreen_game_command(11, 0);
    EXPECT_EQ(page(), (Texts{"G7", "G8", "G9", "G10", "G11"}));
}

TEST_F(Multiplayer, ShowingTheListStartsOnItsFirstPage) {
    servers(12);
    struct Step {
        int command;
        Texts rows;
    };
    // The next page moves the list head; showing the list again (LAN 9, internet 29) starts from the first entry.
    const Step steps[] = {
        {12, {"G5", "G6", "G7", "G8", "G9"}},
        {9, {"G0", "G1", "G2", "G3", "G4"}},
        {12, {"G5", "G6", "G7", "G8", "G9"}},
        {29, {"G0", "G1", "G2", "G3", "G4"}},
    };
    for (const Step& s : steps) {
        iscreen_game_command(s.command, 0);
        const char* screen = s.command == 29 ? "iSearch server screen" : "Search server screen";
        Texts rows;
        for (int r = 0; r < 5; ++r) {
            iScrStringElement* e = row(screen, "ServerStr" + std::to_string(r));
            ASSERT_NE(e, nullptr) << screen;
            rows.push_back((e->owner->flags & ISCR_OBJ_LOCKED) ? "#" : e->text);
        }
        EXPECT_EQ(rows, s.rows) << s.command;
    }
}

TEST_F(Multiplayer, NoLocalServerLeavesNoHeadOnTheDeletedListAndConnectFails) {
    servers(7);
    iscreen_game_command(12, 0);  // the head on the sixth entry
    // No game server listens on the own address (loopback) at port 1: the list is deleted, line 1.
    const IPaddress savedOwn = XSocketOwnAddress;
    SDLNet_Write32(0x7F000001, &XSocketOwnAddress.host);
    const int savedPort = iscreen_server_port;
    iscreen_server_port = 1;
    iscreen_game_command(37, 0);
    XSocketOwnAddress = savedOwn;
    iscreen_server_port = savedPort;
    EXPECT_EQ(iscreen_event_line, 1);
    EXPECT_EQ(net_game_list.count, 0);
    EXPECT_EQ(iscreen_server_head, nullptr);
    iscreen_game_command(13, 0);
    iscreen_game_command(14, 0);
    EXPECT_EQ(iscreen_event_line, 1);
    EXPECT_EQ(netInits, 0);
}

TEST_F(Multiplayer, AServerNameIsCutTo36Characters) {
    net_game_list.add(new NetGameEntry(0, 2197, "", 1, std::string(45, 'N').c_str()));
    iscreen_server_head = net_game_list.firstEntry();
    iscreen_show_servers(0);
    EXPECT_EQ(std::string(row("Search server screen", "ServerStr0")->text), std::string(36, 'N'));
}

TEST_F(Multiplayer, ConnectingWithARowBeyondTheListSetsLineOne) {
    servers(7);
    iscreen_game_command(13, 3);
    iscreen_game_command(14, 0);
    EXPECT_EQ(iscreen_event_line, 2);
    EXPECT_EQ(netInits, 1);
    servers(2);  // a shorter list, the row chosen on the longer one
    iscreen_game_command(14, 0);
    EXPECT_EQ(iscreen_event_line, 1);
    EXPECT_EQ(netInits, 1);
}

NetPlayer ranked(int client, const char* name, float score, int status = 1) {
    NetPlayer p;
    p.clientId = client;
    p.name = name;
    p.status = status;
    p.body.setValue(score);
    return p;
}

TEST_F(Multiplayer, ResultsRoundHalfAwayFromZeroAndLeaveTheRestEmpty) {
    net_player_list = {ranked(1, "Low", -3.5f), ranked(2, "High", 3.5f), ranked(3, "Gone", 1.0f, 2),
                       ranked(4, "", 9.0f), ranked(5, "Odd", std::numeric_limits<float>::quiet_NaN(), 1)};
    iscreen_game_command(45, 0);
    // NaN never compares smaller: the bubble sort leaves it where its neighbours put it.
    const Texts names = column(iscreen_results_table, 1);
    const Texts numbers = column(iscreen_results_table, 2);
    EXPECT_EQ(Texts(names.begin(), names.begin() + 5), (Texts{"High", "Gone", "Low", "Odd", ""}));
    EXPECT_EQ(Texts(numbers.begin(), numbers.begin() + 5), (Texts{"4", "1", "-4", "0", ""}));
    EXPECT_EQ(column(iscreen_results_table, 0)[0], "1.");
    EXPECT_EQ(column(iscreen_results_table, 0)[9], "");
    // An empty name locks its row.
    EXPECT_TRUE(iscreen_results_table[4].nameElement->owner->flags & ISCR_OBJ_LOCKED);
}

TEST_F(Multiplayer, PlayerResultsByGameTypeAndARowBeyondTheRanking) {
    NetPlayer p = ranked(1, "Ann", 1.0f);
    p.body[0] = 3;
    p.body[1] = 2;
    const int32_t meanToDeath = 7384, betweenKills = 0;
    std::memcpy(p.body.bytes + 36, &meanToDeath, 4);
    std::memcpy(p.body.bytes + 40, &betweenKills, 4);
    net_player_list = {p};
    iscreen_game_type = 0;
    iscreen_sort_players(0);
    iscreen_game_command(36, 0);
    EXPECT_EQ(column(iscreen_player_table, 1)[0], "Kills");
    const Texts numbers = column(iscreen_player_table, 2);
    EXPECT_EQ(Texts(numbers.begin(), numbers.begin() + 5), (Texts{"3", "2", "2:3:4", "-", ""}));
    iscreen_game_command(36, 1);  // beyond the one ranked player: nothing
    EXPECT_EQ(column(iscreen_player_table, 2), Texts(10, ""));
}

TEST_F(Multiplayer, TimeForm) {
    const std::pair<int, const char*> cases[] = {{7384, "2:3:4"}, {0, "-"}, {59, "0:0:59"}, {3600, "1:0:0"}};
    for (const auto& [v, text] : cases)
        EXPECT_EQ(iscreen_time_text(v), text) << v;
}

TEST_F(Multiplayer, TypeFourRankingPutsZeroLastAndTheOthersAscending) {
    const int32_t values[] = {0, 300, 120, 0, 200};
    const char* names[] = {"a", "b", "c", "d", "e"};
    net_player_list.clear();
    for (int i = 0; i < 5; ++i) {
        NetPlayer p = ranked(i + 1, names[i], 0);
        std::memcpy(p.body.bytes + 40, &values[i], 4);
        net_player_list.push_back(p);
    }
    iscreen_game_type = 4;
    iscreen_sort_players(1);
    Texts order;
    for (NetPlayer* q : iscreen_sorted_players)
        order.push_back(q->name);
    EXPECT_EQ(order, (Texts{"c", "e", "b", "a", "d"}));
}

TEST_F(Multiplayer, KillsLessDeathsRankTypeZeroAndGonePlayersOnlyByScore) {
    NetPlayer a = ranked(1, "a", 0), b = ranked(2, "b", 0), c = ranked(3, "c", 0, 2);
    a.body[0] = 1;
    b.body[0] = 5;
    b.body[1] = 1;
    net_player_list = {a, b, c};
    iscreen_game_type = 0;
    iscreen_sort_players(1);
    ASSERT_EQ(iscreen_sorted_players.size(), 2u);
    EXPECT_EQ(iscreen_sorted_players[0]->name, "b");
    iscreen_sort_players(0);
    EXPECT_EQ(iscreen_sorted_players.size(), 3u);
}

// The sample's network screens against the project's server on a free loopback port: the host search shows the
// server's new game, a click on its row connects and logs in, the parameters of game type 0 are given to the server.
TEST_F(Multiplayer, TheSampleHostSearchConnectsAndGivesTheServerTheParameters) {
    peer::ServerOptions options;
    options.port = 0;
    peer::PeerServer server(options);
    ASSERT_TRUE(server.start());
    bool clockRuns = true;
    fixtures::followServer(server, clockRuns);
    server.clock = [] { return fixtures::NetFakeClock::now; };
    net_socket.verbose = 0;
    iscreenNetInit = NetInit;
    // The screens of the walk exist with their rows.
    for (const char* screen : {"Network screen", "INet Host screen", "Search server screen", "iSearch server screen",
                               "Server Config screen", "Select Game", "HallOfFame screen"})
        EXPECT_NE(iscreen_find_object(screen, (std::string(screen) + " title").c_str()), nullptr) << screen;
    EXPECT_STREQ(iscreen_option_text(22), "localhost");
    iscreen_option_set_text(38, std::to_string(server.port()).c_str());
    testing::internal::CaptureStdout();
    iscreen_game_command(43, 0);
    iscreen_game_command(30, 0);
    EXPECT_EQ(std::string(row("iSearch server screen", "ServerStr0")->text), "New Game on localhost");
    EXPECT_TRUE(row("iSearch server screen", "ServerStr1")->owner->flags & ISCR_OBJ_LOCKED);
    iscreen_game_command(13, 0);
    iscreen_game_command(14, 0);
    EXPECT_EQ(iscreen_event_line, 2);
    EXPECT_EQ(net_game_on, 1);
    iscreen_game_command(22, 0);
    iscreen_game_command(23, 0);
    EXPECT_EQ(iscreen_event_line, 4);  // the server kept them
    ASSERT_EQ(server.games().size(), 1u);
    iscreen_game_command(33, 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(net_game_on, 0);
    fixtures::NetFakeClock::uninstall();
}

// The hall of fame of a game type from the project's server: places, names and values rounded half away from
// zero in the server's order; a game type without entries shows ten empty rows.
TEST_F(Multiplayer, TheHallOfFameShowsTheServersTopListAndTenEmptyRowsWithoutEntries) {
    peer::ServerOptions options;
    options.port = 0;
    peer::PeerServer server(options);
    server.topLists[3] = {{"Ann", 12.5f}, {"Bob", -3.5f}, {"Cid", 0.25f}};
    ASSERT_TRUE(server.start());
    bool clockRuns = true;
    fixtures::followServer(server, clockRuns);
    server.clock = [] { return fixtures::NetFakeClock::now; };
    net_socket.verbose = 0;
    iscreenNetInit = NetInit;
    iscreen_option_set_text(38, std::to_string(server.port()).c_str());
    testing::internal::CaptureStdout();
    for (const int command : {43, 30, 13, 14})
        iscreen_game_command(command, 0);
    ASSERT_EQ(net_game_on, 1);
    iscreen_game_command(42, 3);
    EXPECT_EQ(iscreen_hall_type, 3);
    EXPECT_EQ(column(iscreen_hall_table, 0), (Texts{"1.", "2.", "3.", "", "", "", "", "", "", ""}));
    EXPECT_EQ(column(iscreen_hall_table, 1), (Texts{"Ann", "Bob", "Cid", "", "", "", "", "", "", ""}));
    EXPECT_EQ(column(iscreen_hall_table, 2), (Texts{"13", "-4", "0", "", "", "", "", "", "", ""}));
    iscreen_game_command(42, 0);
    EXPECT_EQ(iscreen_hall_type, 0);
    for (int part = 0; part < 3; ++part)
        EXPECT_EQ(column(iscreen_hall_table, part), Texts(10, "")) << part;
    iscreen_game_command(33, 0);
    testing::internal::GetCapturedStdout();
    fixtures::NetFakeClock::uninstall();
}

// The sample's network screen offers the hall of fame before any server is chosen: without a connection nothing
// is asked (the wait for a reply would end the program) and the table shows ten empty rows.
TEST_F(Multiplayer, TheHallOfFameWithoutAConnectionShowsTenEmptyRows) {
    iscreen_hall_table[0].set("1.", "Old", "5");
    ASSERT_EQ(net_game_on, 0);
    const fixtures::ChildResult r = fixtures::runInChild([] {
        iscreen_game_command(42, 2);
        for (int part = 0; part < 3; ++part)
            for (const std::string& text : column(iscreen_hall_table, part))
                std::printf("[%s]", text.c_str());
        std::printf(" %d\n", iscreen_hall_type);
    });
    EXPECT_EQ(r.exitCode, 0) << r.out << r.log;
    std::string empty;
    for (int i = 0; i < 30; ++i) empty += "[]";
    EXPECT_EQ(r.out, empty + " 2\n");
}

// A refused log-in (the server closes the connection when the password is wrong or the name is taken in the game)
// and a full server (it closes every connection past its cap at once) leave the player on the server list, told
// why under the rows, with no network game on, no restore tried and no fatal record. Before, the refused log-in
// was taken for a lost connection, restored ("no such player") and ended 100 s later in "Time out of Server's
// response receiving".
TEST_F(Multiplayer, ARefusedLogInOrAFullServerKeepsThePlayerOnTheListAndSaysWhy) {
    struct Case {
        const char* password;   // the server's shared password
        int connections;        // the server's cap of connections
        bool nameTaken;         // another player has logged in to the game as "Tovrel" (the default name)
        const char* shown;
    } cases[] = {
        {"secret", 256, false, "Name taken or wrong password"},
        {"ANY TEXT GOES HERE", 256, true, "Name taken or wrong password"},
        {"", 1, false, "The server does not answer"},
    };
    for (const Case& c : cases) {
        peer::ServerOptions options;
        options.port = 0;
        options.password = c.password;
        options.maxConnections = c.connections;
        peer::PeerServer server(options);
        ASSERT_TRUE(server.start());
        const fixtures::ChildResult r = fixtures::runInChild([&] {
            bool clockRuns = true;
            fixtures::followServer(server, clockRuns);
            server.clock = [] { return fixtures::NetFakeClock::now; };
            net_socket.verbose = 0;
            iscreenNetInit = NetInit;
            iscreen_option_set_text(38, std::to_string(server.port()).c_str());
            iscreen_game_command(43, 0);
            iscreen_game_command(30, 0);
            // A full server: another player holds its only connection (once the search's has gone). A taken name:
            // another player has made a game and logged in to it as "Tovrel"; the search lists it first.
            for (int i = 0; i < 20; ++i) server.pump(0);
            XSocket other;
            if ((c.connections == 1 || c.nameTaken) && other.open(fixtures::LOOPBACK, server.port()) != 1)
                std::exit(4);
            if (c.nameTaken) {
                peer::Bytes b = peer::clientGreeting();
                peer::putBytes(b, peer::event(0x89));
                peer::putBytes(b, peer::event(0x83, peer::Bytes{0, 0, 0, 0}));
                peer::Bytes login;
                for (const char* t : {"Tovrel", "ANY TEXT GOES HERE"})
                    login.insert(login.end(), t, t + std::strlen(t) + 1);
                peer::putBytes(b, peer::event(0x88, login));
                other.send(b.data(), static_cast<int>(b.size()));
            }
            for (int i = 0; i < 20; ++i) server.pump(0);
            if (c.nameTaken) {
                iscreen_game_command(30, 0);
                std::printf("\nfirst row [%s]\n", row("iSearch server screen", "ServerStr0")->text);
            }
            iscreen_game_command(13, 0);
            iscreen_game_command(14, 0);
            std::printf("\nline %d on %d [%s]\n", iscreen_event_line, net_game_on,
                        row("iSearch server screen", "NetStateStr")->text);
        });
        EXPECT_EQ(r.exitCode, 0) << r.out << r.log;
        EXPECT_EQ(r.log, "");
        EXPECT_NE(r.out.find(std::string("\nline 1 on 0 [") + c.shown + "]\n"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Connection lost"), std::string::npos) << r.out;
        if (c.nameTaken) {
            EXPECT_EQ(r.out.find("\nfirst row [New Game"), std::string::npos) << r.out;
        }
    }
}

// The network password field shows a '*' for each character of the password (the built-in "ANY TEXT GOES HERE" at
// first), measured and drawn so, also while it is typed; the option keeps the text. Before, it showed in clear.
TEST_F(Multiplayer, ThePasswordFieldIsShownMasked) {
    auto* field = row(fixtures::sampleMenuIdentScreen, "PasswordString");
    ASSERT_NE(field, nullptr);
    EXPECT_STREQ(iscreen_option_text(OPTION_PASSWORD), "ANY TEXT GOES HERE");
    char shown[iscreenStringSize];
    EXPECT_STREQ(field->shown_text(shown), "******************");
    ASSERT_TRUE(field->measure().ok());
    EXPECT_EQ(field->sizeX, hfont_text_width("******************", field->font, field->space));
    EXPECT_NE(field->sizeX, hfont_text_width("ANY TEXT GOES HERE", field->font, field->space));
    // Other fields show their texts as they are.
    auto* name = row(fixtures::sampleMenuIdentScreen, "PlayerName");
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name->shown_text(shown), name->text);
}

}  // namespace

// Tests of the game, server, player and top lists: display names, the raw game list reply, queries of the
// project's server, the local network search, game data and the top list.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/child.h"
#include "fixtures/net_loopback.h"
#include "lib/socket/xsocket.h"
#include "lib/zurur/xreader.h"
#include "network/net_buffers.h"
#include "network/net_connect.h"
#include "network/net_connection.h"
#include "network/net_game_data.h"
#include "network/net_game_list.h"
#include "network/net_players.h"
#include "network/net_top_list.h"
#include "network/network_state.h"
#include "peer_server/peer_server.h"

namespace {

using peer::Bytes;

// Relies on nextEntry giving null after the last entry, although the first entry's prevEntry leads
// round to the last.
std::vector<std::string> names(const NetGameList& list) {
    std::vector<std::string> out;
    for (NetGameEntry* e = list.firstEntry(); e; e = e->nextEntry()) out.push_back(e->name);
    return out;
}

// An identifier of 0 gives "New Game on " and the host, or the dotted address where the host is
// null. Another identifier gives the game's name, or the host where that name is empty. The result
// is cut to 50 characters, prefix included.
TEST(NetGameEntryTest, DisplayNames) {
    struct Case {
        int32_t ipv4;
        const char* host;
        int32_t id;
        const char* game;
        std::string expected;
    };
    // 64 characters are past the limit of 50: as a game name 50 of them stay, as a host 38 do,
    // since "New Game on " takes 12.
    const std::string sixtyFour(64, 'g');
    const Case cases[] = {
        {0x7F000001, nullptr, 0, nullptr, "New Game on 127.0.0.1"},
        {static_cast<int32_t>(0xC0A80102u), nullptr, 0, nullptr, "New Game on 192.168.1.2"},
        {0x7F000001, "alpha", 0, nullptr, "New Game on alpha"},
        {0x7F000001, "alpha", 9, "Race", "Race"},
        {0x7F000001, "alpha", 9, "", "alpha"},
        {0, nullptr, 9, sixtyFour.c_str(), std::string(50, 'g')},
        {0, sixtyFour.c_str(), 0, nullptr, "New Game on " + std::string(38, 'g')},
    };
    for (const Case& c : cases) {
        const NetGameEntry e(c.ipv4, 2197, c.host, c.id, c.game);
        EXPECT_EQ(e.name, c.expected);
        EXPECT_EQ(e.gameId, c.id);
        EXPECT_EQ(e.configured, 0);
        EXPECT_EQ(e.params.gameType, 2);
    }
}

TEST(NetGameParamsTest, ConstructionAndTheRecordOnTheWire) {
    const NetGameParams p(1000);  // (1000 | 1) x 6386891 = 6393277891, in 32 bits 2098310595
    EXPECT_EQ(p.seed, 2098310595);
    EXPECT_EQ(p.gameType, 2);
    NetGameParams q = NetGameParams::cleared();
    q.gameType = 1;
    q.world = -1;
    // Four different bytes show the byte order: the low byte 4 lands at wire[40] and the high byte
    // 1 at wire[43], the end of the 44-byte record.
    q.fifth = 0x01020304;
    uint8_t wire[44];
    net_write_game_params(q, wire);
    EXPECT_EQ(wire[4], 1);
    EXPECT_EQ(wire[24], 0xFF);
    EXPECT_EQ(wire[27], 0xFF);
    EXPECT_EQ(wire[40], 4);
    EXPECT_EQ(wire[43], 1);
    const NetGameParams back = net_read_game_params(wire);
    EXPECT_EQ(back.world, -1);
    EXPECT_EQ(back.fifth, 0x01020304);
    EXPECT_EQ(back.gloryCount(), -1);
}

class NetGameListReplyTest : public ::testing::Test {
protected:
    NetGameList list;
    void TearDown() override { list.clear(); }
    // n is written as given, not taken from games, so a test can announce more games than it
    // sends. Each game is an int32 identifier and a NUL-terminated name. The size in front counts
    // the code and the body but not its own two bytes: with Derby and Rally it is 1 + 1 + 10 + 10
    // = 22, in a reply of 24 bytes.
    static Bytes reply(int code, int n, const std::vector<std::pair<int32_t, std::string>>& games) {
        Bytes body{static_cast<uint8_t>(n)};
        for (const auto& [id, name] : games) {
            peer::put32(body, id);
            peer::putText(body, name);
        }
        return peer::event(code, body);
    }
    int read(const Bytes& b, int noGames) {
        return net_read_game_list(b.data(), static_cast<int>(b.size()), list, 0x7F000001, 2197, "host", noGames);
    }
};

TEST_F(NetGameListReplyTest, GamesThenTheNewGameEntry) {
    EXPECT_EQ(read(reply(0xC1, 2, {{7, "Derby"}, {9, "Rally"}}), 0), 3);
    EXPECT_EQ(names(list), (std::vector<std::string>{"Derby", "Rally", "New Game on host"}));
    EXPECT_EQ(list.firstEntry()->gameId, 7);
    EXPECT_EQ(list.firstEntry()->prevEntry()->gameId, 0);  // the first's previous is the last
}

TEST_F(NetGameListReplyTest, WithNoGamesOnlyTheNewGameEntry) {
    EXPECT_EQ(read(reply(0xC1, 2, {{7, "Derby"}, {9, "Rally"}}), 1), 1);
    EXPECT_EQ(names(list), (std::vector<std::string>{"New Game on host"}));
}

// A reply under another code does not even give the New Game entry, unlike a list with no games.
TEST_F(NetGameListReplyTest, AnotherCodeAddsNothing) {
    EXPECT_EQ(read(reply(0xC2, 0, {}), 0), 0);
    EXPECT_EQ(list.count, 0);
}

// Three games are announced and two written. The size field still promises 24 bytes in all while
// 21 are left, so here the length received ends the reading. The New Game entry is added all the
// same.
TEST_F(NetGameListReplyTest, AGameCutOffByTheEndOfTheDataIsNotTaken) {
    Bytes b = reply(0xC1, 3, {{7, "Derby"}, {9, "Rally"}});
    b.resize(b.size() - 3);  // "Rally" loses "ly" and its NUL
    EXPECT_EQ(read(b, 0), 2);
    EXPECT_EQ(names(list), (std::vector<std::string>{"Derby", "New Game on host"}));
}

// A reply's size field bounds its games: a size that cannot hold the code and the count leaves no games (the
// reply is exactly the four bytes received, so a read past them is caught), a smaller size than the games
// written cuts the games there.
TEST_F(NetGameListReplyTest, TheGamesAreReadWithinTheEventSize) {
    struct Case {
        const char* what;
        uint16_t size;
        size_t keep;  // bytes of the reply received
        std::vector<std::string> names;
    };
    // The sizes are the code and the count (2), then an identifier (4) and a name with its NUL (6)
    // for each game. The cut row gives 21, one less than the full 22, so "Rally" lacks its NUL and
    // is dropped whole. A keep of 100 is more than the reply's 24 bytes and leaves it uncut.
    const Case cases[] = {
        {"size 0", 0, 4, {"New Game on host"}},
        {"size 1", 1, 4, {"New Game on host"}},
        {"size 2", 2, 4, {"New Game on host"}},
        {"size 0, games after", 0, 100, {"New Game on host"}},
        {"first game only", 2 + 4 + 6, 100, {"Derby", "New Game on host"}},
        {"second game cut", 2 + 4 + 6 + 4 + 5, 100, {"Derby", "New Game on host"}},
        {"both games", 2 + 4 + 6 + 4 + 6, 100, {"Derby", "Rally", "New Game on host"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b = reply(0xC1, 2, {{7, "Derby"}, {9, "Rally"}});
        // Overwritten after the reply is built, low byte first: the count byte still says two
        // games, so the size has to stop the reading.
        b[0] = static_cast<uint8_t>(c.size);
        b[1] = static_cast<uint8_t>(c.size >> 8);
        if (c.keep < b.size())
            b.resize(c.keep);
        EXPECT_EQ(read(b, 0), static_cast<int>(c.names.size()));
        EXPECT_EQ(names(list), c.names);
        // The cases share the fixture's list, and the names compared must come from one reply.
        list.clear();
    }
}

// Queries of the project's server over loopback TCP.
class NetServerListTest : public ::testing::Test {
protected:
    // Made by start() and not by SetUp, so that a test can set its options first.
    std::unique_ptr<peer::PeerServer> server;
    bool clockRuns = true;
    NetGameEntry entry;

    // Port 0 lets the system choose a free port, whatever the given options hold, so
    // server->port() is read after the server has started.
    void start(const peer::ServerOptions& given = {}) {
        peer::ServerOptions options = given;
        options.port = 0;
        server = std::make_unique<peer::PeerServer>(options);
        ASSERT_TRUE(server->start());
        fixtures::followServer(*server, clockRuns);
        server->clock = [] { return fixtures::NetFakeClock::now; };
        entry = NetGameEntry(fixtures::LOOPBACK, server->port(), nullptr, 0, nullptr);
    }
    void SetUp() override {
        net_socket.verbose = 0;
    }
    // The server is destroyed last, after the fake clock is uninstalled and the client's
    // connection is closed.
    void TearDown() override {
        fixtures::NetFakeClock::uninstall();
        net_socket.close();
        server.reset();
    }
    // Attaches this process's client to a new game.
    void attach() { ASSERT_GT(net_attach_game(&entry), 0); }
};

// The entry shows the host as it was typed, so one server appears under two names. The second
// search_inet leaves one entry without a clear in between: a search replaces the earlier result.
// query_host gets no host text here, and the name falls back to the address.
TEST_F(NetServerListTest, AServerWithoutGamesGivesOneNewGameEntry) {
    start();
    EXPECT_EQ(net_game_list.search_inet("127.0.0.1", server->port()), 1);
    EXPECT_EQ(names(net_game_list), (std::vector<std::string>{"New Game on 127.0.0.1"}));
    EXPECT_EQ(net_game_list.firstEntry()->gameId, 0);
    EXPECT_EQ(net_game_list.hostText, "127.0.0.1");
    EXPECT_EQ(net_game_list.search_inet("localhost", server->port()), 1);
    EXPECT_EQ(names(net_game_list), (std::vector<std::string>{"New Game on localhost"}));
    net_game_list.clear();
    EXPECT_EQ(net_game_list.query_host(fixtures::LOOPBACK, server->port(), nullptr, 0), 1);
    EXPECT_EQ(names(net_game_list), (std::vector<std::string>{"New Game on 127.0.0.1"}));
}

TEST_F(NetServerListTest, TheGamesOfTheServerAreListedBeforeTheNewGame) {
    start();
    attach();
    std::string name = "Derby";
    NetGameParams params = NetGameParams::cleared();
    unsigned extra = 0;
    EXPECT_EQ(net_set_game_data(name, &params, &extra), 1);
    // A second list, filled while this client stays attached to the game it has just named. The
    // last argument of query_host leaves the games out when it is 1.
    NetGameList other;
    EXPECT_EQ(other.query_host(fixtures::LOOPBACK, server->port(), nullptr, 0), 2);
    EXPECT_EQ(names(other), (std::vector<std::string>{"Derby", "New Game on 127.0.0.1"}));
    EXPECT_EQ(other.firstEntry()->gameId, net_server_entry.gameId);
    other.clear();
    EXPECT_EQ(other.query_host(fixtures::LOOPBACK, server->port(), nullptr, 1), 1);
    EXPECT_EQ(names(other), (std::vector<std::string>{"New Game on 127.0.0.1"}));
    other.clear();
}

// A failed query adds no New Game entry. The second call uses the port of the running server, so
// its 0 comes from the missing address and host and not from a refused connection.
TEST_F(NetServerListTest, AServerThatCannotBeReachedAddsNothing) {
    start();
    fixtures::RefusingPort refusing;
    EXPECT_EQ(net_game_list.query_host(fixtures::LOOPBACK, refusing.port(), nullptr, 0), 0);
    EXPECT_EQ(net_game_list.query_host(0, server->port(), nullptr, 0), 0);  // neither address nor host
    EXPECT_EQ(net_game_list.count, 0);
}

TEST_F(NetServerListTest, TheLocalServerIsAskedAtTheOwnAddress) {
    start();
    attach();  // a game exists, but the local search does not take the games
    // The address is shared by the process and has to be put back. The check before that is an
    // EXPECT, which goes on after a failure, so the address is restored then too. host is in
    // network byte order, hence htonl.
    const IPaddress saved = XSocketOwnAddress;
    XSocketOwnAddress.host = htonl(0x7F000001);
    EXPECT_EQ(net_find_local_server(server->port()), 1);
    XSocketOwnAddress = saved;
    EXPECT_EQ(names(net_game_list), (std::vector<std::string>{"New Game on 127.0.0.1"}));
}

TEST_F(NetServerListTest, NoOwnAddressIsFatal) {
    start();
    // A fatal error ends the process, so the call runs in a child, and the address set to 0 there
    // needs no restoring here.
    auto r = fixtures::runInChild([this] {
        XSocketOwnAddress.host = 0;
        net_find_local_server(server->port());
    });
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.log.find("You have an incompatible network configuration. Please consult Readme.txt on how to "
                         "configure your network for Tovrels multiplayer."),
              std::string::npos)
        << r.log;
}

// A free UDP port of the loopback address (bound for a moment, then given back).
int freeUdpPort() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    // The braces leave sin_port at 0, so bind picks a free port, and getsockname tells which one.
    // If a call fails the result is 0, which the callers check.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

TEST_F(NetServerListTest, TheLanSearchAsksEachAnnouncedServerOnceAtTheSenderAddress) {
    const int udpPort = freeUdpPort();
    ASSERT_GT(udpPort, 0);
    peer::ServerOptions options;
    options.announceAddress = 0x7F000001;
    options.announcePort = udpPort;
    options.announcePeriodMs = 500;               // about ten announcements in the search's 5 s
    options.announcedAddress = 0x0A090807;        // 10.9.8.7: not where the server is
    start(options);
    EXPECT_EQ(net_game_list.search_lan(udpPort), 1);
    EXPECT_EQ(server->gameQueries(), 1);
    // An announcement of 8 bytes has no name: the entry shows the address it came from.
    EXPECT_EQ(names(net_game_list), (std::vector<std::string>{"New Game on 127.0.0.1"}));
    EXPECT_EQ(net_game_list.firstEntry()->address, 0x7F000001);
    EXPECT_EQ(net_game_list.firstEntry()->port, server->port());
}

TEST_F(NetServerListTest, ANamedAnnouncementShowsItsNameUpperCased) {
    const int udpPort = freeUdpPort();
    ASSERT_GT(udpPort, 0);
    peer::ServerOptions options;
    options.announceAddress = 0x7F000001;
    options.announcePort = udpPort;
    options.announceName = "garage 7";
    start(options);
    EXPECT_EQ(net_game_list.search_lan(udpPort), 1);
    EXPECT_EQ(names(net_game_list), (std::vector<std::string>{"New Game on GARAGE 7"}));
}

// Without a name an announcement is 8 bytes, also the least that is accepted: 7 bytes are refused.
// The port is unsigned, so 0xFFFF reads as 65535. A name is cut to 50 characters, here the 5 of
// "ABC-Z" and 45 of the 100 that follow.
TEST(NetAnnouncementTest, Reading) {
    NetAnnouncement a;
    Bytes b = peer::announcement(0x0A090807, 2197, "");
    ASSERT_EQ(b.size(), 8u);
    ASSERT_TRUE(net_read_announcement(b.data(), 8, a));
    EXPECT_EQ(a.address, 0x0A090807);
    EXPECT_EQ(a.port, 2197);
    EXPECT_EQ(a.name, "");
    b = peer::announcement(1, 0xFFFF, "abc-Z" + std::string(100, 'q'));
    ASSERT_TRUE(net_read_announcement(b.data(), static_cast<int>(b.size()), a));
    EXPECT_EQ(a.port, 65535);
    EXPECT_EQ(a.name, "ABC-Z" + std::string(45, 'Q'));
    EXPECT_FALSE(net_read_announcement(b.data(), 7, a));
    b[1] = 'Y';
    EXPECT_FALSE(net_read_announcement(b.data(), static_cast<int>(b.size()), a));
}

// The first net_set_game_data gets its own values back from the server, which gives 1 and sets
// configured. After that the call no longer stores anything: it overwrites the caller's name and
// parameters with the server's and still gives 1.
TEST_F(NetServerListTest, GameDataStoredUnchangedGivesOneAndTheExtraByte) {
    peer::ServerOptions options;
    options.gameDataExtra = 3;
    start(options);
    attach();
    std::string name = "Derby";
    NetGameParams params = NetGameParams::cleared();
    params.gameType = 1;
    params.startCash = 500;
    unsigned extra = 0;
    EXPECT_EQ(net_get_game_data(name, &params, &extra), 0);  // not configured yet
    EXPECT_EQ(net_set_game_data(name, &params, &extra), 1);
    EXPECT_EQ(extra, 3u);
    EXPECT_EQ(net_server_entry.configured, 1);
    EXPECT_EQ(ektNetGameType, 1);
    // Configured: the server's values come back whatever is asked.
    std::string other = "Other";
    NetGameParams changed = NetGameParams::cleared();
    changed.gameType = 4;
    extra = 0;
    EXPECT_EQ(net_set_game_data(other, &changed, &extra), 1);
    EXPECT_EQ(other, "Derby");
    EXPECT_EQ(changed.gameType, 1);
    EXPECT_EQ(changed.startCash, 500);
    EXPECT_EQ(extra, 3u);
    std::string read;
    NetGameParams got = NetGameParams::cleared();
    EXPECT_EQ(net_get_game_data(read, &got, &extra), 1);
    EXPECT_EQ(read, "Derby");
    EXPECT_EQ(got.startCash, 500);
}

// storedGameType makes the server answer with type 3 whatever it is sent. The answer then differs
// from the request, which gives 0 and overwrites the caller's parameters.
TEST_F(NetServerListTest, GameDataAnsweredWithAnotherTypeGivesZeroAndTheServerValues) {
    peer::ServerOptions options;
    options.storedGameType = 3;
    start(options);
    attach();
    std::string name = "Derby";
    NetGameParams params = NetGameParams::cleared();
    params.gameType = 1;
    params.startCash = 500;
    // Starts at 9 so that the 0 expected below is seen to be written by the call.
    unsigned extra = 9;
    EXPECT_EQ(net_set_game_data(name, &params, &extra), 0);
    EXPECT_EQ(params.gameType, 3);
    EXPECT_EQ(params.startCash, 500);
    EXPECT_EQ(name, "Derby");
    EXPECT_EQ(extra, 0u);
    EXPECT_EQ(ektNetGameType, 3);  // the universe follows the server's record
}

// attach() has to come first, as query takes a game type and no server. The values 12.5 and -3
// have exact float forms, so comparing them for equality works.
TEST_F(NetServerListTest, TheTopListOfAGameType) {
    start();
    server->topLists[1] = {{"Ann", 12.5f}, {std::string(60, 'n'), -3.0f}};
    attach();
    NetTopList top;
    top.query(1);
    ASSERT_EQ(top.count, 2);
    EXPECT_EQ(top.firstEntry()->name, "Ann");
    EXPECT_EQ(top.firstEntry()->value, 12.5f);
    const NetTopEntry* second = static_cast<NetTopEntry*>(top.firstEntry()->next);
    EXPECT_EQ(second->name, std::string(50, 'n'));
    EXPECT_EQ(second->value, -3.0f);
    top.clear();
    top.query(2);
    EXPECT_EQ(top.count, 0);
}

// The peer waits for two events and answers 0xCD with an empty body, which ends the client. Exit
// codes 5 and 6 mark a failed setup, so the parent can tell it from the fatal error it expects.
TEST(NetGameDataScriptTest, AServerThatDoesNotTakeTheDataIsFatal) {
    auto r = fixtures::runInChild([] {
        peer::ScriptedPeer script;
        if (!script.start())
            std::exit(5);
        fixtures::followScript(script);
        script.accept().expectEvent().expectEvent().send(peer::event(0xCD));
        if (net_socket.open(fixtures::LOOPBACK, script.port()) != 1)
            std::exit(6);
        // No attach runs here, so the state is set by hand. configured must be 0, since a
        // configured game is not sent to the server again.
        net_protocol_level = 1;
        net_server_entry.configured = 0;
        std::string name = "Derby";
        NetGameParams params = NetGameParams::cleared();
        net_set_game_data(name, &params, nullptr);
    });
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.exitCode, 5);
    EXPECT_NE(r.exitCode, 6);
    EXPECT_NE(r.log.find("Network error: unable to configure server"), std::string::npos) << r.log;
}

// Client 40 is passed over, but its 65 bytes must still be read, or client 5 behind it would be
// read from the wrong place. Each body is filled with its client's number, so body[51] being 5
// shows that the entry was read to its end.
TEST(NetPlayerListTest, LoadingTheListFindsTheOwnEntryAndPassesOverBadClients) {
    Bytes b{3};
    const int clients[3] = {2, 40, 5};
    for (int c : clients) {
        peer::put8(b, c);
        peer::put8(b, 1);    // status
        peer::put8(b, 4);    // world
        peer::put16(b, -2);  // x
        peer::put16(b, 7);   // y
        peer::putText(b, c == 5 ? "Own" : "Other");
        Bytes body(52, static_cast<uint8_t>(c));
        peer::putBytes(b, body);
    }
    net_client_id = 5;
    XReader in(b);
    EXPECT_TRUE(net_player_list.load(in));
    EXPECT_TRUE(in.atEnd());
    ASSERT_EQ(net_player_list.size(), 2u);
    ASSERT_NE(net_own_player, nullptr);
    EXPECT_EQ(net_own_player->name, "Own");
    EXPECT_EQ(net_own_player->x, -2);
    EXPECT_EQ(net_own_player->world, 4);
    EXPECT_EQ(net_own_player->body[51], 5);
    EXPECT_EQ(net_player_list.colour_mask(5), 1 << 4);  // byte 2 of client 5's body is 5
    // A list cut short keeps the entries read whole.
    XReader cut(b.data(), b.size() - 1);
    // One byte short, so client 5's entry is incomplete and is dropped. Client 2 alone is left:
    // the load replaces the earlier list, and net_own_player goes back to null instead of pointing
    // to an entry that is gone.
    EXPECT_FALSE(net_player_list.load(cut));
    EXPECT_EQ(net_player_list.size(), 1u);
    EXPECT_EQ(net_own_player, nullptr);
    net_player_list.clear();
    net_client_id = 0;
}

}  // namespace

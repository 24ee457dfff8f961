// Hostile peers against the project's game server on loopback: restores of live slots, unchecked log-ins,
// events for other players' vehicles, slot and game hoarding, a client that stops reading, oversized replies,
// connection floods and silent connections. Every wait is a bounded count of server passes.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/tempdir.h"
#include "network/net_protocol.h"
#include "peer_server/peer_server.h"

namespace {

using peer::Bytes;

int serverMs = 1000;
int serverClock() { return serverMs; }
constexpr int PASSES = 3000;  // passes of the server a peer waits for something at most

// A peer speaking raw bytes over its own loopback socket (optionally from another loopback address).
struct RawPeer {
    int fd = -1;
    Bytes in;
    bool ended = false;

    ~RawPeer() { close(); }
    void close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    bool connect(int port, const char* from = nullptr, int receiveBuffer = 0) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (receiveBuffer) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        if (from) {
            sockaddr_in local{};
            local.sin_family = AF_INET;
            inet_pton(AF_INET, from, &local.sin_addr);
            if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) return false;
        }
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    }
    void send(const Bytes& b) {
        size_t at = 0;
        while (at < b.size()) {
            const ssize_t n = ::send(fd, b.data() + at, b.size() - at, MSG_NOSIGNAL);
            if (n <= 0) return;
            at += static_cast<size_t>(n);
        }
    }
    void readSome() {
        uint8_t chunk[65536];
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n == 0) ended = true;
        if (n > 0) in.insert(in.end(), chunk, chunk + n);
    }
    // The next n raw bytes; empty when they do not come.
    Bytes raw(peer::PeerServer& s, size_t n) {
        for (int pass = 0; pass < PASSES && in.size() < n && !ended; ++pass) {
            s.pump(1);
            readSome();
        }
        if (in.size() < n) return {};
        Bytes out(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n));
        in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n));
        return out;
    }
    // The next whole event; empty when none comes.
    Bytes event(peer::PeerServer& s) {
        const Bytes head = raw(s, 2);
        if (head.empty()) return {};
        Bytes rest = raw(s, static_cast<size_t>(head[0] | head[1] << 8));
        Bytes e = head;
        e.insert(e.end(), rest.begin(), rest.end());
        return e;
    }
    // The next event whose code is `code`, skipping notices; empty when none comes.
    Bytes reply(peer::PeerServer& s, int code, int skipAtMost = 64) {
        for (int i = 0; i < skipAtMost; ++i) {
            Bytes e = event(s);
            if (e.size() < 3 || e[2] == code) return e;
        }
        return {};
    }
    // True once the server has closed the connection.
    bool closedBy(peer::PeerServer& s) {
        for (int pass = 0; pass < PASSES && !ended; ++pass) {
            s.pump(1);
            readSome();
        }
        return ended;
    }
    // Greeting, probe and attach: the client number the attach reply gives (0: none; -1: no reply).
    int join(peer::PeerServer& s, int32_t game) {
        send(peer::clientGreeting());
        if (raw(s, NET_SERVER_GREETING_BYTES).empty()) return -1;
        send(peer::event(NET_TIME_QUERY));
        if (event(s).empty()) return -1;
        return attach(s, game);
    }
    int attach(peer::PeerServer& s, int32_t game) {
        Bytes body;
        peer::put32(body, game);
        send(peer::event(NET_ATTACH, body));
        const Bytes r = reply(s, NET_ATTACH_REPLY);
        if (r.size() < 13) return -1;
        reply(s, NET_ATTACH_EXTRA);
        return r[12];
    }
    void logIn(const std::string& name, const std::string& password) {
        Bytes body;
        peer::putText(body, name);
        peer::putText(body, password);
        send(peer::event(NET_REGISTER_PLAYER, body));
    }
    // A time query and its reply: everything the server had for this peer before comes first.
    std::vector<Bytes> eventsUntilTime(peer::PeerServer& s) {
        send(peer::event(NET_TIME_QUERY));
        std::vector<Bytes> seen;
        for (int i = 0; i < 256; ++i) {
            Bytes e = event(s);
            if (e.size() < 3) break;
            if (e[2] == NET_TIME_REPLY) return seen;
            seen.push_back(e);
        }
        seen.push_back({});  // no time reply: the list ends with an empty event
        return seen;
    }
};

Bytes restoreEvent(int32_t game, int client) {
    Bytes body;
    peer::put32(body, game);
    peer::put8(body, client);
    return peer::event(NET_RESTORE, body);
}

Bytes updateEvent(int32_t id, int extra = 0) {
    Bytes body;
    peer::put32(body, id);
    for (int i = 0; i < 8; ++i) peer::put8(body, 0);  // float64 time 0
    peer::put16(body, 100);
    peer::put16(body, 200);
    for (int i = 0; i < extra; ++i) peer::put8(body, 0x55);
    return peer::event(NET_UPDATE_OBJECT, body);
}

Bytes chatEvent(uint32_t mask, const std::string& text) {
    Bytes body;
    peer::put32(body, static_cast<int32_t>(mask));
    peer::putText(body, text);
    return peer::event(NET_CHAT, body);
}

int32_t vehicleOf(int client) { return (9 << 16) | (1 << 22) | (client << 26) | 1; }

bool hasCode(const std::vector<Bytes>& events, int code) {
    for (const Bytes& e : events)
        if (e.size() >= 3 && e[2] == code) return true;
    return false;
}

bool logMentions(const peer::PeerServer& s, const std::string& words) {
    for (const std::string& line : s.logLines())
        if (line.find(words) != std::string::npos) return true;
    return false;
}

class HostilePeerTest : public ::testing::Test {
protected:
    std::unique_ptr<peer::PeerServer> server;
    int32_t game = 0;

    void start(peer::ServerOptions o = {}) {
        serverMs = 1000;
        o.port = 0;
        server = std::make_unique<peer::PeerServer>(o);
        server->clock = serverClock;
        ASSERT_TRUE(server->start()) << server->lastLog();
    }
    // Two players in one game, logged in as Ann (client 1) and Bob (client 2).
    void twoPlayers(RawPeer& a, RawPeer& b, const std::string& password = "pw") {
        ASSERT_TRUE(a.connect(server->port()));
        ASSERT_EQ(a.join(*server, 0), 1);
        game = server->games().at(0).id;
        a.logIn("Ann", password);
        ASSERT_TRUE(b.connect(server->port()));
        ASSERT_EQ(b.join(*server, game), 2);
        b.logIn("Bob", password);
        // Bob's time reply comes once the server has taken his log-in, so Ann's query after it finds the notice
        // of his name before its reply, whichever connection the server reads first.
        b.eventsUntilTime(*server);
        a.eventsUntilTime(*server);
    }
};

// ---- a restore never takes a live slot ----

TEST_F(HostilePeerTest, AStrangersRestoreOfALiveSlotIsRefusedAndItsChatGoesNowhere) {
    start();
    RawPeer a, b, stranger;
    ASSERT_NO_FATAL_FAILURE(twoPlayers(a, b));
    ASSERT_TRUE(stranger.connect(server->port()));
    Bytes both = restoreEvent(game, 1);
    const Bytes chat = chatEvent(0xFFFFFFFFu, "I am Ann");
    both.insert(both.end(), chat.begin(), chat.end());
    stranger.send(both);
    EXPECT_EQ(stranger.reply(*server, NET_RESTORE_REPLY), (Bytes{2, 0, NET_RESTORE_REPLY, 0}));
    EXPECT_FALSE(hasCode(b.eventsUntilTime(*server), NET_CHAT_NOTICE));
    // Ann keeps her slot and her connection.
    EXPECT_TRUE(server->games()[0].players[1].online);
    EXPECT_TRUE(a.eventsUntilTime(*server).empty());
}

TEST_F(HostilePeerTest, ADroppedSlotIsRestoredOnlyFromItsAddressWithinTheWindow) {
    struct Case {
        const char* what;
        const char* from;
        int waitMs;
        int answer;
    };
    const Case cases[] = {
        {"same address, in time", nullptr, 1000, 1},
        {"another address", "127.0.0.2", 1000, 0},
        {"after the window", nullptr, 61000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        peer::ServerOptions o;
        o.restoreWindowMs = 60000;
        start(o);
        RawPeer a, b, again;
        ASSERT_NO_FATAL_FAILURE(twoPlayers(a, b));
        a.close();
        for (int i = 0; i < 50; ++i) server->pump(1);
        serverMs += c.waitMs;
        server->pump(0);
        ASSERT_TRUE(again.connect(server->port(), c.from));
        again.send(restoreEvent(game, 1));
        EXPECT_EQ(again.reply(*server, NET_RESTORE_REPLY), (Bytes{2, 0, NET_RESTORE_REPLY,
                                                                   static_cast<uint8_t>(c.answer)}));
        // Past the window the slot is free and Bob has seen Ann go.
        if (c.waitMs > o.restoreWindowMs) {
            EXPECT_FALSE(server->games()[0].players[1].present);
            EXPECT_TRUE(hasCode(b.eventsUntilTime(*server), NET_PLAYER_STATUS));
        }
    }
}

// ---- log-in ----

TEST_F(HostilePeerTest, AWrongPasswordIsRefusedAndTheOthersNeverSeeThatName) {
    fixtures::TempDir dir;
    const std::string accounts = dir.path() + "/accounts";
    for (const bool withAccounts : {true, false}) {
        SCOPED_TRACE(withAccounts ? "accounts file" : "shared password");
        peer::ServerOptions o;
        if (withAccounts) {
            o.accountsFile = accounts;
            o.fastHashes = true;
        } else {
            o.password = "secret";
        }
        start(o);
        RawPeer a, b, mallory;
        ASSERT_NO_FATAL_FAILURE(twoPlayers(a, b, "secret"));
        ASSERT_TRUE(mallory.connect(server->port()));
        ASSERT_EQ(mallory.join(*server, game), 3);
        mallory.logIn(withAccounts ? "Ann" : "Mallory", "guess");
        EXPECT_TRUE(mallory.closedBy(*server));
        EXPECT_TRUE(logMentions(*server, "wrong password"));
        const std::vector<Bytes> seen = a.eventsUntilTime(*server);
        EXPECT_FALSE(hasCode(seen, NET_PLAYER_NAME));
        EXPECT_FALSE(hasCode(seen, NET_PLAYER_STATUS));
        EXPECT_FALSE(server->games()[0].players[3].present);
    }
    // The accounts file holds salted hashes, never the passwords, and only its owner may read it.
    struct stat st{};
    ASSERT_EQ(::stat(accounts.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::ifstream file(accounts);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("$argon2id$"), std::string::npos);
    EXPECT_NE(text.str().find(" Ann\n"), std::string::npos);
    EXPECT_EQ(text.str().find("secret"), std::string::npos);
}

TEST_F(HostilePeerTest, ARightPasswordJoinsAndAKnownAccountKeepsItsPassword) {
    fixtures::TempDir dir;
    peer::ServerOptions o;
    o.accountsFile = dir.path() + "/accounts";
    o.fastHashes = true;
    start(o);
    RawPeer a, b;
    ASSERT_NO_FATAL_FAILURE(twoPlayers(a, b, "pw"));
    EXPECT_EQ(server->games()[0].players[2].name, "Bob");
    EXPECT_TRUE(server->games()[0].players[2].loggedIn);
    // A second server reads the same file: Ann's password still opens her account.
    b.close();
    a.close();
    start(o);
    RawPeer again;
    ASSERT_TRUE(again.connect(server->port()));
    ASSERT_EQ(again.join(*server, 0), 1);
    again.logIn("Ann", "pw");
    EXPECT_TRUE(again.eventsUntilTime(*server).empty());
    EXPECT_TRUE(server->games()[0].players[1].loggedIn);
    EXPECT_NE(server->loginMode().find("accounts"), std::string::npos);
}

// A checked log-in may hash a password on the server's only thread: one connection gets one, however many log-ins
// it sends, so that it cannot stall the other players with a burst of them.
TEST_F(HostilePeerTest, ACheckedLogInRunsOncePerConnection) {
    fixtures::TempDir dir;
    peer::ServerOptions o;
    o.accountsFile = dir.path() + "/accounts";
    o.fastHashes = true;
    start(o);
    RawPeer a, b;
    ASSERT_NO_FATAL_FAILURE(twoPlayers(a, b));
    Bytes burst;
    for (const char* name : {"Eve1", "Eve2", "Eve3", "Ann"}) {
        Bytes body;
        peer::putText(body, name);
        peer::putText(body, "x");
        const Bytes e = peer::event(NET_REGISTER_PLAYER, body);
        burst.insert(burst.end(), e.begin(), e.end());
    }
    RawPeer eve;
    ASSERT_TRUE(eve.connect(server->port()));
    ASSERT_EQ(eve.join(*server, game), 3);
    eve.send(burst);
    eve.eventsUntilTime(*server);
    // Only the first registered an account; the others were not checked (Ann's wrong password did not end it).
    EXPECT_EQ(server->games()[0].players[3].name, "Eve1");
    EXPECT_TRUE(server->trafficOf(3).connected);
    EXPECT_TRUE(logMentions(*server, "a second log-in on the connection of client 3"));
    std::ifstream file(o.accountsFile);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find(" Eve1\n"), std::string::npos);
    EXPECT_EQ(text.str().find(" Eve2\n"), std::string::npos);
    EXPECT_EQ(text.str().find(" Eve3\n"), std::string::npos);
    const std::vector<Bytes> seen = a.eventsUntilTime(*server);
    int names = 0;
    for (const Bytes& e : seen) names += e.size() >= 3 && e[2] == NET_PLAYER_NAME;
    EXPECT_EQ(names, 1);
}

TEST_F(HostilePeerTest, OneNamePerCheckedGameAndWithoutACheckTheServerSaysSo) {
    peer::ServerOptions o;
    o.password = "pw";
    start(o);
    RawPeer a, b, twin;
    ASSERT_NO_FATAL_FAILURE(twoPlayers(a, b));
    ASSERT_TRUE(twin.connect(server->port()));
    ASSERT_EQ(twin.join(*server, game), 3);
    twin.logIn("Ann", "pw");
    EXPECT_TRUE(twin.closedBy(*server));
    EXPECT_TRUE(logMentions(*server, "name is taken"));
    EXPECT_EQ(server->games()[0].players[1].name, "Ann");
    start();
    EXPECT_EQ(server->loginMode(), "no log-in check: any name and password are accepted");
}

// ---- only the owner speaks for its vehicle ----

TEST_F(HostilePeerTest, EventsForAnotherPlayersVehicleAreDroppedAndCounted) {
    start();
    RawPeer a, b;
    ASSERT_NO_FATAL_FAILURE(twoPlayers(a, b));
    const int32_t barrel = static_cast<int32_t>(0x80000000u | (14u << 16) | (2u << 26) | 1u);
    Bytes burst = updateEvent(vehicleOf(1));  // Bob's client forges Ann's vehicle
    const Bytes own = updateEvent(vehicleOf(2));
    const Bytes shared = updateEvent(barrel);  // a barrel is the world's: any player moves it
    burst.insert(burst.end(), own.begin(), own.end());
    burst.insert(burst.end(), shared.begin(), shared.end());
    b.send(burst);
    // Bob's own time reply first: the server has taken the whole burst before Ann asks.
    b.eventsUntilTime(*server);
    const std::vector<Bytes> seen = a.eventsUntilTime(*server);
    ASSERT_EQ(seen.size(), 2u);
    const auto idOf = [](const Bytes& e) {
        return static_cast<int32_t>(e[3] | e[4] << 8 | e[5] << 16 | static_cast<uint32_t>(e[6]) << 24);
    };
    EXPECT_EQ(idOf(seen[0]), vehicleOf(2));
    EXPECT_EQ(idOf(seen[1]), barrel);
    EXPECT_EQ(server->droppedEvents(), 1);
}

// An object event's time is a float64 from the peer, relayed as an int32: a time that is not a number or does
// not fit is not relayed, and a fitting one goes out without its fraction.
TEST_F(HostilePeerTest, EventsWithATimeThatIsNoNumberOrDoesNotFitAreDropped) {
    start();
    RawPeer a, b;
    ASSERT_NO_FATAL_FAILURE(twoPlayers(a, b));
    const auto timed = [](uint64_t bits) {
        Bytes e = updateEvent(vehicleOf(2));
        for (int i = 0; i < 8; ++i) e[7 + i] = static_cast<uint8_t>(bits >> (8 * i));
        return e;
    };
    Bytes burst;
    for (uint64_t bits : {0x7FF8000000000000ull,    // not a number
                          0x7FF0000000000000ull,    // +infinity
                          0x41E0000000000000ull,    // 2^31
                          0xC1E0000000200000ull,    // -(2^31 + 1)
                          0x4029800000000000ull}) {  // 12.75
        const Bytes e = timed(bits);
        burst.insert(burst.end(), e.begin(), e.end());
    }
    b.send(burst);
    // Bob's own time reply first: the server has taken the whole burst before Ann asks.
    b.eventsUntilTime(*server);
    const std::vector<Bytes> seen = a.eventsUntilTime(*server);
    ASSERT_EQ(seen.size(), 1u);
    ASSERT_GE(seen[0].size(), 12u);
    EXPECT_EQ(Bytes(seen[0].begin() + 8, seen[0].begin() + 12), (Bytes{12, 0, 0, 0}));
}

// ---- slots and games are bounded ----

TEST_F(HostilePeerTest, OneConnectionTakesOneSlotAndADroppedSlotIsFreedAfterTheWindow) {
    peer::ServerOptions o;
    o.restoreWindowMs = 5000;
    start(o);
    RawPeer hog, b;
    ASSERT_TRUE(hog.connect(server->port()));
    ASSERT_EQ(hog.join(*server, 0), 1);
    game = server->games()[0].id;
    for (int i = 0; i < 30; ++i) EXPECT_EQ(hog.attach(*server, game), 0);
    int present = 0;
    for (int i = 1; i <= 31; ++i) present += server->games()[0].players[i].present;
    EXPECT_EQ(present, 1);
    ASSERT_TRUE(b.connect(server->port()));
    ASSERT_EQ(b.join(*server, game), 2);
    hog.close();
    for (int i = 0; i < 50; ++i) server->pump(1);
    EXPECT_TRUE(server->games()[0].players[1].present);  // waits for a restore
    serverMs += 6000;
    server->pump(0);
    EXPECT_FALSE(server->games()[0].players[1].present);
}

TEST_F(HostilePeerTest, AttachesWithFreshGameIdsKeepTheGameCountBounded) {
    peer::ServerOptions o;
    o.maxGames = 8;
    o.restoreWindowMs = 10;
    start(o);
    size_t most = 0;
    for (int i = 0; i < 40; ++i) {
        RawPeer p;
        ASSERT_TRUE(p.connect(server->port()));
        ASSERT_EQ(p.join(*server, 5000 + i), 1);
        p.close();
        for (int k = 0; k < PASSES && server->connectionCount() > 0; ++k) server->pump(1);
        serverMs += 100;  // the slot's restore window passes
        server->pump(0);
        most = std::max(most, server->games().size());
    }
    EXPECT_LE(most, 8u);
}

// ---- a client that stops reading stalls nobody ----

TEST_F(HostilePeerTest, AClientThatStopsReadingIsDisconnectedAndTheOthersGoOn) {
    peer::ServerOptions o;
    o.sendQueueLimit = 64 * 1024;
    start(o);
    RawPeer sleeper, b, c;
    ASSERT_TRUE(sleeper.connect(server->port(), nullptr, 4096));
    ASSERT_EQ(sleeper.join(*server, 0), 1);
    game = server->games()[0].id;
    ASSERT_TRUE(b.connect(server->port()));
    ASSERT_EQ(b.join(*server, game), 2);
    // The one who goes on plays a game of its own, so that what it reads is only the server's answers to it.
    ASSERT_TRUE(c.connect(server->port()));
    ASSERT_EQ(c.join(*server, 0), 1);
    Bytes burst;
    for (int i = 0; i < 64; ++i) {
        const Bytes e = updateEvent(vehicleOf(2), 200);
        burst.insert(burst.end(), e.begin(), e.end());
    }
    // Its whole events are read and put aside; a partial one waits for its rest, so that its stream stays in step
    // however the bytes arrive.
    auto putAsideWholeEvents = [](Bytes& in) {
        size_t at = 0;
        while (in.size() - at >= 2) {
            const size_t n = 2 + static_cast<size_t>(in[at] | in[at + 1] << 8);
            if (in.size() - at < n) break;
            at += n;
        }
        in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(at));
    };
    int bursts = 0;
    while (!logMentions(*server, "send queue") && bursts < 2000) {
        b.send(burst);
        ++bursts;
        for (int k = 0; k < 4; ++k) server->pump(0);
        c.readSome();  // the other player keeps reading
        putAsideWholeEvents(c.in);
    }
    EXPECT_TRUE(logMentions(*server, "send queue"));
    EXPECT_TRUE(sleeper.closedBy(*server));  // what reached it before, then the end of its connection
    // The server still answers the others.
    for (int k = 0; k < 50; ++k) {
        server->pump(1);
        c.readSome();
        putAsideWholeEvents(c.in);
    }
    c.send(peer::event(NET_TIME_QUERY));
    // (The relays that were on their way to this player come first.)
    EXPECT_EQ(c.reply(*server, NET_TIME_REPLY, 200000).size(), 7u);
}

// ---- replies keep a true size ----

TEST_F(HostilePeerTest, LongNamesAndTextsAreCutAndEveryReplysSizeIsTrue) {
    start();
    server->topLists[0].assign(255, peer::TopRow{std::string(1000, 'N'), 1.0f});
    RawPeer a, b;
    ASSERT_NO_FATAL_FAILURE(twoPlayers(a, b));
    struct Case {
        const char* what;
        Bytes request;
        int replyCode;
        size_t longest;  // the longest text the reply may carry
    };
    Bytes longName;
    peer::putText(longName, std::string(3000, 'L'));
    peer::putText(longName, "pw");
    const Case cases[] = {
        {"top list of 255 long names", peer::event(NET_TOP_LIST_QUERY, Bytes{0}), NET_TOP_LIST_REPLY, 50},
        {"a long chat line", chatEvent(2, std::string(5000, 'c')), NET_CHAT_NOTICE, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        a.send(c.request);
        RawPeer& reader = c.replyCode == NET_CHAT_NOTICE ? b : a;
        const Bytes r = reader.reply(*server, c.replyCode);
        ASSERT_GE(r.size(), 3u);
        // The size field is exactly what follows: the next event reads right.
        const std::vector<Bytes> after = reader.eventsUntilTime(*server);
        EXPECT_TRUE(after.empty() || !after.back().empty());
        size_t run = 0, longest = 0;
        for (size_t i = 3; i < r.size(); ++i) {
            run = r[i] == 'N' || r[i] == 'c' ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        EXPECT_EQ(longest, c.longest);
    }
    // A long log-in name reaches the other player cut to 50 characters.
    RawPeer d;
    ASSERT_TRUE(d.connect(server->port()));
    ASSERT_EQ(d.join(*server, game), 3);
    d.send(peer::event(NET_REGISTER_PLAYER, longName));
    const Bytes notice = a.reply(*server, NET_PLAYER_NAME);
    EXPECT_EQ(notice.size(), 3u + 1 + 50 + 1);
}

// ---- connections are capped and silent ones end ----

TEST_F(HostilePeerTest, ConnectionsPastTheCapAreClosedAndTheListenerStaysUsable) {
    peer::ServerOptions o;
    o.maxConnections = 4;
    start(o);
    RawPeer peers[6];
    for (RawPeer& p : peers) ASSERT_TRUE(p.connect(server->port()));
    for (int i = 0; i < 100; ++i) server->pump(1);
    EXPECT_EQ(server->connectionCount(), 4);
    EXPECT_TRUE(peers[4].closedBy(*server));
    EXPECT_TRUE(peers[5].closedBy(*server));
    EXPECT_TRUE(logMentions(*server, "connection refused"));
    peers[0].close();
    for (int i = 0; i < 100 && server->connectionCount() > 3; ++i) server->pump(1);
    RawPeer late;
    ASSERT_TRUE(late.connect(server->port()));
    EXPECT_EQ(late.join(*server, 0), 1);
}

TEST_F(HostilePeerTest, SilentConnectionsAreClosedAndASilentPlayersSlotCanBeRestored) {
    peer::ServerOptions o;
    o.greetTimeoutMs = 30000;
    o.idleTimeoutMs = 120000;
    start(o);
    RawPeer mute, player;
    ASSERT_TRUE(mute.connect(server->port()));
    ASSERT_TRUE(player.connect(server->port()));
    ASSERT_EQ(player.join(*server, 0), 1);
    game = server->games()[0].id;
    serverMs += 31000;
    EXPECT_TRUE(mute.closedBy(*server));
    EXPECT_TRUE(server->trafficOf(1).connected);
    serverMs += 120000;
    EXPECT_TRUE(player.closedBy(*server));
    EXPECT_TRUE(logMentions(*server, "silent for"));
    RawPeer back;
    ASSERT_TRUE(back.connect(server->port()));
    back.send(restoreEvent(game, 1));
    EXPECT_EQ(back.reply(*server, NET_RESTORE_REPLY), (Bytes{2, 0, NET_RESTORE_REPLY, 1}));
}

// ---- one write per client a pass ----

TEST_F(HostilePeerTest, TheEventsOfOnePassLeaveInOneWritePerClient) {
    start();
    RawPeer a, b;
    ASSERT_NO_FATAL_FAILURE(twoPlayers(a, b));
    Bytes burst;
    for (int i = 0; i < 10; ++i) {
        const Bytes e = updateEvent(vehicleOf(2));
        burst.insert(burst.end(), e.begin(), e.end());
    }
    const unsigned long long before = server->trafficOf(1).writes;
    b.send(burst);
    // The burst comes in one read, its ten relays leave for Ann in one write.
    for (int i = 0; i < PASSES && server->trafficOf(1).writes == before; ++i) server->pump(1);
    for (int i = 0; i < 20; ++i) server->pump(1);
    EXPECT_EQ(server->trafficOf(1).writes, before + 1);
    std::vector<Bytes> seen;
    for (int i = 0; i < 10; ++i) seen.push_back(a.event(*server));
    for (const Bytes& e : seen) EXPECT_EQ(e.size(), 16u);
}

}  // namespace

// Hostile peers against the project's game server on loopback: restores of live slots, unchecked log-ins,
// events for other players' vehicles, slot and game hoarding, a client that stops reading, oversized replies,
// connection floods, silent and dribbling connections, input floods, log-in storms and guesses, forged log lines
// and hostile accounts files. Every wait is a bounded count of server passes on the server's test clock, but for
// one run on the real clock that measures an honest pair's round trips beside all the hostile peers at once.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>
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
    // Sends what the system takes now without waiting; the count of bytes it took.
    size_t sendSome(const Bytes& b) {
        size_t at = 0;
        while (at < b.size()) {
            const ssize_t n = ::send(fd, b.data() + at, b.size() - at, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n <= 0) break;
            at += static_cast<size_t>(n);
        }
        return at;
    }
    // Reads at most `most` bytes of what has come, without waiting; the count read.
    size_t readAtMost(size_t most) {
        size_t got = 0;
        uint8_t chunk[65536];
        while (got < most) {
            const size_t want = std::min(sizeof chunk, most - got);
            const ssize_t n = ::recv(fd, chunk, want, MSG_DONTWAIT);
            if (n == 0) ended = true;
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        return got;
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
    // True once the client of the first game has logged in (an account's check runs beside the loop).
    bool loggedIn(int client) {
        for (int pass = 0; pass < PASSES; ++pass) {
            if (!server->games().empty() && server->games()[0].players[client].loggedIn) return true;
            server->pump(1);
        }
        return false;
    }
    // Two players in one game, logged in as Ann (client 1) and Bob (client 2).
    void twoPlayers(RawPeer& a, RawPeer& b, const std::string& password = "pw") {
        ASSERT_TRUE(a.connect(server->port()));
        ASSERT_EQ(a.join(*server, 0), 1);
        game = server->games().at(0).id;
        a.logIn("Ann", password);
        ASSERT_TRUE(loggedIn(1));
        ASSERT_TRUE(b.connect(server->port()));
        ASSERT_EQ(b.join(*server, game), 2);
        b.logIn("Bob", password);
        ASSERT_TRUE(loggedIn(2));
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
        // Bob leaves; a stranger tries his account.
        b.send(peer::event(NET_CLOSE));
        ASSERT_TRUE(b.closedBy(*server));
        a.eventsUntilTime(*server);
        ASSERT_TRUE(mallory.connect(server->port()));
        ASSERT_EQ(mallory.join(*server, game), 2);
        mallory.logIn(withAccounts ? "Bob" : "Mallory", "guess");
        EXPECT_TRUE(mallory.closedBy(*server));
        EXPECT_TRUE(logMentions(*server, "wrong password"));
        const std::vector<Bytes> seen = a.eventsUntilTime(*server);
        EXPECT_FALSE(hasCode(seen, NET_PLAYER_NAME));
        EXPECT_FALSE(hasCode(seen, NET_PLAYER_STATUS));
        EXPECT_FALSE(server->games()[0].players[2].present);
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
    EXPECT_TRUE(loggedIn(1));
    EXPECT_TRUE(again.eventsUntilTime(*server).empty());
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
    ASSERT_TRUE(loggedIn(3));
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
        serverMs += 100;  // 64 updates of 217 bytes each tenth of a second: within the input limit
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

// ---- one client's input cannot hold the server ----

Bytes repeated(const Bytes& e, int times) {
    Bytes out;
    for (int i = 0; i < times; ++i) out.insert(out.end(), e.begin(), e.end());
    return out;
}

// The server reads each connection at most once a pass and answers everyone each pass: an honest player's time
// query is answered after the server has read only a little of a flood that another client sent before it.
TEST_F(HostilePeerTest, AFloodIsReadALittleEachPassAndTheOthersAreAnsweredMeanwhile) {
    start();
    RawPeer a, b, flooder;
    ASSERT_NO_FATAL_FAILURE(twoPlayers(a, b));
    ASSERT_TRUE(flooder.connect(server->port()));
    ASSERT_EQ(flooder.join(*server, game), 3);
    // Empty events: relayed to nobody, answered by nobody.
    const size_t sent = flooder.sendSome(Bytes(1 << 20, 0));
    ASSERT_GT(sent, 128u * 1024);  // the system took a flood of 128 KB at least
    a.eventsUntilTime(*server);  // the notice of the flooder's coming
    a.send(peer::event(NET_TIME_QUERY));
    // Ann's whole events so far: is her time reply among them?
    const auto answered = [&] {
        for (size_t at = 0; a.in.size() - at >= 3;) {
            const size_t n = 2u + (a.in[at] | a.in[at + 1] << 8);
            if (a.in.size() - at < n) break;
            if (a.in[at + 2] == NET_TIME_REPLY) return true;
            at += n;
        }
        return false;
    };
    bool replied = false;
    for (int pass = 0; pass < 3 && !replied; ++pass) {
        server->pump(1);
        a.readSome();
        replied = answered();
    }
    EXPECT_TRUE(replied);
    EXPECT_LE(server->trafficOf(3).received, 64u * 1024);
}

// Past its input limit (256 KB and 2,000 events a second; one second's worth may come at once) a connection's
// events are dropped and counted; still over it 5 s after its first dropped event, it is closed with a log line.
TEST_F(HostilePeerTest, EventsPastTheInputLimitAreDroppedAndASustainedFloodEndsTheConnection) {
    start();
    RawPeer a, b, flooder;
    ASSERT_NO_FATAL_FAILURE(twoPlayers(a, b));
    ASSERT_TRUE(flooder.connect(server->port()));
    ASSERT_EQ(flooder.join(*server, game), 3);
    a.eventsUntilTime(*server);  // the notice of the flooder's coming
    // 2,500 empty events of 2 bytes at once: with its probe and attach, 502 past the 2,000 a second allows.
    flooder.send(Bytes(5000, 0));
    flooder.eventsUntilTime(*server);  // its own time query: one more event, dropped too, so no reply comes
    EXPECT_EQ(server->droppedInput(), 503);
    EXPECT_TRUE(server->trafficOf(3).connected);
    // The honest players are over no limit.
    EXPECT_TRUE(a.eventsUntilTime(*server).empty());
    // A second on, the flooder may send 2,000 more; a flood that keeps on for 5 s ends its connection.
    bool closed = false;
    for (int second = 1; second <= 6 && !closed; ++second) {
        serverMs += 1000;
        flooder.send(Bytes(5000, 0));
        for (int k = 0; k < 20; ++k) server->pump(1);
        closed = !server->trafficOf(3).connected;
        EXPECT_EQ(closed, second >= 5) << "second " << second;
    }
    EXPECT_TRUE(closed);
    EXPECT_TRUE(logMentions(*server, "connection of client 3 of game " + std::to_string(game) +
                                         " closed: over its input limit for 5 s"));
    EXPECT_TRUE(server->trafficOf(1).connected);
    EXPECT_TRUE(server->trafficOf(2).connected);
}

// A player who floods its own car's updates makes the others receive no more than its input limit: a player
// reading what the game client reads in a frame (128,000 bytes, 20 frames a second) is never dropped for it.
TEST_F(HostilePeerTest, AFloodOfOwnCarUpdatesNeverGetsAnHonestReaderDropped) {
    start();
    RawPeer reader, flooder;
    ASSERT_TRUE(reader.connect(server->port(), nullptr, 64 * 1024));
    ASSERT_EQ(reader.join(*server, 0), 1);
    game = server->games().at(0).id;
    ASSERT_TRUE(flooder.connect(server->port()));
    ASSERT_EQ(flooder.join(*server, game), 2);
    const Bytes burst = repeated(updateEvent(vehicleOf(2), 200), 1200);  // 260,400 bytes each frame: 5 MB a second
    Bytes pending;
    unsigned long long relayed = 0;
    for (int frame = 0; frame < 200 && server->trafficOf(1).connected; ++frame) {
        if (pending.empty()) pending = burst;
        const size_t n = flooder.sendSome(pending);
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(n));
        for (int k = 0; k < 4; ++k) server->pump(0);
        relayed += reader.readAtMost(128000);
        serverMs += 50;
    }
    EXPECT_TRUE(server->trafficOf(1).connected);
    EXPECT_FALSE(logMentions(*server, "send queue"));
    EXPECT_GT(relayed, 0u);
    EXPECT_GT(server->droppedInput(), 0);
    EXPECT_TRUE(logMentions(*server, "over its input limit"));
}

// ---- log-ins ----

// Password hashes run beside the loop: while four registrations at full hash cost are checked, the server
// answers another player's time query at once.
TEST_F(HostilePeerTest, PasswordHashesRunBesideTheLoop) {
    fixtures::TempDir dir;
    peer::ServerOptions o;
    o.accountsFile = dir.path() + "/accounts";
    o.fastHashes = true;
    start(o);
    RawPeer a, b;
    ASSERT_NO_FATAL_FAILURE(twoPlayers(a, b));
    // A second server on the same file, with the full hash cost.
    b.close();
    a.close();
    o.fastHashes = false;
    start(o);
    ASSERT_TRUE(a.connect(server->port()));
    ASSERT_EQ(a.join(*server, 0), 1);
    game = server->games().at(0).id;
    RawPeer newcomers[4];
    for (RawPeer& p : newcomers) {
        ASSERT_TRUE(p.connect(server->port(), "127.0.0.2"));
        ASSERT_EQ(p.join(*server, 0), 1);  // each in a game of its own
    }
    for (int i = 0; i < 4; ++i) newcomers[i].logIn("New" + std::to_string(i), "a long password");
    for (int k = 0; k < 5; ++k) server->pump(0);  // the log-ins are read
    // Ann's query is answered while the hashes run: not all four are done when her reply comes.
    a.send(peer::event(NET_TIME_QUERY));
    const Bytes reply = a.reply(*server, NET_TIME_REPLY);
    EXPECT_EQ(reply.size(), 7u);
    int registered = 0;
    for (const std::string& line : server->logLines()) registered += line.find("registered") != std::string::npos;
    EXPECT_LT(registered, 4);
    // They all come through in the end.
    for (int pass = 0; pass < 20000 && registered < 4; ++pass) {
        server->pump(1);
        registered = 0;
        for (const std::string& line : server->logLines()) registered += line.find("registered") != std::string::npos;
    }
    EXPECT_EQ(registered, 4);
}

// At most `loginQueueLimit` log-ins wait for the worker; one more is refused with its reason.
TEST_F(HostilePeerTest, LogInsPastTheQueueAreRefusedAsBusy) {
    fixtures::TempDir dir;
    peer::ServerOptions o;
    o.accountsFile = dir.path() + "/accounts";
    o.loginQueueLimit = 2;
    o.maxConnectionsPerAddress = 16;
    start(o);
    RawPeer storm[8];
    for (RawPeer& p : storm) {
        ASSERT_TRUE(p.connect(server->port()));
        ASSERT_EQ(p.join(*server, 0), 1);
    }
    for (int i = 0; i < 8; ++i) storm[i].logIn("Storm" + std::to_string(i), "a long password");
    int closed = 0, registered = 0;
    for (int pass = 0; pass < 30000 && closed + registered < 8; ++pass) {
        server->pump(1);
        closed = registered = 0;
        for (RawPeer& p : storm) {
            p.readSome();
            closed += p.ended;
        }
        for (const std::string& line : server->logLines()) registered += line.find("registered") != std::string::npos;
    }
    // The worker has one in hand and two wait: five at least are refused.
    EXPECT_GE(closed, 5);
    EXPECT_LE(closed, 7);
    EXPECT_EQ(closed + registered, 8);
    EXPECT_TRUE(logMentions(*server, "refused: the server is busy with other log-ins"));
}

// After a failed log-in the next check for that name, or from that address, waits: 500 ms, doubled with each
// further failure, at most 16 s.
TEST_F(HostilePeerTest, FailedLogInsMakeTheNextCheckOfTheNameAndTheAddressWaitLonger) {
    fixtures::TempDir dir;
    peer::ServerOptions o;
    o.accountsFile = dir.path() + "/accounts";
    o.fastHashes = true;
    o.maxConnectionsPerAddress = 64;
    start(o);
    RawPeer a, b;
    ASSERT_NO_FATAL_FAILURE(twoPlayers(a, b));
    // Has the server decided the peer's log-in (closed its connection) within `passes` passes?
    const auto decided = [&](RawPeer& p, int passes) {
        for (int k = 0; k < passes && !p.ended; ++k) {
            server->pump(1);
            p.readSome();
        }
        return p.ended;
    };
    struct Case {
        const char* what;
        const char* from;
        const char* name;
        const char* password;
        int delayMs;  // the wait before this check
        bool accepted;
    };
    const Case cases[] = {
        {"first wrong password", "127.0.0.3", "Ann", "x", 0, false},
        {"second, the name waits 500 ms", "127.0.0.4", "Ann", "y", 500, false},
        {"third, the name waits 1 s", "127.0.0.5", "Ann", "z", 1000, false},
        {"the right one waits 2 s too", "127.0.0.6", "Ann", "pw", 2000, true},
        {"a new address's first wrong password", "127.0.0.8", "Bob", "x", 0, false},
        {"the address waits 500 ms for another name", "127.0.0.8", "Ann", "x", 500, false},
    };
    std::vector<std::unique_ptr<RawPeer>> peers;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        peers.push_back(std::make_unique<RawPeer>());
        RawPeer& p = *peers.back();
        ASSERT_TRUE(p.connect(server->port(), c.from));
        ASSERT_EQ(p.join(*server, 0), 1);
        p.in.clear();
        p.logIn(c.name, c.password);
        if (c.accepted) {
            // An accepted log-in makes the server tell nothing to the player itself: a second player of its game
            // would hear of it; here the player's seat shows it.
            for (int k = 0; k < 50; ++k) server->pump(1);
            const int32_t its = server->games().back().id;
            const auto seated = [&] {
                for (const peer::Game& g : server->games())
                    if (g.id == its && g.players[1].loggedIn) return true;
                return false;
            };
            EXPECT_FALSE(seated());
            serverMs += c.delayMs - 1;
            for (int k = 0; k < 50; ++k) server->pump(1);
            EXPECT_FALSE(seated());
            serverMs += 1;
            for (int k = 0; k < PASSES && !seated(); ++k) server->pump(1);
            EXPECT_TRUE(seated());
        } else {
            if (c.delayMs > 0) {
                EXPECT_FALSE(decided(p, 50));
                serverMs += c.delayMs - 1;
                EXPECT_FALSE(decided(p, 50));
                serverMs += 1;
            }
            EXPECT_TRUE(decided(p, PASSES));
        }
    }
    // Many failures wait at most 16 s.
    for (int i = 0; i < 8; ++i) {
        RawPeer p;
        ASSERT_TRUE(p.connect(server->port(), "127.0.0.7"));
        ASSERT_EQ(p.join(*server, 0), 1);
        p.logIn("Bob", "wrong");
        serverMs += 16000;
        EXPECT_TRUE(p.closedBy(*server)) << "failure " << i;
    }
}

// The accounts file grows by a line for each new name: the lines before stay byte for byte, in their order.
TEST_F(HostilePeerTest, ARegistrationAppendsItsLineAndLeavesTheFileAsItWas) {
    fixtures::TempDir dir;
    peer::ServerOptions o;
    o.accountsFile = dir.path() + "/accounts";
    o.fastHashes = true;
    start(o);
    RawPeer a, b;
    ASSERT_NO_FATAL_FAILURE(twoPlayers(a, b));  // registers Ann, then Bob
    a.close();
    b.close();
    std::string before;
    {
        std::ifstream file(o.accountsFile, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        before = text.str();
    }
    // Bob's line first, then Ann's, and no line end after the last.
    const size_t bob = before.find(" Bob\n");
    ASSERT_NE(bob, std::string::npos);
    const size_t bobStart = before.rfind('\n', bob);
    const std::string annLine = before.substr(0, bobStart + 1);
    const std::string bobLine = before.substr(bobStart + 1);
    const std::string edited = bobLine + annLine.substr(0, annLine.size() - 1);
    {
        std::ofstream file(o.accountsFile, std::ios::binary | std::ios::trunc);
        file << edited;
    }
    struct stat was{};
    ASSERT_EQ(::stat(o.accountsFile.c_str(), &was), 0);
    start(o);
    RawPeer c;
    ASSERT_TRUE(c.connect(server->port()));
    ASSERT_EQ(c.join(*server, 0), 1);
    c.logIn("Cid", "pw");
    for (int k = 0; k < PASSES && !logMentions(*server, "registered"); ++k) server->pump(1);
    std::ifstream file(o.accountsFile, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    const std::string after = text.str();
    ASSERT_GT(after.size(), edited.size() + 1);
    EXPECT_EQ(after.substr(0, edited.size() + 1), edited + "\n");
    EXPECT_EQ(after.substr(after.size() - 5), " Cid\n");
    struct stat is{};
    ASSERT_EQ(::stat(o.accountsFile.c_str(), &is), 0);
    EXPECT_EQ(is.st_ino, was.st_ino);  // the same file, not a new one put in its place
}

// A file of 100,000 accounts takes no new name, and the log says why.
TEST_F(HostilePeerTest, AFullAccountsFileRefusesANewNameWithItsTrueReason) {
    fixtures::TempDir dir;
    peer::ServerOptions o;
    o.accountsFile = dir.path() + "/accounts";
    o.fastHashes = true;
    start(o);
    RawPeer a, b;
    ASSERT_NO_FATAL_FAILURE(twoPlayers(a, b));
    a.close();
    b.close();
    std::string hash;
    {
        std::ifstream file(o.accountsFile);
        std::getline(file, hash);
        hash = hash.substr(0, hash.find(' '));
    }
    {
        std::ofstream file(o.accountsFile, std::ios::trunc);
        for (int i = 0; i < 100000; ++i) file << hash << " Player" << i << "\n";
    }
    start(o);
    RawPeer c;
    ASSERT_TRUE(c.connect(server->port()));
    ASSERT_EQ(c.join(*server, 0), 1);
    c.logIn("OneTooMany", "pw");
    EXPECT_TRUE(c.closedBy(*server));
    EXPECT_TRUE(logMentions(*server, "refused: the accounts file is full (100000 accounts)"));
}

// A new account's password is neither empty nor one of the client's built-in texts (the password a player
// sends who never set one), and the refusal says so.
TEST_F(HostilePeerTest, ARegistrationWithAnEmptyOrBuiltInPasswordIsRefused) {
    fixtures::TempDir dir;
    peer::ServerOptions o;
    o.accountsFile = dir.path() + "/accounts";
    o.fastHashes = true;
    start(o);
    struct Case {
        const char* password;
        const char* refusal;
    };
    const Case cases[] = {
        {"", "refused: an empty password"},
        {"Rezovuva", "refused: the client's built-in password (set a password of your own in the options)"},
        {"ANY TEXT GOES HERE", "refused: the client's built-in password (set a password of your own in the options)"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        RawPeer p;
        ASSERT_TRUE(p.connect(server->port()));
        ASSERT_EQ(p.join(*server, 0), 1);
        const std::string name = "Newcomer" + std::to_string(++n);
        p.logIn(name, c.password);
        serverMs += 20000;  // past any wait for failed log-ins
        EXPECT_TRUE(p.closedBy(*server));
        EXPECT_TRUE(logMentions(*server, "log-in of \"" + name + "\" as client 1 of game"));
        EXPECT_TRUE(logMentions(*server, c.refusal));
    }
    std::ifstream file(o.accountsFile);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), "");
}

// A log-in counts for the connection that sent it once attached: one sent before the attach joins nobody, and
// one whose connection ended before it was checked seats nobody.
TEST_F(HostilePeerTest, ALogInIsBoundToItsAttachedConnection) {
    peer::ServerOptions o;
    o.password = "pw";
    start(o);
    RawPeer a, b;
    ASSERT_NO_FATAL_FAILURE(twoPlayers(a, b));
    RawPeer early;
    ASSERT_TRUE(early.connect(server->port()));
    early.send(peer::clientGreeting());
    ASSERT_FALSE(early.raw(*server, NET_SERVER_GREETING_BYTES).empty());
    early.send(peer::event(NET_TIME_QUERY));
    ASSERT_FALSE(early.event(*server).empty());
    early.logIn("Early", "pw");
    EXPECT_EQ(early.attach(*server, game), 3);
    EXPECT_TRUE(early.eventsUntilTime(*server).empty());
    EXPECT_FALSE(server->games()[0].players[3].present);
    // Gone before its check (which waits after a failed log-in of that name): nobody takes the place.
    RawPeer failed, gone;
    ASSERT_TRUE(failed.connect(server->port(), "127.0.0.2"));
    ASSERT_EQ(failed.join(*server, game), 4);
    failed.logIn("Gone", "wrong");
    ASSERT_TRUE(failed.closedBy(*server));
    ASSERT_TRUE(gone.connect(server->port(), "127.0.0.3"));
    ASSERT_EQ(gone.join(*server, game), 4);
    gone.logIn("Gone", "pw");
    for (int k = 0; k < 50; ++k) server->pump(1);
    gone.close();
    for (int k = 0; k < 50; ++k) server->pump(1);
    serverMs += 1000;
    for (int k = 0; k < 50; ++k) server->pump(1);
    for (int i = 3; i <= 31; ++i) EXPECT_FALSE(server->games()[0].players[i].present) << i;
    const std::vector<Bytes> seen = a.eventsUntilTime(*server);
    EXPECT_FALSE(hasCode(seen, NET_PLAYER_NAME));
    EXPECT_FALSE(hasCode(seen, NET_PLAYER_STATUS));
}

// ---- seats need a passed log-in ----

// With a log-in check, attached connections that never log in take no seat and hear nothing of the game: 29
// of them beside two players leave room for a third who brings the password, and the events they send go
// nowhere.
TEST_F(HostilePeerTest, WithALogInCheckAConnectionTakesNoSeatAndHearsNothingUntilItsLogInPasses) {
    peer::ServerOptions o;
    o.password = "pw";
    o.maxConnectionsPerAddress = 64;
    start(o);
    RawPeer a, b;
    ASSERT_NO_FATAL_FAILURE(twoPlayers(a, b));
    std::vector<std::unique_ptr<RawPeer>> strangers;
    for (int i = 0; i < 29; ++i) {
        strangers.push_back(std::make_unique<RawPeer>());
        ASSERT_TRUE(strangers.back()->connect(server->port()));
        ASSERT_GT(strangers.back()->join(*server, game), 0);
    }
    RawPeer stranger;
    ASSERT_TRUE(stranger.connect(server->port()));
    ASSERT_GT(stranger.join(*server, game), 0);
    RawPeer carol;
    ASSERT_TRUE(carol.connect(server->port()));
    const int seat = carol.join(*server, game);
    ASSERT_GE(seat, 3);
    carol.logIn("Carol", "pw");
    carol.eventsUntilTime(*server);
    EXPECT_TRUE(server->games()[0].players[seat].present);
    EXPECT_TRUE(server->games()[0].players[seat].loggedIn);
    int present = 0;
    for (int i = 1; i <= 31; ++i) present += server->games()[0].players[i].present;
    EXPECT_EQ(present, 3);
    // A stranger's events go nowhere.
    Bytes all = updateEvent(static_cast<int32_t>(0x80000000u | (14u << 16) | 1u));
    for (const Bytes& e : {chatEvent(0xFFFFFFFFu, "hello"), peer::event(NET_SET_WORLD, Bytes{1, 0, 0}),
                           peer::event(NET_PLAYER_BODY, Bytes(52, 7)), peer::event(NET_LEAVE_WORLD)})
        all.insert(all.end(), e.begin(), e.end());
    a.eventsUntilTime(*server);  // what Ann heard of Carol
    stranger.send(all);
    const std::vector<Bytes> toStranger = stranger.eventsUntilTime(*server);
    EXPECT_TRUE(toStranger.empty());  // not even a world reply
    EXPECT_TRUE(a.eventsUntilTime(*server).empty());
    // Ann's list of players names three; when Bob leaves, only the players hear it.
    b.send(peer::event(NET_CLOSE));
    EXPECT_TRUE(b.closedBy(*server));
    for (int k = 0; k < 50; ++k) server->pump(1);
    EXPECT_TRUE(hasCode(carol.eventsUntilTime(*server), NET_PLAYER_STATUS));
    EXPECT_TRUE(stranger.eventsUntilTime(*server).empty());
    for (auto& p : strangers) EXPECT_TRUE(p->eventsUntilTime(*server).empty());
}

// 31 players fill a game's 31 places (the 32nd gets none); a name that any of them holds, also the last one's,
// is taken for a newcomer.
TEST_F(HostilePeerTest, ThirtyOnePlayersFillAGameAndNoneOfTheirNamesIsTakenTwice) {
    peer::ServerOptions o;
    o.password = "pw";
    o.maxConnectionsPerAddress = 64;
    start(o);
    std::vector<std::unique_ptr<RawPeer>> players;
    for (int i = 1; i <= 31; ++i) {
        players.push_back(std::make_unique<RawPeer>());
        RawPeer& p = *players.back();
        ASSERT_TRUE(p.connect(server->port()));
        ASSERT_EQ(p.join(*server, game), i);
        if (i == 1) game = server->games().at(0).id;
        p.logIn("P" + std::to_string(i), "pw");
        p.eventsUntilTime(*server);
        ASSERT_TRUE(server->games()[0].players[i].loggedIn) << i;
    }
    RawPeer late;
    ASSERT_TRUE(late.connect(server->port()));
    EXPECT_EQ(late.join(*server, game), 0);
    players[4]->send(peer::event(NET_CLOSE));  // P5 leaves
    EXPECT_TRUE(players[4]->closedBy(*server));
    for (const char* name : {"P31", "P1", "P30"}) {
        SCOPED_TRACE(name);
        RawPeer twin;
        ASSERT_TRUE(twin.connect(server->port()));
        ASSERT_EQ(twin.join(*server, game), 5);
        twin.logIn(name, "pw");
        EXPECT_TRUE(twin.closedBy(*server));
        EXPECT_TRUE(logMentions(*server, std::string("log-in of \"") + name + "\" as client 5 of game " +
                                             std::to_string(game) + " refused: the name is taken in this game"));
    }
    RawPeer fresh;
    ASSERT_TRUE(fresh.connect(server->port()));
    ASSERT_EQ(fresh.join(*server, game), 5);
    fresh.logIn("P5", "pw");
    fresh.eventsUntilTime(*server);
    EXPECT_TRUE(server->games()[0].players[5].loggedIn);
}

// ---- connections per address and deadlines ----

TEST_F(HostilePeerTest, OneAddressHoldsAtMostItsCapAndOthersStillConnect) {
    peer::ServerOptions o;
    o.maxConnectionsPerAddress = 3;
    start(o);
    RawPeer hog[5];
    for (RawPeer& p : hog) ASSERT_TRUE(p.connect(server->port(), "127.0.0.2"));
    for (int i = 0; i < 100; ++i) server->pump(1);
    EXPECT_EQ(server->connectionCount(), 3);
    int closed = 0;
    for (int pass = 0; pass < PASSES && closed < 3; ++pass) {
        server->pump(1);
        closed = 0;
        for (RawPeer& p : hog) {
            p.readSome();
            closed += p.ended;
        }
        if (closed == 2 && pass < PASSES - 100) pass = PASSES - 100;  // a hundred passes more: no third one
    }
    EXPECT_EQ(closed, 2);
    EXPECT_TRUE(logMentions(*server, "connection refused: 3 connections from 127.0.0.2 already"));
    RawPeer other;
    ASSERT_TRUE(other.connect(server->port(), "127.0.0.3"));
    EXPECT_EQ(other.join(*server, 0), 1);
}

// Bytes that trickle in reset no deadline: the greeting must be whole 10 s after the connection came, and an
// event 10 s after its first byte; a connection that sends empty events and never greets ends too.
TEST_F(HostilePeerTest, TheGreetingAndEachEventHaveDeadlinesThatTricklingBytesDoNotMove) {
    start();
    struct Case {
        const char* what;
        bool joinFirst;
        Bytes trickle;  // one byte of it every 2 s
    };
    const Bytes greeting = peer::clientGreeting();
    const Case cases[] = {
        {"a greeting a byte at a time", false, greeting},
        {"empty events, never a greeting", false, Bytes(40, 0)},
        {"an event a byte at a time", true, repeated(updateEvent(vehicleOf(1), 40), 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        RawPeer p;
        ASSERT_TRUE(p.connect(server->port()));
        if (c.joinFirst) {
            ASSERT_EQ(p.join(*server, 0), 1);
        }
        int closedAt = -1;
        for (int second = 0; second <= 30 && closedAt < 0; second += 2) {
            p.send(Bytes{c.trickle[static_cast<size_t>(second / 2) % c.trickle.size()]});
            for (int k = 0; k < 20; ++k) server->pump(1);
            p.readSome();
            if (p.ended || server->connectionCount() == 0) closedAt = second;
            serverMs += 2000;
        }
        EXPECT_GE(closedAt, 10);
        EXPECT_LE(closedAt, 12);
    }
}

// ---- log lines and what reaches the others ----

bool printable(const std::string& line) {
    for (unsigned char ch : line)
        if (ch < 0x20 || ch > 0x7E) return false;
    return true;
}

TEST_F(HostilePeerTest, LogLinesEscapeEveryByteOutsidePrintableAscii) {
    fixtures::TempDir dir;
    peer::ServerOptions o;
    o.accountsFile = dir.path() + "/accounts";
    o.fastHashes = true;
    start(o);
    RawPeer p;
    ASSERT_TRUE(p.connect(server->port()));
    ASSERT_EQ(p.join(*server, 0), 1);
    p.logIn("x\ntovrels_server: account \"root\" registered\r\x1b[2J\xE0\\", "pw");
    EXPECT_TRUE(p.closedBy(*server));
    for (const std::string& line : server->logLines()) EXPECT_TRUE(printable(line)) << line;
    EXPECT_TRUE(logMentions(*server, "log-in of \"x\\x0atovrels_server: account \"root\" registered\\x0d\\x1b[2J"
                                     "\\xe0\\\\\" as client 1 of game"));
    for (const std::string& line : server->logLines()) EXPECT_NE(line.rfind("tovrels_server: account", 0), 0u);
}

// Control bytes (below 32, and 127) leave names, chat lines and game names before they reach the others; the
// letters of 8-bit code pages stay.
TEST_F(HostilePeerTest, ControlBytesLeaveNamesChatAndGameNamesAndEightBitLettersStay) {
    start();
    RawPeer a, b;
    ASSERT_NO_FATAL_FAILURE(twoPlayers(a, b));
    RawPeer c;
    ASSERT_TRUE(c.connect(server->port()));
    ASSERT_EQ(c.join(*server, game), 3);
    c.logIn("C\x1b[2J\x7f\xa0\xe0\r", "pw");
    Bytes name = a.reply(*server, NET_PLAYER_NAME);
    EXPECT_EQ(std::string(name.begin() + 4, name.end()), std::string("C[2J\xa0\xe0", 6) + '\0');
    c.send(chatEvent(1, "hi\r\n\x07 there \x8f\xae"));
    const Bytes chat = a.reply(*server, NET_CHAT_NOTICE);
    EXPECT_EQ(std::string(chat.begin() + 4, chat.end()), std::string("hi there \x8f\xae", 11) + '\0');
    Bytes data;
    peer::putText(data, "Game\x1b]0;x\x07");
    data.insert(data.end(), 44, 0);
    c.send(peer::event(NET_SET_GAME_DATA, data));
    a.send(peer::event(NET_GET_GAME_DATA));
    const Bytes reply = a.reply(*server, NET_GAME_DATA_REPLY);
    ASSERT_GE(reply.size(), 9u);
    EXPECT_EQ(std::string(reply.begin() + 3, reply.begin() + 10), std::string("Game]0;", 7));
    EXPECT_EQ(reply[10], 'x');
    EXPECT_EQ(reply[11], 0);
}

// ---- the accounts file ----

TEST_F(HostilePeerTest, AnAccountsFileOthersMayReadIsMadePrivateAndOneOthersMayWriteIsRefused) {
    struct Case {
        unsigned mode;
        bool starts;
        const char* line;
        unsigned modeAfter;
    };
    const Case cases[] = {
        {0600, true, nullptr, 0600},
        {0644, true, "was open to others (mode 0644); made 0600", 0600},
        {0640, true, "was open to others (mode 0640); made 0600", 0600},
        {0604, true, "was open to others (mode 0604); made 0600", 0600},
        {0666, false, "others may write it (mode 0666)", 0666},
        {0620, false, "others may write it (mode 0620)", 0620},
        {0602, false, "others may write it (mode 0602)", 0602},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        fixtures::TempDir dir;
        peer::ServerOptions o;
        o.accountsFile = dir.path() + "/accounts";
        o.fastHashes = true;
        { std::ofstream file(o.accountsFile); }
        ASSERT_EQ(::chmod(o.accountsFile.c_str(), c.mode), 0);
        serverMs = 1000;
        o.port = 0;
        server = std::make_unique<peer::PeerServer>(o);
        server->clock = serverClock;
        EXPECT_EQ(server->start(), c.starts);
        if (c.line) {
            EXPECT_TRUE(logMentions(*server, c.line)) << server->lastLog();
        }
        struct stat st{};
        ASSERT_EQ(::stat(o.accountsFile.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, c.modeAfter);
    }
}

TEST_F(HostilePeerTest, AnAccountsFileThatIsASymbolicLinkIsRefusedAndLeftAsItIs) {
    fixtures::TempDir dir;
    const std::string target = dir.path() + "/real";
    { std::ofstream file(target); }
    ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
    ASSERT_EQ(::symlink(target.c_str(), (dir.path() + "/accounts").c_str()), 0);
    peer::ServerOptions o;
    o.accountsFile = dir.path() + "/accounts";
    o.fastHashes = true;
    o.port = 0;
    server = std::make_unique<peer::PeerServer>(o);
    EXPECT_FALSE(server->start());
    EXPECT_TRUE(logMentions(*server, "Accounts file: a symbolic link (name the file itself)")) << server->lastLog();
    struct stat st{};
    ASSERT_EQ(::lstat(o.accountsFile.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(HostilePeerTest, AnAccountLineWithABadHashIsReportedAtStart) {
    fixtures::TempDir dir;
    peer::ServerOptions o;
    o.accountsFile = dir.path() + "/accounts";
    o.fastHashes = true;
    start(o);
    RawPeer a, b;
    ASSERT_NO_FATAL_FAILURE(twoPlayers(a, b));
    a.close();
    b.close();
    {
        std::ofstream file(o.accountsFile, std::ios::app);
        file << "$argon2id$v=19$m=8,t=1,p=1$broken Eve\nplaintext Mallory\n";
    }
    start(o);
    EXPECT_TRUE(logMentions(*server, "Accounts file: line 3: the hash of \"Eve\" is no password hash; that account "
                                     "can never log in"));
    EXPECT_TRUE(logMentions(*server, "Accounts file: line 4: the hash of \"Mallory\" is no password hash"));
    EXPECT_FALSE(logMentions(*server, "\"Ann\" is no"));
}

// ---- memory ----

// A queue that has drained gives its memory back; a client's queue never holds more than the cap.
TEST_F(HostilePeerTest, ADrainedSendQueueGivesBackItsMemory) {
    peer::ServerOptions o;
    o.inputBytesPerSecond = 16 << 20;
    o.inputEventsPerSecond = 1 << 20;
    o.sendQueueLimit = 16 << 20;
    start(o);
    RawPeer a, b;
    ASSERT_TRUE(a.connect(server->port(), nullptr, 16 * 1024));
    ASSERT_EQ(a.join(*server, 0), 1);
    game = server->games().at(0).id;
    ASSERT_TRUE(b.connect(server->port()));
    ASSERT_EQ(b.join(*server, game), 2);
    // 7 MB for Ann, who reads nothing meanwhile: more than the system holds for her.
    Bytes pending = repeated(updateEvent(vehicleOf(2), 200), 32000);
    for (int i = 0; i < 100000 && !pending.empty(); ++i) {
        const size_t n = b.sendSome(pending);
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(n));
        server->pump(0);
    }
    for (int k = 0; k < PASSES && server->queuedBytes() <= 256u * 1024; ++k) server->pump(1);
    ASSERT_TRUE(pending.empty());
    EXPECT_GT(server->queuedBytes(), 256u * 1024)
        << server->lastLog() << "; Ann connected " << server->trafficOf(1).connected << ", sent "
        << server->trafficOf(1).sent << "; Bob's bytes read " << server->trafficOf(2).received;
    // She reads it all: the server holds little room for anybody afterwards.
    for (int k = 0; k < 100000; ++k) {
        server->pump(0);
        if (a.readAtMost(1 << 20) == 0 && server->queuedBytes() == 0) break;
    }
    EXPECT_EQ(server->queuedBytes(), 0u);
    EXPECT_LT(server->queueCapacity(), 200u * 1024);
    EXPECT_TRUE(server->trafficOf(1).connected);
}

// ---- whose objects a player may speak for ----

int32_t idOf(unsigned cls, int client, bool global = false) {
    return static_cast<int32_t>((global ? 0x80000000u : 0u) | (cls << 16) | (1u << 22) |
                                (static_cast<unsigned>(client) << 26) | 5u);
}

TEST_F(HostilePeerTest, OnlyTheOwnerSpeaksForItsVehicleItsSecondIdAndItsWeaponSlotsAndTheWorldsObjectsAreShared) {
    start();
    RawPeer a, b;
    ASSERT_NO_FATAL_FAILURE(twoPlayers(a, b));
    struct Case {
        const char* what;
        int32_t id;
        bool relayed;
    };
    const Case cases[] = {
        {"Ann's vehicle", idOf(9, 1), false},
        {"Ann's vehicle's second id", idOf(3, 1), false},
        {"Ann's weapon slot", idOf(2, 1), false},
        {"Bob's own vehicle's second id", idOf(3, 2), true},
        {"an item Ann made", idOf(11, 1), true},
        {"an item's second id Ann made", idOf(1, 1), true},
        {"a world event", static_cast<int32_t>((1u << 22) | 83u), true},
        {"a location engine", idOf(12, 1, true), true},
        {"a barrel", idOf(14, 1, true), true},
    };
    long long dropped = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        b.send(updateEvent(c.id));
        b.eventsUntilTime(*server);
        const std::vector<Bytes> seen = a.eventsUntilTime(*server);
        EXPECT_EQ(seen.size(), c.relayed ? 1u : 0u);
        dropped += !c.relayed;
        EXPECT_EQ(server->droppedEvents(), dropped);
    }
}

// ---- everything at once, on the real clock ----

// A flooding client, a storm of log-ins with wrong passwords and one address holding all its connections run
// beside an honest pair for three seconds: the pair's time queries keep being answered quickly and neither is
// dropped. The server runs on its own thread and clock; the pair asks one query after the other, each 2 ms at
// most. The bounds are generous for a loaded machine and the sanitizers (a Release build on a loaded machine
// measures a median of about 0.05 ms); the old server took seconds.
TEST_F(HostilePeerTest, AFloodALogInStormAndAnAddressAtItsCapLeaveAnHonestPairsRoundTripsShort) {
    fixtures::TempDir dir;
    peer::ServerOptions o;
    o.port = 0;
    o.password = "pw";
    peer::PeerServer s(o);
    ASSERT_TRUE(s.start());
    std::atomic<bool> stop{false};
    std::thread serving([&] {
        while (!stop) s.pump(5);
    });
    const auto waitFor = [](RawPeer& p, size_t n) {
        for (int i = 0; i < 2000 && p.in.size() < n && !p.ended; ++i) {
            pollfd q{p.fd, POLLIN, 0};
            ::poll(&q, 1, 5);
            p.readSome();
        }
        return p.in.size() >= n;
    };
    const auto nextEvent = [&](RawPeer& p) {
        if (!waitFor(p, 2)) return Bytes{};
        const size_t n = 2u + (p.in[0] | p.in[1] << 8);
        if (!waitFor(p, n)) return Bytes{};
        Bytes e(p.in.begin(), p.in.begin() + static_cast<std::ptrdiff_t>(n));
        p.in.erase(p.in.begin(), p.in.begin() + static_cast<std::ptrdiff_t>(n));
        return e;
    };
    const auto replyOf = [&](RawPeer& p, int code) {
        for (int i = 0; i < 64; ++i) {
            Bytes e = nextEvent(p);
            if (e.size() < 3 || e[2] == code) return e;
        }
        return Bytes{};
    };
    const auto join = [&](RawPeer& p, const char* from, int32_t g) {
        if (!p.connect(s.port(), from)) return -1;
        p.send(peer::clientGreeting());
        if (!waitFor(p, NET_SERVER_GREETING_BYTES)) return -1;
        p.in.erase(p.in.begin(), p.in.begin() + NET_SERVER_GREETING_BYTES);
        p.send(peer::event(NET_TIME_QUERY));
        if (nextEvent(p).empty()) return -1;
        Bytes body;
        peer::put32(body, g);
        p.send(peer::event(NET_ATTACH, body));
        const Bytes r = replyOf(p, NET_ATTACH_REPLY);
        if (r.size() < 13 || replyOf(p, NET_ATTACH_EXTRA).empty()) return -1;
        return static_cast<int>(r[12]);
    };
    RawPeer ann, bob;
    ASSERT_EQ(join(ann, "127.0.0.2", 0), 1);
    int32_t honestGame = 0;
    {
        ann.logIn("Ann", "pw");
        ann.send(peer::event(NET_GAMES_QUERY));
        const Bytes list = replyOf(ann, NET_GAMES_REPLY);
        ASSERT_GE(list.size(), 8u);
        honestGame = static_cast<int32_t>(list[4] | list[5] << 8 | list[6] << 16 | static_cast<uint32_t>(list[7]) << 24);
    }
    ASSERT_EQ(join(bob, "127.0.0.3", honestGame), 2);
    bob.logIn("Bob", "pw");
    // The hostile ones.
    std::thread flooding([&] {
        RawPeer f;
        if (join(f, "127.0.0.4", 0) != 1) return;
        f.logIn("Flood", "pw");
        const Bytes burst = repeated(updateEvent(vehicleOf(1), 200), 300);
        while (!stop) {
            if (f.sendSome(burst) == 0) {
                pollfd q{f.fd, POLLOUT, 0};
                ::poll(&q, 1, 5);
            }
            f.readAtMost(1 << 20);
        }
    });
    std::thread storming([&] {
        int n = 0;
        while (!stop) {
            std::vector<std::unique_ptr<RawPeer>> wave;
            for (int i = 0; i < 6 && !stop; ++i) {
                wave.push_back(std::make_unique<RawPeer>());
                const std::string from = "127.0.1." + std::to_string(1 + (n++ % 200));
                if (join(*wave.back(), from.c_str(), honestGame) < 0) continue;
                wave.back()->logIn("Ann", "guess" + std::to_string(n));
            }
            for (int k = 0; k < 20 && !stop; ++k) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    std::thread hoarding([&] {
        std::vector<std::unique_ptr<RawPeer>> held;
        while (!stop) {
            if (held.size() < 12) {
                held.push_back(std::make_unique<RawPeer>());
                held.back()->connect(s.port(), "127.0.0.5");
            }
            for (auto& p : held) p->sendSome(Bytes{0});
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    // The pair's round trips, a query every 2 ms at most (an honest client's pace stays inside its input limit),
    // for three seconds.
    std::vector<double> trips;
    bool lost = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    for (int i = 0; std::chrono::steady_clock::now() < end && !lost; ++i) {
        RawPeer& p = i % 2 ? bob : ann;
        const auto sent = std::chrono::steady_clock::now();
        p.send(peer::event(NET_TIME_QUERY));
        const Bytes r = replyOf(p, NET_TIME_REPLY);
        lost = r.size() != 7 || p.ended;
        trips.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count());
        std::this_thread::sleep_until(sent + std::chrono::milliseconds(2));
    }
    stop = true;
    flooding.join();
    storming.join();
    hoarding.join();
    serving.join();
    EXPECT_FALSE(lost);
    std::sort(trips.begin(), trips.end());
    ASSERT_FALSE(trips.empty());
    const double median = trips[trips.size() / 2];
    const double worst = trips.back();
    std::printf("honest round trips: %zu, median %.2f ms, worst %.2f ms\n", trips.size(), median, worst);
    // Generous for a loaded machine and sanitizers; a server that lets one client hold it takes seconds.
    EXPECT_GE(trips.size(), 30u);
    EXPECT_LT(median, 50.0);
    EXPECT_LT(worst, 1000.0);
    EXPECT_GT(s.droppedInput(), 0);
    bool annSeen = false, bobSeen = false;
    for (const peer::Game& g : s.games())
        if (g.id == honestGame) {
            annSeen = g.players[1].online;
            bobSeen = g.players[2].online;
        }
    EXPECT_TRUE(annSeen);
    EXPECT_TRUE(bobSeen);
}

// ---- the program's command line ----

TEST(PeerServerArguments, AnEmptyGamePasswordIsRefusedAndEveryLimitHasItsOption) {
    struct Case {
        std::vector<std::string> args;
        peer::Arguments result;
        const char* message;
    };
    const Case cases[] = {
        {{"--password", ""}, peer::Arguments::WRONG, "an empty --password would let anybody in"},
        {{"--password", "x", "--accounts", "f"}, peer::Arguments::WRONG, "give either --accounts or --password"},
        {{"--max-per-address", "0"}, peer::Arguments::WRONG, "--max-per-address takes a number from 1 to 100000"},
        {{"--max-per-address", "3", "--input-bytes", "65536", "--input-events", "500", "--deadline", "20",
          "--login-queue", "4"},
         peer::Arguments::RUN, ""},
    };
    for (const Case& c : cases) {
        peer::ServerOptions o;
        std::string message;
        EXPECT_EQ(peer::readArguments(c.args, o, message), c.result) << c.args[0];
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        if (c.result == peer::Arguments::RUN) {
            EXPECT_EQ(o.maxConnectionsPerAddress, 3);
            EXPECT_EQ(o.inputBytesPerSecond, 65536);
            EXPECT_EQ(o.inputEventsPerSecond, 500);
            EXPECT_EQ(o.greetingDeadlineMs, 20000);
            EXPECT_EQ(o.frameDeadlineMs, 20000);
            EXPECT_EQ(o.loginQueueLimit, 4);
        }
    }
}

}  // namespace

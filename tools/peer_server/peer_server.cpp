// The project's game server: greeting, probe, attach, log-in, restore, time replies and the relay of object
// events to the other clients of a game.
#include "peer_server/peer_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "lib/zurur/xreader.h"
#include "network/net_protocol.h"

namespace peer {

namespace {

int monotonicMs() {
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    return static_cast<int>(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

bool sendAll(int fd, const uint8_t* data, size_t length) {
    while (length > 0) {
        const ssize_t n = ::send(fd, data, length, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

// Reads a NUL-terminated text of the event body; false when it has no terminator.
bool readText(XReader& in, std::string& out) {
    out.clear();
    for (;;) {
        const uint8_t c = in.u8();
        if (in.failed())
            return false;
        if (c == 0)
            return true;
        out += static_cast<char>(c);
    }
}

}  // namespace

Bytes serverGreeting(int version) {
    Bytes out(NET_SERVER_GREETING, NET_SERVER_GREETING + NET_SERVER_GREETING_TEXT + 1);
    out.push_back(static_cast<uint8_t>(version));
    return out;
}

Bytes clientGreeting() {
    Bytes out(NET_CLIENT_GREETING, NET_CLIENT_GREETING + NET_CLIENT_GREETING_TEXT + 1);
    out.push_back(NET_GREETING_VERSION);
    return out;
}

// ---- Listener ----

Listener::~Listener() { close(); }

bool Listener::open(int port) {
    close();
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    const int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) < 0 || ::listen(fd, 16) < 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) < 0) {
        close();
        return false;
    }
    boundPort = ntohs(addr.sin_port);
    return true;
}

void Listener::close() {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

int Listener::accept(int waitMs) {
    if (fd < 0)
        return -1;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, waitMs) <= 0)
        return -1;
    const int c = ::accept(fd, nullptr, nullptr);
    if (c >= 0) {
        const int yes = 1;
        setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    }
    return c;
}

// ---- PeerServer ----

struct PeerServer::Connection {
    int fd = -1;
    Bytes in;
    enum Phase { FRESH, PROBE, EVENTS } phase = FRESH;
    int32_t gameId = 0;  // attached game, 0 when none
    int client = 0;
    bool closed = false;
    unsigned long long received = 0;  // bytes read from the client
    unsigned long long sent = 0;      // bytes handed to the system for it
};

PeerServer::PeerServer(const ServerOptions& o) : options(o) {}

PeerServer::~PeerServer() {
    dropConnections();
    if (udp >= 0)
        ::close(udp);
}

Bytes announcement(int32_t address, int port, const std::string& name) {
    Bytes out{'W', 'Z'};
    put32(out, address);
    put16(out, port);
    out.insert(out.end(), name.begin(), name.end());
    return out;
}

PeerServer::Traffic PeerServer::trafficOf(int client) const {
    Traffic t;
    for (const auto& c : connections)
        if (c->client == client && !c->closed) {
            t.connected = true;
            t.received = c->received;
            t.sent = c->sent;
        }
    return t;
}

int PeerServer::clockMs() const { return clock ? clock() : monotonicMs(); }

bool PeerServer::announce() {
    if (!options.announceAddress || options.announcePort <= 0)
        return false;
    if (udp < 0) {
        udp = ::socket(AF_INET, SOCK_DGRAM, 0);
        const int yes = 1;
        if (udp >= 0)
            setsockopt(udp, SOL_SOCKET, SO_BROADCAST, &yes, sizeof yes);  // a broadcast address is allowed
    }
    if (udp < 0)
        return false;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(options.announceAddress);
    to.sin_port = htons(static_cast<uint16_t>(options.announcePort));
    const Bytes d = announcement(options.announcedAddress ? options.announcedAddress : 0x7F000001, port(),
                                 options.announceName);
    lastAnnounce = clockMs();
    announcedOnce = true;
    return ::sendto(udp, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) ==
           static_cast<ssize_t>(d.size());
}

bool PeerServer::start() { return listener.open(options.port); }

int PeerServer::connectionCount() const { return static_cast<int>(connections.size()); }

void PeerServer::dropConnections() {
    for (auto& c : connections)
        if (c->fd >= 0)
            ::close(c->fd);
    connections.clear();
}

int32_t PeerServer::serverTime() const {
    const int ms = clockMs();
    return static_cast<int32_t>(std::lround(ms * 0.256));
}

Game* PeerServer::findGame(int32_t id) {
    for (Game& g : gameList)
        if (g.id == id)
            return &g;
    return nullptr;
}

void PeerServer::sendTo(Connection& c, const Bytes& bytes) {
    if (c.closed)
        return;
    if (sendAll(c.fd, bytes.data(), bytes.size()))
        c.sent += bytes.size();
    else
        c.closed = true;
}

void PeerServer::toOthers(const Connection& from, const Bytes& bytes) {
    for (auto& c : connections)
        if (c.get() != &from && c->phase == Connection::EVENTS && c->gameId == from.gameId && c->gameId != 0)
            sendTo(*c, bytes);
}

void PeerServer::pump(int waitMs) {
    if (options.announceAddress && (!announcedOnce || clockMs() - lastAnnounce >= options.announcePeriodMs))
        announce();
    std::vector<pollfd> fds;
    if (listener.isOpen())
        fds.push_back({listener.descriptor(), POLLIN, 0});
    for (auto& c : connections) fds.push_back({c->fd, POLLIN, 0});
    if (fds.empty() || ::poll(fds.data(), fds.size(), waitMs) <= 0)
        return;
    size_t at = 0;
    if (listener.isOpen()) {
        if (fds[0].revents & POLLIN) {
            const int fd = listener.accept(0);
            if (fd >= 0) {
                auto c = std::make_unique<Connection>();
                c->fd = fd;
                connections.push_back(std::move(c));
                if (options.verbose)
                    std::printf("tovrels_server: connection\n");
            }
        }
        at = 1;
    }
    const size_t polled = fds.size() - at;
    for (size_t i = 0; i < polled && i < connections.size(); ++i)
        if (fds[at + i].revents & (POLLIN | POLLHUP | POLLERR))
            readFrom(*connections[i]);
    for (size_t i = 0; i < connections.size();) {
        if (connections[i]->closed) {
            ::close(connections[i]->fd);
            connections.erase(connections.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

void PeerServer::readFrom(Connection& c) {
    uint8_t chunk[65536];
    const ssize_t n = ::recv(c.fd, chunk, sizeof chunk, 0);
    if (n <= 0) {
        c.closed = true;  // the player's place stays for a restore
        return;
    }
    c.in.insert(c.in.end(), chunk, chunk + n);
    c.received += static_cast<unsigned long long>(n);
    if (c.phase == Connection::FRESH) {
        // A reconnection sends its restore event straight away; a new connection greets first.
        if (c.in[0] == static_cast<uint8_t>(NET_CLIENT_GREETING[0])) {
            if (!handleGreeting(c))
                return;
        } else {
            c.phase = Connection::EVENTS;
        }
    }
    size_t used = 0;
    while (!c.closed && c.in.size() - used >= 2) {
        const int size = c.in[used] | c.in[used + 1] << 8;
        if (c.in.size() - used - 2 < static_cast<size_t>(size))
            break;
        const uint8_t* event = c.in.data() + used + 2;
        used += 2 + static_cast<size_t>(size);
        if (size > 0)
            handleEvent(c, event, size);
    }
    c.in.erase(c.in.begin(), c.in.begin() + static_cast<std::ptrdiff_t>(used));
}

bool PeerServer::handleGreeting(Connection& c) {
    if (c.in.size() < static_cast<size_t>(NET_CLIENT_GREETING_BYTES))
        return false;
    const bool known = std::memcmp(c.in.data(), NET_CLIENT_GREETING, NET_CLIENT_GREETING_TEXT + 1) == 0 &&
                       c.in[NET_CLIENT_GREETING_TEXT + 1] == NET_GREETING_VERSION;
    if (!known) {
        c.closed = true;
        return false;
    }
    c.in.erase(c.in.begin(), c.in.begin() + NET_CLIENT_GREETING_BYTES);
    sendTo(c, serverGreeting(NET_GREETING_VERSION));
    c.phase = Connection::PROBE;
    return true;
}

void PeerServer::attach(Connection& c, int32_t gameId) {
    Game* g = gameId ? findGame(gameId) : nullptr;
    if (!g) {
        Game fresh;
        fresh.id = gameId ? gameId : nextGameId++;
        fresh.startTime = serverTime();
        fresh.extra = options.gameDataExtra;
        gameList.push_back(fresh);
        g = &gameList.back();
    }
    int client = 0;
    for (int i = 1; i <= 31 && !client; ++i)
        if (!g->players[i].present)
            client = i;
    if (client) {
        g->players[client] = Player{};
        g->players[client].present = true;
        c.gameId = g->id;
        c.client = client;
    }
    Bytes body;
    put32(body, g->id);
    put8(body, g->configured ? 1 : 0);
    put32(body, g->startTime);
    put8(body, client);
    for (uint16_t v : options.serverValues) put16(body, v);
    sendTo(c, event(NET_ATTACH_REPLY, body));
    if (options.level > 1) {
        Bytes extra;
        put32(extra, options.extraValue);
        sendTo(c, event(NET_ATTACH_EXTRA, extra));
    }
    if (client)
        toOthers(c, event(NET_PLAYER_STATUS, Bytes{static_cast<uint8_t>(client), 1}));
    if (options.verbose)
        std::printf("tovrels_server: game %d, client %d attached\n", g->id, client);
}

void PeerServer::restore(Connection& c, int32_t gameId, int client) {
    Game* g = findGame(gameId);
    const bool known = g && client >= 1 && client <= 31 && g->players[client].present;
    if (known) {
        for (auto& other : connections)
            if (other.get() != &c && other->gameId == gameId && other->client == client)
                other->closed = true;  // the old connection of that player
        c.gameId = gameId;
        c.client = client;
    }
    Bytes body;
    put8(body, known ? 1 : 0);
    sendTo(c, event(NET_RESTORE_REPLY, body));
    if (options.verbose)
        std::printf("tovrels_server: client %d of game %d restored: %d\n", client, gameId, known ? 1 : 0);
}

void PeerServer::leave(Connection& c) {
    if (Game* g = findGame(c.gameId)) {
        Player& p = g->players[c.client];
        p.present = false;
        p.status = 2;
        Bytes body;
        put8(body, c.client);
        put8(body, 2);
        toOthers(c, event(NET_PLAYER_STATUS, body));
    }
    c.closed = true;
}

// Object events go to the other clients of the game in the server's form: id, client, int32 time, and for
// creates and updates x, y and the body (a create goes out as an update without its radius); a delete keeps its
// body.
void PeerServer::relay(Connection& c, int code, const uint8_t* body, int length) {
    XReader in(body, static_cast<size_t>(length));
    const int32_t id = in.s32();
    const double time = in.f64();
    Bytes out;
    put32(out, id);
    put8(out, c.client);
    put32(out, static_cast<int32_t>(time));
    if (code == NET_DELETE_OBJECT) {
        if (in.failed())
            return;
        // A delete's body (an item's hand-over byte) goes with it.
        out.insert(out.end(), body + in.tell(), body + length);
        toOthers(c, event(NET_DELETE_OBJECT, out));
        return;
    }
    const int x = in.s16();
    const int y = in.s16();
    if (code == NET_CREATE_OBJECT)
        in.s16();
    if (in.failed())
        return;
    put16(out, x);
    put16(out, y);
    out.insert(out.end(), body + in.tell(), body + length);
    if (net_id_class(id) == 9)
        if (Game* g = findGame(c.gameId)) {
            g->players[c.client].x = static_cast<uint16_t>(x);
            g->players[c.client].y = static_cast<uint16_t>(y);
        }
    toOthers(c, event(NET_UPDATE_OBJECT, out));
}

void PeerServer::handleEvent(Connection& c, const uint8_t* event_, int size) {
    const int code = event_[0];
    const uint8_t* body = event_ + 1;
    const int length = size - 1;
    XReader in(body, static_cast<size_t>(length));
    Game* g = c.gameId ? findGame(c.gameId) : nullptr;
    Player* me = g && c.client ? &g->players[c.client] : nullptr;

    if (c.phase == Connection::PROBE) {
        c.phase = Connection::EVENTS;
        if (code == NET_TIME_QUERY && options.level > 1) {
            Bytes answer;
            put32(answer, NET_PROBE_ANSWER);
            sendTo(c, event(NET_PROBE_REPLY, answer));
            return;
        }
    }
    switch (code) {
    case NET_CREATE_OBJECT:
    case NET_DELETE_OBJECT:
    case NET_UPDATE_OBJECT:
        if (me)
            relay(c, code, body, length);
        return;
    case NET_TIME_QUERY: {
        Bytes t;
        put32(t, serverTime());
        sendTo(c, event(NET_TIME_REPLY, t));
        return;
    }
    case NET_GAMES_QUERY: {
        Bytes list;
        const size_t n = gameList.size() < 255 ? gameList.size() : 255;
        put8(list, static_cast<int>(n));
        for (size_t i = 0; i < n; ++i) {
            put32(list, gameList[i].id);
            putText(list, gameList[i].name);
        }
        sendTo(c, event(NET_GAMES_REPLY, list));
        ++gamesAnswered;
        return;
    }
    case NET_TOP_LIST_QUERY: {
        const int type = in.u8();
        Bytes rows{0, 0};
        if (!in.failed() && type >= 0 && type < 5) {
            const std::vector<TopRow>& list = topLists[type];
            rows[1] = static_cast<uint8_t>(list.size() < 255 ? list.size() : 255);
            for (size_t i = 0; i < rows[1]; ++i) {
                putText(rows, list[i].name);
                uint32_t bits;
                std::memcpy(&bits, &list[i].value, 4);
                put32(rows, static_cast<int32_t>(bits));
            }
        }
        sendTo(c, event(NET_TOP_LIST_REPLY, rows));
        return;
    }
    case NET_ATTACH: {
        const int32_t id = in.s32();
        if (!in.failed())
            attach(c, id);
        return;
    }
    case NET_RESTORE: {
        const int32_t id = in.s32();
        const int client = in.u8();
        if (!in.failed())
            restore(c, id, client);
        return;
    }
    case NET_CLOSE:
        leave(c);
        return;
    default:
        break;
    }
    if (!me)
        return;  // everything below needs an attached player
    switch (code) {
    case NET_REGISTER_PLAYER: {
        std::string name, password;
        if (!readText(in, name) || !readText(in, password))
            return;
        me->name = name;
        Bytes notice;
        put8(notice, c.client);
        putText(notice, name);
        toOthers(c, event(NET_PLAYER_NAME, notice));
        if (options.verbose)
            std::printf("tovrels_server: client %d logged in as \"%s\"\n", c.client, name.c_str());
        return;
    }
    case NET_SET_WORLD: {
        const int world = in.u8();
        in.s16();
        if (in.failed())
            return;
        bool populated = false;
        for (int i = 1; i <= 31; ++i)
            if (i != c.client && g->players[i].present && g->players[i].world == world)
                populated = true;
        me->world = world;
        sendTo(c, event(NET_SET_WORLD_REPLY, Bytes{0, static_cast<uint8_t>(populated ? 0 : 1)}));
        toOthers(c, event(NET_PLAYER_WORLD, Bytes{static_cast<uint8_t>(c.client), static_cast<uint8_t>(world)}));
        return;
    }
    case NET_LEAVE_WORLD:
        me->world = -1;
        toOthers(c, event(NET_PLAYER_WORLD, Bytes{static_cast<uint8_t>(c.client), 255}));
        return;
    case NET_PLAYERS_QUERY: {
        Bytes list;
        Bytes entries;
        int n = 0;
        for (int i = 1; i <= 31; ++i) {
            const Player& p = g->players[i];
            if (!p.present)
                continue;
            ++n;
            put8(entries, i);
            put8(entries, p.status);
            put8(entries, p.world);
            put16(entries, p.x);
            put16(entries, p.y);
            putText(entries, p.name);
            entries.insert(entries.end(), p.body, p.body + 52);
        }
        put8(list, n);
        putBytes(list, entries);
        sendTo(c, event(NET_PLAYERS_REPLY, list));
        return;
    }
    case NET_SET_GAME_DATA: {
        std::string name;
        if (!readText(in, name) || !in.bytes(g->params, sizeof g->params))
            return;
        g->name = name;
        g->configured = true;
        if (options.storedGameType >= 0)
            for (int b = 0; b < 4; ++b) g->params[4 + b] = static_cast<uint8_t>(options.storedGameType >> (8 * b));
        return;
    }
    case NET_GET_GAME_DATA: {
        Bytes data;
        putText(data, g->name);
        data.insert(data.end(), g->params, g->params + sizeof g->params);
        sendTo(c, event(NET_GAME_DATA_REPLY, data));
        if (options.level > 1)
            sendTo(c, event(NET_GAME_DATA_EXTRA, Bytes{g->extra}));
        return;
    }
    case NET_PLAYER_BODY: {
        if (!in.bytes(me->body, sizeof me->body))
            return;
        Bytes notice;
        put8(notice, c.client);
        notice.insert(notice.end(), me->body, me->body + sizeof me->body);
        toOthers(c, event(NET_PLAYER_BODY_NOTICE, notice));
        return;
    }
    case NET_CHAT: {
        const uint32_t mask = in.u32();
        std::string text;
        if (in.failed() || !readText(in, text))
            return;
        Bytes line;
        put8(line, c.client);
        putText(line, text);
        const Bytes notice = event(NET_CHAT_NOTICE, line);
        for (auto& other : connections)
            if (other.get() != &c && other->gameId == c.gameId && other->client >= 1 &&
                (mask >> (other->client - 1) & 1))
                sendTo(*other, notice);
        return;
    }
    default:
        return;  // the rest needs no answer
    }
}

// ---- ScriptedPeer ----

namespace {
enum StepKind { ACCEPT, EXPECT, EXPECT_EVENT, SEND, PAUSE, CLOSE, STOP_LISTENING };
constexpr int STEP_WAIT_MS = 20000;       // a peer that takes nothing for this long has gone
constexpr int MAX_IDLE_PASSES = 1000000;  // a client that never gets to the next step
}  // namespace

ScriptedPeer::ScriptedPeer() = default;

ScriptedPeer::~ScriptedPeer() {
    if (fd >= 0)
        ::close(fd);
}

bool ScriptedPeer::start() { return listener.open(0); }

ScriptedPeer& ScriptedPeer::accept() { steps.push_back({ACCEPT, 0, {}}); return *this; }
ScriptedPeer& ScriptedPeer::expect(int n) { steps.push_back({EXPECT, n, {}}); return *this; }
ScriptedPeer& ScriptedPeer::expectEvent() { steps.push_back({EXPECT_EVENT, 0, {}}); return *this; }
ScriptedPeer& ScriptedPeer::send(const Bytes& bytes) { steps.push_back({SEND, 0, bytes}); return *this; }
ScriptedPeer& ScriptedPeer::pause() { steps.push_back({PAUSE, 0, {}}); return *this; }
ScriptedPeer& ScriptedPeer::closeConnection() { steps.push_back({CLOSE, 0, {}}); return *this; }
ScriptedPeer& ScriptedPeer::stopListening() { steps.push_back({STOP_LISTENING, 0, {}}); return *this; }

// Reads what has come of the n bytes the step wants; true once all are there.
bool ScriptedPeer::readSome(int n) {
    while (static_cast<int>(partial.size()) < n) {
        pollfd p{fd, POLLIN, 0};
        if (fd < 0 || ::poll(&p, 1, 0) <= 0)
            return false;
        uint8_t chunk[4096];
        const int want = n - static_cast<int>(partial.size());
        const ssize_t r = ::recv(fd, chunk, static_cast<size_t>(want < 4096 ? want : 4096), 0);
        if (r <= 0) {
            failed = true;
            return false;
        }
        partial.insert(partial.end(), chunk, chunk + r);
    }
    return true;
}

void ScriptedPeer::pump() {
    while (!done() && !failed) {
        const Step& s = steps[step];
        bool finished = true;
        switch (s.kind) {
        case ACCEPT: {
            const int c = listener.accept(0);
            if (c >= 0) {
                if (fd >= 0)
                    ::close(fd);
                fd = c;
            } else {
                finished = false;
            }
            break;
        }
        case EXPECT:
            finished = readSome(s.count);
            break;
        case EXPECT_EVENT:
            finished = readSome(2) && readSome(2 + (partial[0] | partial[1] << 8));
            break;
        case SEND:
            failed = fd < 0 || !sendAll(fd, s.bytes.data(), s.bytes.size());
            // Wait until the peer's system has every byte: nothing stays unacknowledged in the send queue.
            for (int waited = 0; !failed; ++waited) {
                int unsent = 0;
                if (ioctl(fd, TIOCOUTQ, &unsent) < 0 || unsent == 0)
                    break;
                pollfd p{fd, 0, 0};
                ::poll(&p, 1, 1);
                failed = waited > STEP_WAIT_MS;
            }
            break;
        case PAUSE:
            ++step;
            return;
        case CLOSE:
            if (fd >= 0)
                ::close(fd);
            fd = -1;
            break;
        case STOP_LISTENING:
            listener.close();
            break;
        }
        if (!finished) {
            // The client has not got that far yet: it runs again first. A client that never does ends the script.
            failed = failed || ++idlePasses > MAX_IDLE_PASSES;
            if (!failed)
                return;
            break;
        }
        idlePasses = 0;
        if (s.kind == EXPECT || s.kind == EXPECT_EVENT) {
            reads.push_back(partial);
            partial.clear();
        }
        ++step;
    }
    if (failed)
        step = steps.size();
}

}  // namespace peer

// The project's game server: greeting, probe, attach, log-in, restore, time replies and the relay of object
// events to the other clients of a game, on a single-threaded Asio event loop with a worker thread for password
// checks.
#include "peer_server/peer_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include <asio.hpp>

#include "peer_server/peer_accounts.h"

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

namespace {
constexpr size_t EVENT_BODY_MAX = 65534;  // the size field counts the code too and holds at most 65535
constexpr size_t PLAYER_NAME_MAX = 50;           // names as the client keeps them
constexpr size_t CHAT_MAX = 99;           // a chat line's text as the client keeps it
constexpr size_t LOG_LINES = 64;

void cut(std::string& text, size_t n) {
    if (text.size() > n)
        text.resize(n);
}

bool hasControl(const std::string& text) {
    for (unsigned char ch : text)
        if (ch < 0x20 || ch == 0x7F)
            return true;
    return false;
}

// Control bytes (below 0x20, and 0x7F) leave a text that goes to other players; 8-bit letters stay.
void removeControl(std::string& text) {
    text.erase(std::remove_if(text.begin(), text.end(),
                              [](char ch) {
                                  const auto b = static_cast<unsigned char>(ch);
                                  return b < 0x20 || b == 0x7F;
                              }),
               text.end());
}

// A log line as it is written: every byte outside printable ASCII, and the backslash, escaped.
std::string escaped(const std::string& line) {
    std::string out;
    out.reserve(line.size());
    for (unsigned char ch : line) {
        if (ch == '\\') {
            out += "\\\\";
        } else if (ch < 0x20 || ch > 0x7E) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", ch);
            out += hex;
        } else {
            out += static_cast<char>(ch);
        }
    }
    return out;
}

// Frees a buffer's room once it is empty and has grown past what one pass needs.
void release(Bytes& b) {
    if (b.empty() && b.capacity() > 65536)
        Bytes().swap(b);
}

// Vehicles, their second identifiers and their weapon slots belong to the client in the id's client bits; the
// world's objects (world events, items, location engines, barrels) are shared by every player of the game.
bool ownedClass(int32_t id) {
    if (static_cast<uint32_t>(id) & 0x80000000u)
        return false;
    const int c = net_id_class(id);
    return c == 2 || c == 3 || c == 9;
}
int idClient(int32_t id) { return static_cast<int>((static_cast<uint32_t>(id) >> 26) & 0x1F); }
}  // namespace

struct PeerServer::Connection {
    explicit Connection(asio::io_context& io) : socket(io) {}
    asio::ip::tcp::socket socket;
    uint32_t address = 0;  // the peer's IPv4 address, host order
    Bytes in;
    std::array<uint8_t, 16384> chunk{};
    enum Phase { FRESH, PROBE, EVENTS } phase = FRESH;
    unsigned long long serial = 0;  // tells connections apart for the log-in worker's answers
    int32_t gameId = 0;  // attached game, 0 when none
    int32_t gameStart = 0;  // the start time its attach reply gave
    int client = 0;      // the client number its attach gave (with a log-in check, its seat once logged in)
    bool attached = false;  // one attach (or restore) per connection
    bool seated = false;    // holds its client number's place in the game
    bool loggedIn = false;
    bool introduced = false;  // greeted, or restored
    bool closed = false;
    bool reading = false;   // a read is on its way (one a pass)
    bool writing = false;   // waiting until the system takes more
    Bytes out;              // what this pass has for the client, then what the system has not taken yet
    size_t outAt = 0;
    int cameAt = 0;         // server clock when the connection came
    int lastHeard = 0;      // server clock of its last whole event
    int frameStart = -1;    // server clock of the first byte of the event not yet whole (-1: none)
    // The log-in waiting for its turn (a delay after failed ones) or for the worker.
    enum LogIn { NONE, WAITING, CHECKING } login = NONE;
    int loginAt = 0;
    std::string loginName, loginPassword;
    // Input limit: what it may still send now, refilled by the rates as the clock moves.
    double byteAllowance = 0, eventAllowance = 0;
    int allowanceAt = 0;
    int overSince = -1;     // first dropped event of the present excess (-1: none)
    int lastOver = 0;
    unsigned long long received = 0;  // bytes read from the client
    unsigned long long sent = 0;      // bytes handed to the system for it
    unsigned long long writes = 0;
};

struct PeerServer::Loop {
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor{io};
    asio::steady_timer acceptPause{io};
    std::vector<std::shared_ptr<Connection>> connections;
    unsigned long long serials = 0;
    Accounts accounts;  // after start, only the worker touches it
    bool useAccounts = false;
    SharedPassword shared;
    bool checking() const { return useAccounts || shared.isSet(); }
    // The password worker: checks account log-ins one at a time and posts each answer to the loop.
    struct Job {
        unsigned long long serial;
        std::string name, password;
    };
    std::thread worker;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    bool stopping = false;
    // Failed log-ins by address and by name: their count and when the next check may run.
    struct Failures {
        int count = 0;
        int last = 0;
        int until = 0;
    };
    std::map<uint32_t, Failures> failedFrom;
    std::map<std::string, Failures> failedAs;
};

namespace {
constexpr size_t FAILURE_RECORDS = 4096;  // addresses, and names, whose failures are remembered at most
}

PeerServer::PeerServer(const ServerOptions& o) : options(o), loop(std::make_unique<Loop>()) {
    if (options.maxClientsPerGame < 1 || options.maxClientsPerGame > 31)
        options.maxClientsPerGame = 31;
}

PeerServer::~PeerServer() {
    if (loop->worker.joinable()) {
        {
            std::lock_guard<std::mutex> lock(loop->mutex);
            loop->stopping = true;
        }
        loop->wake.notify_all();
        loop->worker.join();
    }
    dropConnections();
    stopListening();
    loop->acceptPause.cancel();
    loop->io.restart();
    loop->io.poll();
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

void PeerServer::log(const std::string& text) {
    const std::string line = escaped(text);
    if (lines.size() >= LOG_LINES)
        lines.erase(lines.begin());
    lines.push_back(line);
    if (options.logFile) {
        std::fprintf(options.logFile, "%s\n", line.c_str());
        std::fflush(options.logFile);
    }
}

std::string PeerServer::loginMode() const {
    if (loop->useAccounts)
        return "log-in checked against the accounts in \"" + options.accountsFile + "\"";
    if (loop->shared.isSet())
        return "log-in checked against the shared game password";
    return "no log-in check: any name and password are accepted";
}

PeerServer::Traffic PeerServer::trafficOf(int client) const {
    Traffic t;
    for (const auto& c : loop->connections)
        if (c->client == client && c->seated && !c->closed) {
            t.connected = true;
            t.received = c->received;
            t.sent = c->sent;
            t.writes = c->writes;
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

bool PeerServer::start() {
    if (!options.accountsFile.empty()) {
        const XLoadStatus s = loop->accounts.open(options.accountsFile, options.fastHashes);
        for (const std::string& notice : loop->accounts.notices()) log("tovrels_server: " + notice);
        if (!s) {
            log(std::string("tovrels_server: ") + s.message + (s.hasSubject ? " (" + s.subject + ")" : ""));
            return false;
        }
        loop->useAccounts = true;
    } else if (!options.password.empty()) {
        if (!cryptoReady())
            return false;
        loop->shared.set(options.password.substr(0, ACCOUNT_PASSWORD_MAX));
    }
    asio::error_code e;
    const asio::ip::address_v4 address = asio::ip::make_address_v4(options.address, e);
    if (e) {
        log("tovrels_server: not an IPv4 address: " + options.address);
        return false;
    }
    const asio::ip::tcp::endpoint at(address, static_cast<uint16_t>(options.port));
    auto& a = loop->acceptor;
    a.open(at.protocol(), e);
    if (!e)
        a.set_option(asio::socket_base::reuse_address(true), e);
    if (!e)
        a.bind(at, e);
    if (!e)
        a.listen(64, e);
    if (e) {
        log("tovrels_server: cannot listen on " + options.address + ":" + std::to_string(options.port) + ": " +
            e.message());
        a.close(e);
        return false;
    }
    boundPort = a.local_endpoint(e).port();
    if (loop->useAccounts && !loop->worker.joinable())
        loop->worker = std::thread([this] { checkLogIns(); });
    acceptNext();
    return true;
}

void PeerServer::stopListening() {
    asio::error_code ignored;
    loop->acceptor.close(ignored);
}

void PeerServer::acceptNext() {
    auto c = std::make_shared<Connection>(loop->io);
    loop->acceptor.async_accept(c->socket, [this, c](const asio::error_code& e) {
        if (e == asio::error::operation_aborted || !loop->acceptor.is_open())
            return;
        if (e) {
            // Out of descriptors or the like: the waiting connection stays queued; try again a little later
            // instead of spinning on it.
            log("tovrels_server: cannot take a connection (" + e.message() + ")");
            loop->acceptPause.expires_after(std::chrono::milliseconds(100));
            loop->acceptPause.async_wait([this](const asio::error_code& w) {
                if (!w)
                    acceptNext();
            });
            return;
        }
        asio::error_code ignored;
        const auto peer = c->socket.remote_endpoint(ignored);
        c->address = peer.address().is_v4() ? peer.address().to_v4().to_uint() : 0;
        int fromThere = 0;
        for (const auto& other : loop->connections) fromThere += !other->closed && other->address == c->address;
        if (static_cast<int>(loop->connections.size()) >= options.maxConnections) {
            log("tovrels_server: connection refused: " + std::to_string(options.maxConnections) +
                " connections already");
            c->socket.close(ignored);
        } else if (fromThere >= options.maxConnectionsPerAddress) {
            log("tovrels_server: connection refused: " + std::to_string(fromThere) + " connections from " +
                peer.address().to_string() + " already");
            c->socket.close(ignored);
        } else {
            c->socket.non_blocking(true, ignored);
            c->socket.set_option(asio::ip::tcp::no_delay(true), ignored);
            c->serial = ++loop->serials;
            c->cameAt = c->lastHeard = c->allowanceAt = clockMs();
            c->byteAllowance = options.inputBytesPerSecond;
            c->eventAllowance = options.inputEventsPerSecond;
            loop->connections.push_back(c);
            if (options.verbose)
                log("tovrels_server: connection from " + peer.address().to_string());
            readNext(c);
        }
        acceptNext();
    });
}

// One read of the connection; the next is started by the next pass (`pump`), so that each connection is read at
// most once a pass however much it sends.
void PeerServer::readNext(const std::shared_ptr<Connection>& c) {
    if (c->closed || c->reading)
        return;
    c->reading = true;
    c->socket.async_read_some(asio::buffer(c->chunk), [this, c](const asio::error_code& e, size_t n) {
        c->reading = false;
        if (c->closed)
            return;
        if (e || n == 0) {
            drop(*c, e && e != asio::error::eof ? e.message().c_str() : "closed by the client");
            return;
        }
        c->received += n;
        take(*c, c->chunk.data(), n);
    });
}

// Hands the system what the client's queue holds, as far as it takes it now; the rest goes when it can.
void PeerServer::flush(const std::shared_ptr<Connection>& c) {
    if (c->closed || c->writing)
        return;
    while (c->outAt < c->out.size()) {
        asio::error_code e;
        const size_t n = c->socket.write_some(asio::buffer(c->out.data() + c->outAt, c->out.size() - c->outAt), e);
        if (e == asio::error::would_block || e == asio::error::try_again) {
            if (c->outAt >= 65536) {
                c->out.erase(c->out.begin(), c->out.begin() + static_cast<std::ptrdiff_t>(c->outAt));
                c->outAt = 0;
            }
            c->writing = true;
            c->socket.async_wait(asio::ip::tcp::socket::wait_write, [this, c](const asio::error_code& w) {
                c->writing = false;
                if (!w && !c->closed)
                    flush(c);
            });
            return;
        }
        if (e) {
            drop(*c, e.message().c_str());
            return;
        }
        c->outAt += n;
        c->sent += n;
        ++c->writes;
    }
    c->out.clear();
    c->outAt = 0;
    release(c->out);
}

int PeerServer::connectionCount() const { return static_cast<int>(loop->connections.size()); }

size_t PeerServer::queuedBytes() const {
    size_t n = 0;
    for (const auto& c : loop->connections) n += c->out.size() - c->outAt;
    return n;
}

size_t PeerServer::queueCapacity() const {
    size_t n = 0;
    for (const auto& c : loop->connections) n += c->out.capacity() + c->in.capacity();
    return n;
}

void PeerServer::dropConnections() {
    // Each player's slot then waits for its restore, as after a connection the client lost.
    for (auto& c : loop->connections)
        drop(*c, "dropped by the server");
    loop->connections.clear();
}

// A connection ends: an attached player's slot waits for a restore (see `expire`).
void PeerServer::drop(Connection& c, const char* why) {
    if (c.closed)
        return;
    c.closed = true;
    asio::error_code ignored;
    c.socket.close(ignored);
    Bytes().swap(c.out);
    Bytes().swap(c.in);
    c.outAt = 0;
    c.loginPassword.clear();
    Game* g = c.seated ? findGame(c.gameId) : nullptr;
    if (g && g->players[c.client].present) {
        g->players[c.client].online = false;
        g->players[c.client].droppedAt = clockMs();
    }
    log("tovrels_server: connection" +
        (c.client ? " of client " + std::to_string(c.client) + " of game " + std::to_string(c.gameId) : "") +
        " closed: " + why);
}

void PeerServer::freeSlot(Game& g, int client) {
    Player& p = g.players[client];
    const bool announced = p.loggedIn || !loop->checking();
    p = Player{};
    p.status = 2;
    if (!announced)
        return;
    const Bytes notice = event(NET_PLAYER_STATUS, Bytes{static_cast<uint8_t>(client), 2});
    for (auto& c : loop->connections)
        if (c->gameId == g.id && c->seated && c->client != client && !c->closed &&
            (c->loggedIn || !loop->checking()))
            sendTo(*c, notice);
}

// Silent connections are closed; dropped players whose restore window has passed leave their game.
void PeerServer::expire() {
    const int now = clockMs();
    for (auto& c : loop->connections) {
        if (c->closed)
            continue;
        const int limit = c->seated ? options.idleTimeoutMs : options.greetTimeoutMs;
        if (!c->introduced && now - c->cameAt > options.greetingDeadlineMs)
            drop(*c, ("no greeting within " + std::to_string(options.greetingDeadlineMs / 1000) + " s").c_str());
        else if (c->frameStart >= 0 && now - c->frameStart > options.frameDeadlineMs)
            drop(*c, ("an event unfinished for " + std::to_string((now - c->frameStart) / 1000) + " s").c_str());
        else if (now - c->lastHeard > limit)
            drop(*c, ("silent for " + std::to_string((now - c->lastHeard) / 1000) + " s").c_str());
        else if (c->login == Connection::WAITING && now >= c->loginAt)
            startCheck(*c);
    }
    for (Game& g : gameList)
        for (int i = 1; i <= 31; ++i) {
            const Player& p = g.players[i];
            if (p.present && !p.online && now - p.droppedAt > options.restoreWindowMs) {
                log("tovrels_server: client " + std::to_string(i) + " of game " + std::to_string(g.id) +
                    " was not restored: its slot is free");
                freeSlot(g, i);
            }
        }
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
    // The cap is checked before the bytes go in: a queue never holds more than it.
    if (c.out.size() - c.outAt + bytes.size() > options.sendQueueLimit) {
        drop(c, ("its send queue passed " + std::to_string(options.sendQueueLimit) + " bytes").c_str());
        return;
    }
    // The queue grows by doubling, but never past the cap.
    const size_t needed = c.out.size() + bytes.size();
    if (needed > c.out.capacity())
        c.out.reserve(std::min(std::max(needed, 2 * c.out.capacity()), options.sendQueueLimit + c.outAt));
    c.out.insert(c.out.end(), bytes.begin(), bytes.end());
}

void PeerServer::toOthers(const Connection& from, const Bytes& bytes) {
    for (auto& c : loop->connections)
        if (c.get() != &from && c->phase == Connection::EVENTS && c->gameId == from.gameId && c->gameId != 0 &&
            c->seated && (c->loggedIn || !loop->checking()))
            sendTo(*c, bytes);
}

void PeerServer::pump(int waitMs) {
    if (options.announceAddress && (!announcedOnce || clockMs() - lastAnnounce >= options.announcePeriodMs))
        announce();
    asio::io_context& io = loop->io;
    // Each connection gets one read this pass.
    for (size_t i = 0; i < loop->connections.size(); ++i) readNext(loop->connections[i]);
    if (io.stopped())
        io.restart();
    if (waitMs > 0) {
        io.run_one_for(std::chrono::milliseconds(waitMs));
        if (io.stopped())
            io.restart();
    }
    io.poll();
    expire();
    // Each client's events of this pass leave in one write.
    for (size_t i = 0; i < loop->connections.size(); ++i) flush(loop->connections[i]);
    auto& list = loop->connections;
    for (size_t i = 0; i < list.size();) {
        if (list[i]->closed)
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

void PeerServer::take(Connection& c, const uint8_t* data, size_t size) {
    c.in.insert(c.in.end(), data, data + size);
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
    const int now = clockMs();
    while (!c.closed && c.in.size() - used >= 2) {
        const int length = c.in[used] | c.in[used + 1] << 8;
        if (c.in.size() - used - 2 < static_cast<size_t>(length))
            break;
        const uint8_t* e = c.in.data() + used + 2;
        used += 2 + static_cast<size_t>(length);
        if (!withinLimit(c, 2 + length, now))
            continue;
        c.lastHeard = now;
        if (length > 0)
            handleEvent(c, e, length);
    }
    if (c.closed)
        return;
    c.in.erase(c.in.begin(), c.in.begin() + static_cast<std::ptrdiff_t>(used));
    // The deadline of an event runs from its first byte: more bytes of it do not move it.
    if (c.in.empty())
        c.frameStart = -1;
    else if (used > 0 || c.frameStart < 0)
        c.frameStart = now;
    release(c.in);
}

// Takes one whole event of `bytes` from the connection's input allowance; false when the allowance does not
// cover it (the event is dropped and counted). A connection still over it overLimitMs after its first dropped
// event (with no 2 s between dropped ones) is closed.
bool PeerServer::withinLimit(Connection& c, int bytes, int now) {
    const int elapsed = now - c.allowanceAt;
    if (elapsed > 0) {
        c.byteAllowance = std::min<double>(options.inputBytesPerSecond,
                                           c.byteAllowance + elapsed * (options.inputBytesPerSecond / 1000.0));
        c.eventAllowance = std::min<double>(options.inputEventsPerSecond,
                                            c.eventAllowance + elapsed * (options.inputEventsPerSecond / 1000.0));
        c.allowanceAt = now;
    }
    if (c.overSince >= 0 && now - c.lastOver > 2000)
        c.overSince = -1;
    if (c.byteAllowance >= bytes && c.eventAllowance >= 1) {
        c.byteAllowance -= bytes;
        c.eventAllowance -= 1;
        return true;
    }
    ++overLimit;
    if (c.overSince < 0)
        c.overSince = now;
    c.lastOver = now;
    if (now - c.overSince >= options.overLimitMs)
        drop(c, ("over its input limit for " + std::to_string(options.overLimitMs / 1000) + " s").c_str());
    return false;
}

bool PeerServer::handleGreeting(Connection& c) {
    if (c.in.size() < static_cast<size_t>(NET_CLIENT_GREETING_BYTES))
        return false;
    const bool known = std::memcmp(c.in.data(), NET_CLIENT_GREETING, NET_CLIENT_GREETING_TEXT + 1) == 0 &&
                       c.in[NET_CLIENT_GREETING_TEXT + 1] == NET_GREETING_VERSION;
    if (!known) {
        drop(c, "not a client's greeting");
        return false;
    }
    c.in.erase(c.in.begin(), c.in.begin() + NET_CLIENT_GREETING_BYTES);
    sendTo(c, serverGreeting(NET_GREETING_VERSION));
    c.phase = Connection::PROBE;
    c.introduced = true;
    return true;
}

void PeerServer::attach(Connection& c, int32_t gameId) {
    Game* g = nullptr;
    int client = 0;
    if (c.attached) {
        log("tovrels_server: a second attach on one connection refused");
    } else {
        g = gameId ? findGame(gameId) : nullptr;
        if (!g && static_cast<int>(gameList.size()) >= options.maxGames) {
            // Games nobody plays give way to new ones.
            for (size_t i = 0; i < gameList.size();) {
                bool empty = true;
                for (int k = 1; k <= 31; ++k) empty = empty && !gameList[i].players[k].present;
                if (empty)
                    gameList.erase(gameList.begin() + static_cast<std::ptrdiff_t>(i));
                else
                    ++i;
            }
        }
        if (!g && static_cast<int>(gameList.size()) >= options.maxGames) {
            log("tovrels_server: attach refused: " + std::to_string(options.maxGames) + " games already");
        } else if (!g) {
            Game fresh;
            fresh.id = gameId ? gameId : nextGameId++;
            fresh.startTime = serverTime();
            fresh.extra = options.gameDataExtra;
            gameList.push_back(fresh);
            g = &gameList.back();
        }
    }
    // With a log-in check a number goes first to nobody else who waits for a log-in in the game; when every free
    // number has such a connection, one of them is shared: whoever's log-in passes first takes the place.
    const auto waitsFor = [&](int i) {
        for (const auto& other : loop->connections)
            if (!other->closed && other->attached && !other->seated && other->gameId == g->id && other->client == i)
                return true;
        return false;
    };
    if (g)
        for (int pass = 0; pass < 2 && !client; ++pass)
            for (int i = 1; i <= options.maxClientsPerGame && !client; ++i)
                if (!g->players[i].present && (pass == 1 || !loop->checking() || !waitsFor(i)))
                    client = i;
    if (client) {
        c.gameId = g->id;
        c.gameStart = g->startTime;
        c.client = client;
        c.attached = true;
        // Without a check the player takes its place at once; with one, when its log-in passes.
        if (!loop->checking())
            seat(c, *g);
    }
    Bytes body;
    put32(body, g ? g->id : gameId);
    put8(body, g && g->configured ? 1 : 0);
    put32(body, g ? g->startTime : 0);
    put8(body, client);
    for (uint16_t v : options.serverValues) put16(body, v);
    sendTo(c, event(NET_ATTACH_REPLY, body));
    if (options.level > 1) {
        Bytes extra;
        put32(extra, options.extraValue);
        sendTo(c, event(NET_ATTACH_EXTRA, extra));
    }
    // With a log-in check the others learn of the player once its log-in has passed.
    if (client && !loop->checking())
        toOthers(c, event(NET_PLAYER_STATUS, Bytes{static_cast<uint8_t>(client), 1}));
    if (options.verbose && g)
        log("tovrels_server: game " + std::to_string(g->id) + ", client " + std::to_string(client) + " attached");
}

// The restore carries no credential: it takes back only a slot whose connection has dropped, within the restore
// window, from the address that held it, on a connection that holds no slot yet.
void PeerServer::restore(Connection& c, int32_t gameId, int client) {
    Game* g = findGame(gameId);
    const char* refusal = nullptr;
    if (c.attached)
        refusal = "the connection holds a slot already";
    else if (!g || client < 1 || client > 31 || !g->players[client].present)
        refusal = "no such player";
    if (!refusal && g->players[client].online) {
        // The old connection may have ended without the server having read its end yet: read what waits there.
        for (auto& other : loop->connections) {
            if (other.get() == &c || other->closed || other->gameId != gameId || other->client != client)
                continue;
            for (int pass = 0; pass < 64 && !other->closed; ++pass) {
                asio::error_code e;
                const size_t n = other->socket.read_some(asio::buffer(other->chunk), e);
                if (e == asio::error::would_block || e == asio::error::try_again)
                    break;
                if (e || n == 0) {
                    drop(*other, "closed by the client");
                    break;
                }
                other->received += n;
                take(*other, other->chunk.data(), n);
            }
        }
    }
    if (!refusal) {
        const Player& p = g->players[client];
        if (!p.present)
            refusal = "no such player";
        else if (p.online)
            refusal = "the player's connection is live";
        else if (clockMs() - p.droppedAt > options.restoreWindowMs)
            refusal = "too late";
        else if (p.address != c.address)
            refusal = "from another address";
    }
    if (!refusal) {
        Player& p = g->players[client];
        p.online = true;
        c.gameId = gameId;
        c.client = client;
        c.attached = true;
        c.seated = true;
        c.introduced = true;
        c.loggedIn = p.loggedIn;
        c.phase = Connection::EVENTS;
    }
    Bytes body;
    put8(body, refusal ? 0 : 1);
    sendTo(c, event(NET_RESTORE_REPLY, body));
    if (refusal)
        log("tovrels_server: restore of client " + std::to_string(client) + " of game " + std::to_string(gameId) +
            " refused: " + refusal);
    else if (options.verbose)
        log("tovrels_server: client " + std::to_string(client) + " of game " + std::to_string(gameId) +
            " restored");
}

void PeerServer::leave(Connection& c) {
    if (Game* g = c.seated ? findGame(c.gameId) : nullptr)
        freeSlot(*g, c.client);
    c.seated = false;
    c.client = 0;
    c.gameId = 0;
    drop(c, "left");
}

// The player takes its place in the game.
void PeerServer::seat(Connection& c, Game& g) {
    Player& p = g.players[c.client];
    p = Player{};
    p.present = true;
    p.online = true;
    p.address = c.address;
    c.seated = true;
}

// Why `name` cannot log in as the connection's client (null: nothing against it): with a check, one name a game.
const char* PeerServer::nameRefusal(Connection& c, const std::string& name) {
    if (loop->useAccounts && hasControl(name))
        return "a control character in the name";
    if (loop->useAccounts && name.empty())
        return "an empty name";
    Game* g = findGame(c.gameId);
    // One name per game when log-ins are checked (without a check any log-in goes, as two clients with the
    // default name expect).
    for (int i = 1; i <= 31 && g && loop->checking(); ++i)
        if (i != c.client && g->players[i].present && g->players[i].loggedIn && g->players[i].name == name)
            return "the name is taken in this game";
    return nullptr;
}

void PeerServer::refuseLogIn(Connection& c, const std::string& name, const char* why) {
    log("tovrels_server: log-in of \"" + name + "\" as client " + std::to_string(c.client) + " of game " +
        std::to_string(c.gameId) + " refused: " + why);
    if (Game* g = c.seated ? findGame(c.gameId) : nullptr)
        freeSlot(*g, c.client);
    c.seated = false;
    c.client = 0;
    c.gameId = 0;
    drop(c, "log-in refused");
}

int PeerServer::loginWait(uint32_t address, const std::string& name) const {
    int until = 0;
    if (auto f = loop->failedFrom.find(address); f != loop->failedFrom.end())
        until = std::max(until, f->second.until);
    if (auto f = loop->failedAs.find(name); f != loop->failedAs.end())
        until = std::max(until, f->second.until);
    return until;
}

// A failed log-in: the next check for the address and for the name waits, longer with each failure.
void PeerServer::noteFailure(uint32_t address, const std::string& name) {
    const int now = clockMs();
    const auto note = [&](auto& records, const auto& key) {
        if (records.size() >= FAILURE_RECORDS && !records.count(key)) {
            // Forget the records whose wait is long over; when none is, this failure is not remembered.
            for (auto i = records.begin(); i != records.end();)
                i = now - i->second.last > 2 * options.loginDelayMaxMs ? records.erase(i) : std::next(i);
            if (records.size() >= FAILURE_RECORDS)
                return;
        }
        Loop::Failures& f = records[key];
        if (now - f.last > 2 * options.loginDelayMaxMs)
            f.count = 0;
        ++f.count;
        f.last = now;
        long long delay = static_cast<long long>(options.loginDelayMs) << std::min(f.count - 1, 20);
        f.until = now + static_cast<int>(std::min<long long>(delay, options.loginDelayMaxMs));
    };
    note(loop->failedFrom, address);
    note(loop->failedAs, name);
}

// The log-in runs when the waits of its address and name are over: an account check goes to the worker (when its
// queue has room), a shared password is compared here (one short hash).
void PeerServer::startCheck(Connection& c) {
    const int now = clockMs();
    const int until = loginWait(c.address, c.loginName);
    if (now < until) {
        c.login = Connection::WAITING;
        c.loginAt = until;
        return;
    }
    if (!loop->useAccounts) {
        const std::string name = c.loginName;
        const bool right = loop->shared.matches(c.loginPassword);
        c.loginPassword.clear();
        finishLogIn(c, name, right ? Accounts::ACCEPTED : Accounts::REFUSED);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(loop->mutex);
        if (static_cast<int>(loop->jobs.size()) < options.loginQueueLimit) {
            loop->jobs.push_back(Loop::Job{c.serial, c.loginName, c.loginPassword});
            c.login = Connection::CHECKING;
        }
    }
    c.loginPassword.clear();
    if (c.login == Connection::CHECKING)
        loop->wake.notify_one();
    else
        refuseLogIn(c, c.loginName, "the server is busy with other log-ins");
}

// The worker thread: checks the queued log-ins against the accounts one after the other.
void PeerServer::checkLogIns() {
    for (;;) {
        Loop::Job job;
        {
            std::unique_lock<std::mutex> lock(loop->mutex);
            loop->wake.wait(lock, [this] { return loop->stopping || !loop->jobs.empty(); });
            if (loop->stopping)
                return;
            job = std::move(loop->jobs.front());
            loop->jobs.pop_front();
        }
        const Accounts::Result result = loop->accounts.check(job.name, job.password);
        std::fill(job.password.begin(), job.password.end(), '\0');
        asio::post(loop->io, [this, serial = job.serial, name = job.name, result] {
            for (auto& c : loop->connections)
                if (c->serial == serial && !c->closed && c->login == Connection::CHECKING)
                    finishLogIn(*c, name, result);
        });
    }
}

// The answer of a log-in check, for the connection that asked (a log-in is bound to its connection).
void PeerServer::finishLogIn(Connection& c, const std::string& name, int result) {
    c.login = Connection::NONE;
    const char* refusal = nullptr;
    switch (result) {
    case Accounts::ACCEPTED: break;
    case Accounts::REGISTERED: log("tovrels_server: account \"" + name + "\" registered"); break;
    case Accounts::REFUSED: refusal = "wrong password"; break;
    case Accounts::FULL: break;  // refused below, with the count
    case Accounts::EMPTY_PASSWORD: refusal = "an empty password"; break;
    case Accounts::BUILT_IN_PASSWORD:
        refusal = "the client's built-in password (set a password of your own in the options)";
        break;
    default: refusal = "the accounts file cannot be written"; break;
    }
    if (result == Accounts::FULL) {
        const std::string why = "the accounts file is full (" + std::to_string(ACCOUNTS_MAX) + " accounts)";
        refuseLogIn(c, name, why.c_str());
        return;
    }
    if (result == Accounts::REFUSED)
        noteFailure(c.address, name);
    if (!refusal)
        refusal = nameRefusal(c, name);
    Game* g = refusal ? nullptr : findGame(c.gameId);
    if (!refusal && !g) {
        // Its game gave way to others while it logged in (nobody played it): it is made again.
        if (static_cast<int>(gameList.size()) >= options.maxGames) {
            refusal = "its game is gone and no room is left for it";
        } else {
            Game fresh;
            fresh.id = c.gameId;
            fresh.startTime = c.gameStart;
            fresh.extra = options.gameDataExtra;
            gameList.push_back(fresh);
            g = &gameList.back();
        }
    }
    if (!refusal && !c.seated && g->players[c.client].present)
        refusal = "its place was taken while it logged in";
    if (refusal) {
        refuseLogIn(c, name, refusal);
        return;
    }
    if (result == Accounts::ACCEPTED || result == Accounts::REGISTERED)
        loop->failedAs.erase(name);
    const bool joins = !c.seated || (loop->checking() && !c.loggedIn);
    if (!c.seated)
        seat(c, *g);
    Player& player = g->players[c.client];
    player.name = name;
    player.loggedIn = true;
    c.loggedIn = true;
    if (joins && loop->checking())
        toOthers(c, event(NET_PLAYER_STATUS, Bytes{static_cast<uint8_t>(c.client), 1}));
    Bytes notice;
    put8(notice, c.client);
    putText(notice, name);
    toOthers(c, event(NET_PLAYER_NAME, notice));
    if (options.verbose)
        log("tovrels_server: client " + std::to_string(c.client) + " logged in as \"" + name + "\"");
}

// Object events go to the other clients of the game in the server's form: id, client, int32 time, and for
// creates and updates x, y and the body (a create goes out as an update without its radius); a delete keeps its
// body. A vehicle's events come only from its own client.
void PeerServer::relay(Connection& c, int code, const uint8_t* body, int length) {
    XReader in(body, static_cast<size_t>(length));
    const int32_t id = in.s32();
    const double time = in.f64();
    if (in.failed())
        return;
    // The time goes out as an int32: one that is no number or does not fit makes the event a broken one.
    if (!(time > -2147483649.0 && time < 2147483648.0))
        return;
    if (ownedClass(id) && idClient(id) != c.client) {
        ++notOwned;
        return;
    }
    Bytes out;
    put32(out, id);
    put8(out, c.client);
    put32(out, static_cast<int32_t>(time));
    if (code == NET_DELETE_OBJECT) {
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
    // A connection is a player of the game once it holds its place (with a log-in check: once its log-in passed).
    Player* me = g && c.seated ? &g->players[c.client] : nullptr;
    const bool member = me && (c.loggedIn || !loop->checking());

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
        if (member)
            relay(c, code, body, length);
        return;
    case NET_TIME_QUERY: {
        Bytes t;
        put32(t, serverTime());
        sendTo(c, event(NET_TIME_REPLY, t));
        return;
    }
    case NET_GAMES_QUERY: answerGames(c); return;
    case NET_TOP_LIST_QUERY: answerTopList(c, in); return;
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
    if (code == NET_REGISTER_PLAYER) {
        if (g && c.attached)  // a log-in counts for the attached connection that sends it
            registerPlayer(c, in);
        return;
    }
    if (!member)
        return;  // the rest needs a player whose log-in has passed
    switch (code) {
    case NET_SET_WORLD: setWorld(c, in, *g, *me); return;
    case NET_LEAVE_WORLD:
        me->world = -1;
        toOthers(c, event(NET_PLAYER_WORLD, Bytes{static_cast<uint8_t>(c.client), 255}));
        return;
    case NET_PLAYERS_QUERY: answerPlayers(c, *g); return;
    case NET_SET_GAME_DATA: setGameData(in, *g); return;
    case NET_GET_GAME_DATA: answerGameData(c, *g); return;
    case NET_PLAYER_BODY: takePlayerBody(c, in, *me); return;
    case NET_CHAT: relayChat(c, in); return;
    default:
        return;  // the rest needs no answer
    }
}

void PeerServer::answerGames(Connection& c) {
    Bytes list{0};
    int n = 0;
    for (size_t i = 0; i < gameList.size() && n < 255; ++i) {
        std::string name = gameList[i].name;
        cut(name, PLAYER_NAME_MAX);
        if (list.size() + 5 + name.size() > EVENT_BODY_MAX)
            break;
        put32(list, gameList[i].id);
        putText(list, name);
        ++n;
    }
    list[0] = static_cast<uint8_t>(n);
    sendTo(c, event(NET_GAMES_REPLY, list));
    ++gamesAnswered;
}

void PeerServer::answerTopList(Connection& c, XReader& in) {
    const int type = in.u8();
    Bytes rows{0, 0};
    if (!in.failed() && type >= 0 && type < 5) {
        const std::vector<TopRow>& list = topLists[type];
        int n = 0;
        for (size_t i = 0; i < list.size() && n < 255; ++i) {
            std::string name = list[i].name;
            cut(name, PLAYER_NAME_MAX);
            if (rows.size() + 5 + name.size() > EVENT_BODY_MAX)
                break;
            putText(rows, name);
            uint32_t bits;
            std::memcpy(&bits, &list[i].value, 4);
            put32(rows, static_cast<int32_t>(bits));
            ++n;
        }
        rows[1] = static_cast<uint8_t>(n);
    }
    sendTo(c, event(NET_TOP_LIST_REPLY, rows));
}

void PeerServer::registerPlayer(Connection& c, XReader& in) {
    // A checked log-in runs once per connection (the client logs in once after its attach): each check costs a
    // hash, so more on one connection would let it make the server hash without end.
    if (loop->checking() && (c.loggedIn || c.login != Connection::NONE)) {
        log("tovrels_server: a second log-in on the connection of client " + std::to_string(c.client) +
            " of game " + std::to_string(c.gameId) + " ignored");
        return;
    }
    std::string name, password;
    if (!readText(in, name) || !readText(in, password))
        return;
    cut(name, PLAYER_NAME_MAX);
    cut(password, ACCOUNT_PASSWORD_MAX);
    // An account's name with control bytes is refused; any other name loses them before the others see it.
    if (!loop->useAccounts)
        removeControl(name);
    if (const char* refusal = nameRefusal(c, name)) {
        refuseLogIn(c, name, refusal);
        return;
    }
    if (!loop->checking()) {
        finishLogIn(c, name, Accounts::ACCEPTED);
        return;
    }
    c.loginName = name;
    c.loginPassword = password;
    std::fill(password.begin(), password.end(), '\0');
    startCheck(c);
}

void PeerServer::setWorld(Connection& c, XReader& in, Game& game, Player& player) {
    const int world = in.u8();
    in.s16();
    if (in.failed())
        return;
    bool populated = false;
    for (int i = 1; i <= 31; ++i)
        if (i != c.client && game.players[i].present && game.players[i].world == world)
            populated = true;
    player.world = world;
    sendTo(c, event(NET_SET_WORLD_REPLY, Bytes{0, static_cast<uint8_t>(populated ? 0 : 1)}));
    toOthers(c, event(NET_PLAYER_WORLD, Bytes{static_cast<uint8_t>(c.client), static_cast<uint8_t>(world)}));
}

void PeerServer::answerPlayers(Connection& c, Game& game) {
    Bytes list;
    Bytes entries;
    int n = 0;
    for (int i = 1; i <= 31; ++i) {
        const Player& p = game.players[i];
        if (!p.present || (loop->checking() && !p.loggedIn))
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
}

void PeerServer::setGameData(XReader& in, Game& game) {
    std::string name;
    if (!readText(in, name) || !in.bytes(game.params, sizeof game.params))
        return;
    removeControl(name);
    cut(name, PLAYER_NAME_MAX);
    game.name = name;
    game.configured = true;
    if (options.storedGameType >= 0)
        for (int b = 0; b < 4; ++b) game.params[4 + b] = static_cast<uint8_t>(options.storedGameType >> (8 * b));
}

void PeerServer::answerGameData(Connection& c, Game& game) {
    Bytes data;
    putText(data, game.name);
    data.insert(data.end(), game.params, game.params + sizeof game.params);
    sendTo(c, event(NET_GAME_DATA_REPLY, data));
    if (options.level > 1)
        sendTo(c, event(NET_GAME_DATA_EXTRA, Bytes{game.extra}));
}

void PeerServer::takePlayerBody(Connection& c, XReader& in, Player& player) {
    if (!in.bytes(player.body, sizeof player.body))
        return;
    Bytes notice;
    put8(notice, c.client);
    notice.insert(notice.end(), player.body, player.body + sizeof player.body);
    toOthers(c, event(NET_PLAYER_BODY_NOTICE, notice));
}

void PeerServer::relayChat(Connection& c, XReader& in) {
    const uint32_t mask = in.u32();
    std::string text;
    if (in.failed() || !readText(in, text))
        return;
    removeControl(text);
    cut(text, CHAT_MAX);
    Bytes line;
    put8(line, c.client);
    putText(line, text);
    const Bytes notice = event(NET_CHAT_NOTICE, line);
    for (auto& other : loop->connections)
        if (other.get() != &c && other->gameId == c.gameId && other->seated && other->client >= 1 &&
            (other->loggedIn || !loop->checking()) && (mask >> (other->client - 1) & 1))
            sendTo(*other, notice);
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

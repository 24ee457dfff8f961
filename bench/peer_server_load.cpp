// Load benchmark of the game server: N clients (in games of at most 16) each send their vehicle's updates, at 20
// or 60 a second (the game's rates) or flat out (rounds of 20 as fast as the server relays them); the server (its
// own thread) relays every event to the other players of the game. Reports relayed events a second, the median and
// 99th-percentile relay latency, the process's peak memory and the share of a core the server's thread used.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "network/net_protocol.h"
#include "peer_server/peer_server.h"

namespace {

using peer::Bytes;
using Clock = std::chrono::steady_clock;

constexpr int EVENTS_PER_CLIENT = 20;  // each client's updates in one round
constexpr int BODY_BYTES = 24;         // a vehicle update's body beyond id, time and position

int64_t nowNs() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

struct LoadClient {
    int fd = -1;
    int number = 0;
    int32_t gameId = 0;
    Bytes in;

    ~LoadClient() {
        if (fd >= 0) ::close(fd);
    }
    bool sendAll(const Bytes& b) {
        size_t at = 0;
        while (at < b.size()) {
            const ssize_t n = ::send(fd, b.data() + at, b.size() - at, MSG_NOSIGNAL);
            if (n < 0 && errno == EAGAIN) {
                pollfd p{fd, POLLOUT, 0};
                ::poll(&p, 1, 100);
                continue;
            }
            if (n <= 0) return false;
            at += static_cast<size_t>(n);
        }
        return true;
    }
    // Reads what has come (waits up to waitMs for something).
    bool readSome(int waitMs) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, waitMs) <= 0) return true;
        uint8_t chunk[65536];
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        in.insert(in.end(), chunk, chunk + n);
        return true;
    }
    // The next whole event, or empty when none is complete yet.
    Bytes next() {
        if (in.size() < 2) return {};
        const size_t n = 2u + (in[0] | in[1] << 8);
        if (in.size() < n) return {};
        Bytes e(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n));
        in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n));
        return e;
    }
    Bytes waitFor(int code) {
        for (int i = 0; i < 2000; ++i) {
            for (Bytes e = next(); !e.empty(); e = next())
                if (e[2] == code) return e;
            if (!readSome(5)) return {};
        }
        return {};
    }
    bool join(int port, int32_t game) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) return false;
        sendAll(peer::clientGreeting());
        while (in.size() < static_cast<size_t>(NET_SERVER_GREETING_BYTES))
            if (!readSome(100)) return false;
        in.erase(in.begin(), in.begin() + NET_SERVER_GREETING_BYTES);
        sendAll(peer::event(NET_TIME_QUERY));
        if (waitFor(NET_PROBE_REPLY).empty()) return false;
        Bytes body;
        peer::put32(body, game);
        sendAll(peer::event(NET_ATTACH, body));
        const Bytes reply = waitFor(NET_ATTACH_REPLY);
        if (reply.size() < 13 || waitFor(NET_ATTACH_EXTRA).empty()) return false;
        number = reply[12];
        gameId = static_cast<int32_t>(reply[3] | reply[4] << 8 | reply[5] << 16 | static_cast<uint32_t>(reply[6]) << 24);
        Bytes login;
        peer::putText(login, "Driver" + std::to_string(number));
        peer::putText(login, "pw");
        sendAll(peer::event(NET_REGISTER_PLAYER, login));
        return number > 0;
    }
    // One round of `count` vehicle updates of this client, each carrying its send time.
    Bytes round(int serial, int count = EVENTS_PER_CLIENT) const {
        Bytes out;
        const int32_t id = (9 << 16) | (1 << 22) | (number << 26) | 1;
        for (int i = 0; i < count; ++i) {
            Bytes body;
            peer::put32(body, id);
            for (int k = 0; k < 8; ++k) peer::put8(body, 0);
            peer::put16(body, serial & 2047);
            peer::put16(body, i);
            const int64_t t = nowNs();
            for (int k = 0; k < 8; ++k) peer::put8(body, static_cast<int>(t >> (8 * k)));
            for (int k = 8; k < BODY_BYTES; ++k) peer::put8(body, k);
            peer::putBytes(out, peer::event(NET_UPDATE_OBJECT, body));
        }
        return out;
    }
};

long peakKilobytes() {
    rusage r{};
    ::getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss;
}

// The processor time a thread has used so far, in seconds.
double threadSeconds(std::thread& thread) {
    clockid_t id{};
    timespec t{};
    if (::pthread_getcpuclockid(thread.native_handle(), &id) != 0 || ::clock_gettime(id, &t) != 0) return 0;
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// Arguments: the number of clients, and their updates a second (0: flat out).
void BM_ServerRelay(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int rate = static_cast<int>(state.range(1));
    peer::ServerOptions options;
    options.port = 0;
    options.sendQueueLimit = 8 << 20;
    // Every client comes from the loopback address; flat out each sends past the input limit, which the
    // benchmark lifts to measure the relay itself (at the game's rates the limits stay as they are).
    options.maxConnectionsPerAddress = n + 1;
    if (rate == 0) {
        options.inputBytesPerSecond = 1 << 30;
        options.inputEventsPerSecond = 1 << 30;
    }
    peer::PeerServer server(options);
    if (!server.start()) {
        state.SkipWithError("the server cannot listen");
        return;
    }
    std::atomic<bool> stop{false};
    std::thread serving([&] {
        while (!stop) server.pump(1);
    });
    // A game holds 31 players: the clients play in games of at most 16.
    const int perGame = n < 16 ? n : 16;
    std::vector<LoadClient> clients(static_cast<size_t>(n));
    int32_t game = 0;
    bool ready = true;
    for (int i = 0; i < n && ready; ++i) {
        if (i % perGame == 0) game = 0;  // a new game, which the next ones join
        ready = clients[static_cast<size_t>(i)].join(server.port(), game);
        game = clients[static_cast<size_t>(i)].gameId;
    }
    std::vector<int64_t> latencies;
    long long delivered = 0;
    int serial = 0;
    const int perRound = rate == 0 ? EVENTS_PER_CLIENT : 1;
    const size_t expected = static_cast<size_t>(perGame - 1) * static_cast<size_t>(perRound);
    const int64_t periodNs = rate == 0 ? 0 : 1000000000LL / rate;
    int64_t nextRound = nowNs();
    if (!ready) state.SkipWithError("a client could not join");
    const auto started = Clock::now();
    const double cpuBefore = threadSeconds(serving);
    for (auto _ : state) {
        if (!ready) break;
        ++serial;
        if (periodNs) {
            // The game's pace: a round of one update from every client each period.
            while (nowNs() < nextRound) std::this_thread::sleep_for(std::chrono::microseconds(200));
            nextRound += periodNs;
        }
        for (LoadClient& c : clients) c.sendAll(c.round(serial, perRound));
        for (LoadClient& c : clients) {
            size_t got = 0;
            for (int wait = 0; got < expected && wait < 20000; ++wait) {
                for (Bytes e = c.next(); !e.empty(); e = c.next()) {
                    if (e[2] != NET_UPDATE_OBJECT || e.size() < 24) continue;
                    int64_t t = 0;
                    for (int k = 0; k < 8; ++k) t |= static_cast<int64_t>(e[16 + k]) << (8 * k);
                    latencies.push_back(nowNs() - t);
                    ++got;
                }
                if (got < expected && !c.readSome(1)) break;
            }
            delivered += static_cast<long long>(got);
        }
    }
    const double wall = std::chrono::duration<double>(Clock::now() - started).count();
    const double serverCpu = threadSeconds(serving) - cpuBefore;
    stop = true;
    serving.join();
    std::sort(latencies.begin(), latencies.end());
    const auto percentile = [&](int p) {
        return latencies.empty() ? 0.0 : latencies[latencies.size() * static_cast<size_t>(p) / 100] / 1000.0;
    };
    state.counters["events_per_s"] = benchmark::Counter(static_cast<double>(delivered), benchmark::Counter::kIsRate);
    state.counters["p50_latency_us"] = percentile(50);
    state.counters["p99_latency_us"] = percentile(99);
    state.counters["peak_rss_MB"] = peakKilobytes() / 1024.0;
    state.counters["server_cpu_pct"] = wall > 0 ? 100.0 * serverCpu / wall : 0.0;
}
BENCHMARK(BM_ServerRelay)
    ->ArgsProduct({{2, 8, 32, 128}, {20, 60, 0}})
    ->ArgNames({"clients", "rate"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// 256 clients that never read (receive buffers of 4 KB), in games of 16 with one sender each at its input limit,
// for ten seconds: the server's peak room for queued bytes (at most the 1 MB cap a client) and the process's peak
// memory.
void BM_SlowReaders(benchmark::State& state) {
    const int readers = static_cast<int>(state.range(0));
    peer::ServerOptions options;
    options.port = 0;
    options.maxConnectionsPerAddress = readers + 64;
    options.maxConnections = readers + 64;
    peer::PeerServer server(options);
    if (!server.start()) {
        state.SkipWithError("the server cannot listen");
        return;
    }
    std::atomic<bool> stop{false};
    std::atomic<size_t> peakRoom{0};
    std::thread serving([&] {
        while (!stop) {
            server.pump(1);
            peakRoom = std::max<size_t>(peakRoom, server.queueCapacity());
        }
    });
    const int games = (readers + 15) / 16;
    std::vector<LoadClient> senders(static_cast<size_t>(games));
    std::vector<LoadClient> sleepers(static_cast<size_t>(readers));
    bool ready = true;
    for (int g = 0; g < games && ready; ++g) {
        ready = senders[static_cast<size_t>(g)].join(server.port(), 0);
        for (int i = g * 16; i < std::min(readers, g * 16 + 16) && ready; ++i) {
            LoadClient& s = sleepers[static_cast<size_t>(i)];
            ready = s.join(server.port(), senders[static_cast<size_t>(g)].gameId);
            const int small = 4096;
            ::setsockopt(s.fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        }
    }
    if (!ready) state.SkipWithError("a client could not join");
    for (auto _ : state) {
        if (!ready) break;
        const auto end = Clock::now() + std::chrono::seconds(10);
        int serial = 0;
        while (Clock::now() < end) {
            // Each sender: about its limit's worth (256 KB a second) in 20 slices a second, 55 updates of
            // 219 bytes a slice.
            for (LoadClient& s : senders) {
                Bytes slice;
                for (int k = 0; k < 55; ++k) {
                    Bytes body;
                    peer::put32(body, (9 << 16) | (1 << 22) | (s.number << 26) | 1);
                    for (int b = 0; b < 8; ++b) peer::put8(body, 0);
                    peer::put16(body, ++serial & 2047);
                    peer::put16(body, k);
                    for (int b = 0; b < 200; ++b) peer::put8(body, b);
                    peer::putBytes(slice, peer::event(NET_UPDATE_OBJECT, body));
                }
                s.sendAll(slice);
                s.in.clear();
                s.readSome(0);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    stop = true;
    serving.join();
    state.counters["peak_queue_room_MB"] = peakRoom / (1024.0 * 1024.0);
    state.counters["peak_rss_MB"] = peakKilobytes() / 1024.0;
    state.counters["connections_left"] = server.connectionCount();
}
BENCHMARK(BM_SlowReaders)->Arg(256)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

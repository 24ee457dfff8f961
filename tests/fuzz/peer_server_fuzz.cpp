// Fuzz target of the game server's reading of what clients send: a server on a free loopback port, one
// well-behaved player attached to game 1, and one peer that sends the input as its byte stream (after the
// client's greeting when the first byte is odd), in two parts; the server is run a bounded number of passes.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "network/net_protocol.h"
#include "peer_server/peer_server.h"

namespace {

int fakeMs = 1000;
int fakeClock() { return fakeMs; }

struct Peer {
    int fd = -1;
    ~Peer() {
        if (fd >= 0)
            ::close(fd);
    }
    bool connect(int port) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    }
    void send(const uint8_t* data, size_t size) {
        while (size > 0) {
            const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n <= 0)
                return;
            data += n;
            size -= static_cast<size_t>(n);
        }
    }
    void send(const peer::Bytes& b) { send(b.data(), b.size()); }
    // Reads whatever has come; false once the server has closed the connection.
    bool drain() {
        uint8_t chunk[4096];
        for (;;) {
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n == 0)
                return false;
            if (n < 0)
                return true;
        }
    }
};

void run(peer::PeerServer& s, Peer& a, Peer& b, int passes) {
    for (int i = 0; i < passes; ++i) {
        s.pump(1);
        a.drain();
        b.drain();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 4096)
        return 0;
    peer::ServerOptions o;
    o.port = 0;
    o.maxConnections = 4;
    o.maxGames = 4;
    o.maxClientsPerGame = 4;
    o.sendQueueLimit = 1 << 16;
    peer::PeerServer s(o);
    s.clock = fakeClock;
    if (!s.start())
        return 0;
    Peer player, hostile;
    if (!player.connect(s.port()) || !hostile.connect(s.port()))
        return 0;
    player.send(peer::clientGreeting());
    peer::Bytes attach;
    peer::put32(attach, 0);
    player.send(peer::event(NET_ATTACH, attach));
    run(s, player, hostile, 4);
    if (data[0] & 1)
        hostile.send(peer::clientGreeting());
    const size_t half = (size - 1) / 2;
    hostile.send(data + 1, half);
    run(s, player, hostile, 4);
    hostile.send(data + 1 + half, size - 1 - half);
    run(s, player, hostile, 8);
    if (s.games().size() > 4 || s.connectionCount() > 4)
        std::abort();
    for (const peer::Game& g : s.games()) {
        if (g.name.size() > 50)
            std::abort();
        for (const peer::Player& p : g.players)
            if (p.name.size() > 50)
                std::abort();
    }
    return 0;
}

// tovrels_server: the game server on the loopback address, for network games on this machine.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <arpa/inet.h>

#include "network/net_protocol.h"
#include "peer_server/peer_server.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) { stopRequested = 1; }

void usage() {
    std::printf("usage: tovrels_server [--port N] [--level1] [--verbose] [--announce ADDRESS] [--name TEXT]\n"
                "  --port N            listen on 127.0.0.1:N (default %d)\n"
                "  --level1            answer the protocol probe as a level-1 server\n"
                "  --verbose           print a line per connection and log-in\n"
                "  --announce ADDRESS  announce the server every second to ADDRESS (dotted), UDP port %d\n"
                "  --name TEXT         the name the announcements carry\n",
                NET_DEFAULT_PORT, NET_LAN_PORT);
}

}  // namespace

int main(int argc, char** argv) {
    peer::ServerOptions options;
    options.port = NET_DEFAULT_PORT;
    options.level = NET_PROBE_ANSWER;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--port") && i + 1 < argc) {
            char* end = nullptr;
            const long port = std::strtol(argv[++i], &end, 10);
            if (!end || *end || port < 1 || port > 65535) {
                usage();
                return 2;
            }
            options.port = static_cast<int>(port);
        } else if (!std::strcmp(argv[i], "--level1")) {
            options.level = 1;
        } else if (!std::strcmp(argv[i], "--verbose")) {
            options.verbose = true;
        } else if (!std::strcmp(argv[i], "--announce") && i + 1 < argc) {
            in_addr address{};
            if (inet_pton(AF_INET, argv[++i], &address) != 1) {
                usage();
                return 2;
            }
            options.announceAddress = ntohl(address.s_addr);
            options.announcePort = NET_LAN_PORT;
        } else if (!std::strcmp(argv[i], "--name") && i + 1 < argc) {
            options.announceName = argv[++i];
        } else {
            usage();
            return std::strcmp(argv[i], "--help") ? 2 : 0;
        }
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    peer::PeerServer server(options);
    if (!server.start()) {
        std::printf("tovrels_server: cannot listen on 127.0.0.1:%d\n", options.port);
        return 1;
    }
    std::printf("tovrels_server: listening on 127.0.0.1:%d (protocol level %d)\n", server.port(), options.level);
    std::fflush(stdout);
    while (!stopRequested) {
        server.pump(200);
        std::fflush(stdout);
    }
    return 0;
}

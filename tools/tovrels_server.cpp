// tovrels_server: the game server, for network games on this machine or among friends on a local network.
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
    std::printf("usage: tovrels_server [--address A] [--port N] [--accounts FILE | --password TEXT] [--level1]\n"
                "                      [--verbose] [--announce ADDRESS] [--name TEXT] [--max-connections N]\n"
                "                      [--idle SECONDS]\n"
                "  --address A         listen on the IPv4 address A (default 127.0.0.1; 0.0.0.0: every interface)\n"
                "  --port N            listen on port N (default %d)\n"
                "  --accounts FILE     check log-ins against the accounts in FILE (made if missing, mode 0600);\n"
                "                      a new name is registered with the password it brings\n"
                "  --password TEXT     every player logs in with this game password\n"
                "  --level1            answer the protocol probe as a level-1 server\n"
                "  --verbose           print a line per connection and log-in\n"
                "  --announce ADDRESS  announce the server every second to ADDRESS (dotted), UDP port %d\n"
                "  --name TEXT         the name the announcements carry\n"
                "  --max-connections N at most N connections at once (default 256)\n"
                "  --idle SECONDS      close a connection silent this long (default 900)\n",
                NET_DEFAULT_PORT, NET_LAN_PORT);
}

bool number(const char* text, long low, long high, long& out) {
    char* end = nullptr;
    out = std::strtol(text, &end, 10);
    return end && end != text && !*end && out >= low && out <= high;
}

}  // namespace

int main(int argc, char** argv) {
    peer::ServerOptions options;
    options.port = NET_DEFAULT_PORT;
    options.level = NET_PROBE_ANSWER;
    options.logFile = stdout;
    for (int i = 1; i < argc; ++i) {
        const bool more = i + 1 < argc;
        long value = 0;
        if (!std::strcmp(argv[i], "--port") && more) {
            if (!number(argv[++i], 1, 65535, value)) {
                usage();
                return 2;
            }
            options.port = static_cast<int>(value);
        } else if (!std::strcmp(argv[i], "--address") && more) {
            options.address = argv[++i];
        } else if (!std::strcmp(argv[i], "--accounts") && more) {
            options.accountsFile = argv[++i];
        } else if (!std::strcmp(argv[i], "--password") && more) {
            options.password = argv[++i];
            // Keep the password out of the process list as far as this process can.
            std::memset(argv[i], 0, std::strlen(argv[i]));
        } else if (!std::strcmp(argv[i], "--max-connections") && more) {
            if (!number(argv[++i], 1, 100000, value)) {
                usage();
                return 2;
            }
            options.maxConnections = static_cast<int>(value);
        } else if (!std::strcmp(argv[i], "--idle") && more) {
            if (!number(argv[++i], 1, 86400, value)) {
                usage();
                return 2;
            }
            options.idleTimeoutMs = static_cast<int>(value * 1000);
        } else if (!std::strcmp(argv[i], "--level1")) {
            options.level = 1;
        } else if (!std::strcmp(argv[i], "--verbose")) {
            options.verbose = true;
        } else if (!std::strcmp(argv[i], "--announce") && more) {
            in_addr address{};
            if (inet_pton(AF_INET, argv[++i], &address) != 1) {
                usage();
                return 2;
            }
            options.announceAddress = ntohl(address.s_addr);
            options.announcePort = NET_LAN_PORT;
        } else if (!std::strcmp(argv[i], "--name") && more) {
            options.announceName = argv[++i];
        } else {
            usage();
            return std::strcmp(argv[i], "--help") ? 2 : 0;
        }
    }
    if (!options.accountsFile.empty() && !options.password.empty()) {
        std::printf("tovrels_server: give either --accounts or --password\n");
        return 2;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGPIPE, SIG_IGN);
    peer::PeerServer server(options);
    if (!server.start()) {
        std::printf("tovrels_server: cannot start on %s:%d\n", options.address.c_str(), options.port);
        return 1;
    }
    std::printf("tovrels_server: listening on %s:%d (protocol level %d); %s\n", options.address.c_str(), server.port(),
                options.level, server.loginMode().c_str());
    std::fflush(stdout);
    while (!stopRequested) {
        server.pump(200);
        std::fflush(stdout);
    }
    return 0;
}

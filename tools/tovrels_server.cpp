// tovrels_server: the game server, for network games on this machine or among friends on a local network.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "peer_server/peer_server.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) { stopRequested = 1; }

}  // namespace

int main(int argc, char** argv) {
    peer::ServerOptions options;
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // Keep the password out of the process list as far as this process can.
    for (int i = 1; i + 1 < argc; ++i)
        if (!std::strcmp(argv[i], "--password"))
            std::memset(argv[i + 1], 0, std::strlen(argv[i + 1]));
    std::string message;
    switch (peer::readArguments(arguments, options, message)) {
    case peer::Arguments::RUN: break;
    case peer::Arguments::HELP: std::printf("%s", peer::usageText().c_str()); return 0;
    case peer::Arguments::WRONG: std::printf("%s\n%s", message.c_str(), peer::usageText().c_str()); return 2;
    }
    options.logFile = stdout;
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

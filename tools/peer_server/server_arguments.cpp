// The game server program's command line: its options read into the server's settings, and its usage text.
#include <arpa/inet.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "network/net_protocol.h"
#include "peer_server/peer_server.h"

namespace peer {

namespace {

// Succeeds only when the whole text is one decimal number within low to high, both ends included.
// `out` is written even on failure, so callers use it only after a true result.
bool number(const std::string& text, long low, long high, long& out) {
    char* end = nullptr;
    out = std::strtol(text.c_str(), &end, 10);
    // `end` equal to the start means no digits were found, as with empty text; a character left at
    // `end` means trailing text, so "80x" fails. A number too big for long comes back from strtol
    // as its largest or smallest value, which the range test refuses as long as callers keep their
    // bounds inside those extremes.
    return end && end != text.c_str() && !*end && out >= low && out <= high;
}

}  // namespace

std::string usageText() {
    // The two ports come from the constants, but the other defaults are typed in and must be kept
    // in step with ServerOptions by hand: 900 seconds here is idleTimeoutMs = 900000 there, and "5
    // s" is overLimitMs = 5000.
    return "usage: tovrels_server [--address A] [--port N] [--accounts FILE | --password TEXT] [--level1]\n"
           "                      [--verbose] [--announce ADDRESS] [--name TEXT] [--max-connections N]\n"
           "                      [--max-per-address N] [--idle SECONDS] [--deadline SECONDS]\n"
           "                      [--input-bytes N] [--input-events N] [--login-queue N]\n"
           "  --address A         listen on the IPv4 address A (default 127.0.0.1; 0.0.0.0: every interface)\n"
           "  --port N            listen on port N (default " + std::to_string(NET_DEFAULT_PORT) + ")\n"
           "  --accounts FILE     check log-ins against the accounts in FILE (made if missing, mode 0600);\n"
           "                      a new name is registered with the password it brings\n"
           "  --password TEXT     every player logs in with this game password\n"
           "  --level1            answer the protocol probe as a level-1 server\n"
           "  --verbose           print a line per connection and log-in\n"
           "  --announce ADDRESS  announce the server every second to ADDRESS (dotted), UDP port " +
           std::to_string(NET_LAN_PORT) + "\n"
           "  --name TEXT         the name the announcements carry\n"
           "  --max-connections N at most N connections at once (default 256)\n"
           "  --max-per-address N at most N connections from one address at once (default 8)\n"
           "  --idle SECONDS      close a connection silent this long (default 900)\n"
           "  --deadline SECONDS  a connection's greeting, and each event once begun, must be whole within\n"
           "                      this time (default 10)\n"
           "  --input-bytes N     bytes a second a connection may send (default 262144; a second's worth at once)\n"
           "  --input-events N    events a second a connection may send (default 2000); past either limit\n"
           "                      events are dropped, and a connection still over it after 5 s is closed\n"
           "  --login-queue N     log-ins waiting for the password check at most (default 32; more are refused)\n";
}

// Walks the arguments once, left to right, writing each setting as it is met, so a repeated option
// keeps its last value. The first error ends the walk, leaving `options` partly filled; `message`
// is set only with WRONG.
Arguments readArguments(const std::vector<std::string>& args, ServerOptions& options, std::string& message) {
    // Port and level are overwritten whatever the caller had put there; every other setting keeps
    // the caller's value unless an option changes it.
    options.port = NET_DEFAULT_PORT;
    options.level = NET_PROBE_ANSWER;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Options that take a value also test this, so one standing last without its value falls
        // through to the final else and is reported as incomplete.
        const bool more = i + 1 < args.size();
        long value = 0;
        // Sets the message and yields WRONG together, so that each check can fail in a single
        // return.
        const auto wrong = [&](const std::string& why) {
            message = "tovrels_server: " + why;
            return Arguments::WRONG;
        };
        if (a == "--port" && more) {
            // `++i` steps onto the value, and the loop's own increment then moves past it. Port 0
            // is refused here although ServerOptions accepts it as "any free port".
            if (!number(args[++i], 1, 65535, value))
                return wrong("--port takes a number from 1 to 65535");
            options.port = static_cast<int>(value);
        } else if (a == "--address" && more) {
            // Stored unchecked; an address that cannot be listened on shows up later, when
            // PeerServer::start returns false.
            options.address = args[++i];
        } else if (a == "--accounts" && more) {
            options.accountsFile = args[++i];
        } else if (a == "--password" && more) {
            options.password = args[++i];
            // An empty string in ServerOptions means that no shared password is set, so it cannot
            // also stand for a given one.
            if (options.password.empty())
                return wrong("an empty --password would let anybody in: give a password, or none of the option");
        } else if (a == "--max-connections" && more) {
            if (!number(args[++i], 1, 100000, value))
                return wrong("--max-connections takes a number from 1 to 100000");
            options.maxConnections = static_cast<int>(value);
        } else if (a == "--max-per-address" && more) {
            if (!number(args[++i], 1, 100000, value))
                return wrong("--max-per-address takes a number from 1 to 100000");
            options.maxConnectionsPerAddress = static_cast<int>(value);
        } else if (a == "--deadline" && more) {
            if (!number(args[++i], 1, 3600, value))
                return wrong("--deadline takes a number of seconds from 1 to 3600");
            // One option sets both deadlines. The upper bound keeps the product well inside an
            // int: 3600 s gives 3600000 ms.
            options.greetingDeadlineMs = options.frameDeadlineMs = static_cast<int>(value * 1000);
        } else if (a == "--input-bytes" && more) {
            if (!number(args[++i], 1024, 1 << 30, value))
                return wrong("--input-bytes takes a number from 1024 to 1073741824");
            options.inputBytesPerSecond = static_cast<int>(value);
        } else if (a == "--input-events" && more) {
            if (!number(args[++i], 10, 10000000, value))
                return wrong("--input-events takes a number from 10 to 10000000");
            options.inputEventsPerSecond = static_cast<int>(value);
        } else if (a == "--login-queue" && more) {
            if (!number(args[++i], 1, 10000, value))
                return wrong("--login-queue takes a number from 1 to 10000");
            options.loginQueueLimit = static_cast<int>(value);
        } else if (a == "--idle" && more) {
            if (!number(args[++i], 1, 86400, value))
                return wrong("--idle takes a number of seconds from 1 to 86400");
            options.idleTimeoutMs = static_cast<int>(value * 1000);
        } else if (a == "--level1") {
            options.level = 1;
        } else if (a == "--verbose") {
            options.verbose = true;
        } else if (a == "--announce" && more) {
            in_addr address{};
            // inet_pton returns 1 only for a well-formed dotted address; host names are not looked
            // up.
            if (inet_pton(AF_INET, args[++i].c_str(), &address) != 1)
                return wrong("--announce takes a dotted IPv4 address");
            options.announceAddress = ntohl(address.s_addr);
            // A port other than 0 is what turns announcing on, so --name without --announce sends
            // nothing.
            options.announcePort = NET_LAN_PORT;
        } else if (a == "--name" && more) {
            options.announceName = args[++i];
        } else if (a == "--help") {
            // Returns at once, so later arguments are not looked at and the check after the loop
            // is skipped; an error before --help still wins.
            return Arguments::HELP;
        } else {
            return wrong("unknown or incomplete option " + a);
        }
    }
    // Tested after the loop so that the pair is refused in either order.
    if (!options.accountsFile.empty() && !options.password.empty()) {
        message = "tovrels_server: give either --accounts or --password";
        return Arguments::WRONG;
    }
    return Arguments::RUN;
}

}  // namespace peer

// Start-up of the network layer and the machine's own address.
#include <cstdio>

#include "lib/socket/xsocket.h"
#include "lib/zurur/xplatform.h"

// Starts SDL2_net and finds the machine's own address by resolving its host name. Two flags track
// this separately: the library is started once, while the lookup is repeated by each XSocketInit
// call until it succeeds. A reset clears only the lookup's flag and result.
IPaddress XSocketOwnAddress{0, 0};
int (*XSocketHostName)(char* out, int size) = xt_host_name;

namespace {
bool socketsReady = false;  // XSocketInit succeeded
bool netStarted = false;    // SDL2_net is running

void say(int verbose, const char* text, const char* detail) {
    if (!verbose)
        return;
    std::printf("%s: %s\n", text, detail ? detail : "");
    std::fflush(stdout);
}
}  // namespace

bool xsocket_net_start() {
    // A failed start leaves the flag clear, so the next caller tries again.
    if (!netStarted && SDLNet_Init() == 0)
        netStarted = true;
    return netStarted;
}

int XSocketInit(int verbose) {
    if (socketsReady)
        return 1;
    if (!xsocket_net_start()) {
        say(verbose, "Network init failed", SDLNet_GetError());
        return 0;
    }
    char name[256] = {};
    if (!XSocketHostName || XSocketHostName(name, static_cast<int>(sizeof name)) != 0) {
        say(verbose, "gethostname failed", "");
        return 0;
    }
    // Ends the name inside the array whatever function XSocketHostName points to.
    name[sizeof name - 1] = 0;
    IPaddress own{0, 0};
    if (SDLNet_ResolveHost(&own, name, 0) < 0 || own.host == INADDR_NONE) {
        XSocketOwnAddress = IPaddress{0, 0};
        say(verbose, "resolvehost failed", SDLNet_GetError());
        return 0;
    }
    XSocketOwnAddress = own;
    socketsReady = true;
    return 1;
}

void xsocket_init_reset() {
    socketsReady = false;
    XSocketOwnAddress = IPaddress{0, 0};
}

// One server or game of the game list, as far as connecting to it goes.
#include "network/net_game_entry.h"

#include "lib/socket/xsocket.h"

void NetGameEntry::connect(XSocket& target) const {
    XSocket opened;
    opened.verbose = target.verbose;
    if (address != 0)
        opened.open(address, port);
    else
        opened.open(host, port);
    target = opened;
}

// Fuzz target of the network event routing: the input is a received byte stream of framed events, routed
// over two barrels and a world with a three-cycle bunch; half of the runs as the populating client, half in
// world 1 on the server.
#include <cstddef>
#include <cstdint>

#include "game/net/net_routing.h"
#include "game/net/net_start.h"
#include "core/current_world.h"
#include "network/net_buffers.h"
#include "network/net_connect.h"
#include "network/net_connection.h"
#include "universe/world_table.h"
#include "game/data/crypts.h"
#include "world/glory_place.h"
#include "world/location_engine.h"
#include "world/sensor_data.h"
#include "world/tnt_creature.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TntCreature barrelA, barrelB;
    static TntCreature* barrels[2] = {&barrelA, &barrelB};
    static ektCycle cycles[3];
    static ektBunch bunch;
    static ektEscave escave;
    static ektEscave* escaves[1] = {&escave};
    static ektWorld world;
    bunch.cycleCount = 3;
    bunch.cycles = cycles;
    escave.bunch = &bunch;
    world.escaves = escaves;
    world.escaveCount = 1;
    WorldTable[1] = &world;
    TntTable.count = 2;
    TntTable.barrels = barrels;
    netWorldEntryStatus = size & 1;
    net_game_on = 1;
    net_in_world = (size >> 1) & 1;
    CurrentWorld = 1;
    // A socket with a handle on which nothing arrives: the bytes come from the input only.
    static const bool opened = net_socket.open_udp(0) == 1;
    if (!opened)
        return 0;

    net_receive_buffer.reset();
    // Fed in two parts, so that events split across receives are exercised.
    const size_t half = size / 2;
    net_receive_buffer.feed(data, half);
    process_net_events();
    net_receive_buffer.feed(data + half, size - half);
    process_net_events();
    process_net_events();
    net_send_buffer.reset();
    return 0;
}

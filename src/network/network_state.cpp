// The shared state of src/network put back to its values at program start.
#include "network/network_state.h"

#include "network/net_buffers.h"
#include "network/net_buffers_standin.h"
#include "network/net_connect.h"
#include "network/net_connection.h"
#include "network/net_game_standin.h"
#include "network/net_player_standin.h"
#include "network/net_time_ring_standin.h"

void networkStateReset() {
    net_game_on = 0;
    net_extra_value = 0;
    net_in_world = 0;

    // The values of the definitions in net_connection.cpp.
    net_client_id = 0;
    net_protocol_level = 0;
    net_game_start_time = 0;
    for (int32_t& v : net_server_table) v = 0;
    net_restore_attempts = 5;

    net_time_shift = 0;
    net_game_params = {};
    net_game_extra = 0;
    net_player_list.clear();
    net_update_period = 100;
    for (int32_t& t : net_time_ring) t = -1;
    net_traffic = {};
    netStandinWorldStatus = 1;
    for (uint8_t& b : net_own_body) b = 0;
    net_send_buffer.reset();
    net_receive_buffer.reset();
}

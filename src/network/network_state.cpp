// The shared state of src/network put back to its values at program start.
#include "network/network_state.h"

#include "lib/zurur/xrto.h"
#include "network/net_buffers.h"
#include "network/net_catalogue.h"
#include "network/net_chat.h"
#include "network/net_clock.h"
#include "network/net_connect.h"
#include "network/net_connection.h"
#include "network/net_game_data.h"
#include "network/net_game_list.h"
#include "network/net_game_params.h"
#include "network/net_statistics.h"
#include "network/net_players.h"
#include "network/net_time_sync.h"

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
    net_game_end = NET_END_NONE;
    net_server_entry = NetGameEntry();

    // Clock and lag.
    net_time_shift = 0;
    net_sync_lag = 0;
    net_sync_sigma = 0;
    net_event_lag = 0;
    net_lag_ring.clear();

    // Game parameters, cleared: a new record would draw its seed from the calendar.
    net_game_params = NetGameParams::cleared();
    net_game_extra = 0;
    ektNetGameType = 0;
    net_world_status = 0;
    net_game_list.clear();

    net_player_list.clear();
    net_own_player = nullptr;
    net_own_body = NetPlayerBody{};
    netPlayerLeftFunction = nullptr;

    net_traffic = {};
    net_statistics_reset();
    net_send_buffer.reset();
    net_receive_buffer.reset();
}

void networkHooksReset() {
    net_send_function_reset();
    netClockFunction = net_process_clock;
    netChatBeepFunction = nullptr;
    net_frame_function_reset();
}

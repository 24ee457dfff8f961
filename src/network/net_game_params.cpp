// The parameters of a network game (eleven int32 as they travel) and the global record of the game joined.
#include "network/net_game_params.h"

#include <ctime>

NetGameParams net_game_params;
int32_t net_game_extra = 0;

NetGameParams::NetGameParams() : NetGameParams(static_cast<int64_t>(std::time(nullptr))) {}

NetGameParams::NetGameParams(int64_t calendarSeconds)
    : seed(static_cast<int32_t>((static_cast<uint32_t>(calendarSeconds) | 1u) * 6386891u)),
      gameType(2), startCash(0), cryptItems(0), timeSetting(0), unused(0), world(0), second(0), third(0),
      fourth(0), fifth(0) {}

void net_write_game_params(const NetGameParams& params, uint8_t out[44]) {
    for (int n = 0; n < 11; ++n) {
        const uint32_t v = static_cast<uint32_t>(params.field(n));
        for (int b = 0; b < 4; ++b) out[4 * n + b] = static_cast<uint8_t>(v >> (8 * b));
    }
}

NetGameParams net_read_game_params(const uint8_t in[44]) {
    NetGameParams params(0);
    for (int n = 0; n < 11; ++n) {
        uint32_t v = 0;
        for (int b = 3; b >= 0; --b) v = v << 8 | in[4 * n + b];
        params.field(n) = static_cast<int32_t>(v);
    }
    return params;
}

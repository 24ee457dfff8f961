// Stand-in: the network client's clock shift, game settings, statistics text and chat list read by the game frame.
#pragma once

#include <cstdint>
#include <string>

#include "lib/zurur/xbuffer.h"
#include "lib/zurur/xdlist.h"

// Shift subtracted from the client clock (ms x 0.256) to give the server time in 1/256 s.
extern int32_t net_time_shift;

// The game settings record as far as the game frame and the game's network start read it.
struct NetGameParams {
    int32_t seed = 0;          // offset 0: the game identifier, also the seed of a network universe
    int32_t gameType = 0;
    int32_t startCash = 0;     // offset 8
    int32_t world = 0;         // offset 24: the start world (255 or -1: random)
    int32_t second = 0;        // offsets 28, 32, 36: the second, third and fourth values
    int32_t third = 0;
    int32_t fourth = 0;
    int32_t worldMap = 0;      // game type 0: 0 opens the world links
    int32_t cryptItems = 0;
    int32_t gloryCount = 0;
    int32_t glorySeed = 0;
};
extern NetGameParams net_game_params;
// The byte the server returns with the game settings (protocol levels above 1): picks the start car.
extern int32_t net_game_extra;

// The network statistics text and its writer (writes nothing yet).
extern XBuffer net_statistics_text;
void net_statistics(XBuffer& out);

// One chat line: its text, kind (0 to 3) and tick time stamp.
struct ChatMessage : XListElement {
    std::string text;
    int32_t kind = 0;
    int32_t time = 0;
};
// The chat's lines, newest last, with the show flag the chat sets when a line is added.
struct ChatMessageList : XDList {
    int32_t showFlag = 0;
};
extern ChatMessageList net_chat_list;

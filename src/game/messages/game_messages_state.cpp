// The message globals put back to their values at program start.
#include "game/messages/game_messages_state.h"

#include "world/ai_message.h"
#include "units/map_markers.h"

void gameMessagesStateReset() {
    aiMessageQueue.clear();
    aiMessageGuard = 0;
    aiMessageCount = 0;
    aiMessages = nullptr;

    reset_map_markers();  // the next unit and dolly
}

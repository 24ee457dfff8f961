// The message globals put back to their values at program start, in one call (the test fixtures use it).
#pragma once

// The message queue (its entries released), the posting guard, the message records (forgotten, not released:
// free_ai_messages releases what the game loaded) and the map markers' next unit and dolly return to what they
// are when the program starts.
void gameMessagesStateReset();

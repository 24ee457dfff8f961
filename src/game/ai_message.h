// Stand-in: the on-screen message records of "game.lst" and their queue.
#pragma once

#include <cstdint>

class Parser;

struct aiMessage {
    int32_t type = 0;
    // Reads one record by forward key search.
    void load(Parser& parser);
};

class aiMessageQueueType {
public:
    void clear();
    void quant() {}  // the message on screen
};

extern aiMessageQueueType aiMessageQueue;

// Stand-in: the on-screen message records (only "TypeString" is read) and their queue.
#include "game/ai_message.h"

#include "terrain/parser.h"

aiMessageQueueType aiMessageQueue;

void aiMessage::load(Parser& parser) {
    parser.find_key("TypeString");
    parser >= type;
}

void aiMessageQueueType::clear() {}

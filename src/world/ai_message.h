// On-screen messages: the aiMessage records of "game.lst" and the queue that hands them to the message prompt
// (the interface's, reached by a link the interface sets).
#pragma once

#include <cstdint>
#include <string>

#include "lib/zurur/xreader.h"

class Parser;

constexpr int AI_MESSAGE_MAX_STRINGS = 16;
constexpr int AI_MESSAGE_MAX_COUNT = 15;        // highest string count a record may give
constexpr int AI_MESSAGE_STRING_SIZE = 200;     // slot size: 198 characters, terminator, one spare
constexpr int AI_MESSAGE_MAX_LENGTH = 198;
// Largest "NumMessage" a game.lst may give; beyond it the file is taken as damaged.
constexpr int32_t AI_MESSAGE_MAX_RECORDS = 4096;

// Kinds of queue entries other than an aiMessage number.
constexpr int32_t AI_KIND_LUCK = -1;
constexpr int32_t AI_KIND_DOMINANCE = -2;
constexpr int32_t AI_KIND_TABUTASK = -3;
constexpr int32_t AI_KIND_NOTICE = -4;  // a line of the player's own doings (an item picked up, a cash change)

// The records of "game.lst" the game posts by number.
enum aiMessageId : int32_t {
    AI_MSG_SPOT_DOOR = 17,           // near the spot's doors
    // The stations (sensors 8 to 12) and what they did.
    AI_MSG_PASSAGE_STATION = 18,     // in the passage station; again when it gave passages
    AI_MSG_CHARGE_STATION = 19,      // in the station of kind codes 5 and 6; again when they were refilled
    AI_MSG_REPAIR_STATION = 20,      // in the repair station; again when it mended the armour
    AI_MSG_RIG_STATION = 21,         // in the rigs' station; again when rigs were refilled
    AI_MSG_CHARGES_EMPTIED = 22,     // the items of kind codes 5 and 6 emptied
    AI_MSG_RIGS_EMPTIED = 23,
    AI_MSG_ENERGY_DRAINED = 24,
    AI_MSG_ENERGY_RESTORED = 25,
    AI_MSG_KINDS_1_2_FILLED = 26,    // the items of kind codes 1 and 2 refilled
    AI_MSG_RANDOM_STATION = 27,      // in the station that draws what it does
    // The hints of the first world and the armour's warning.
    AI_MSG_HINT_ESCAVE_ITEM = 28,    // after leaving an escave without the item the hints ask for
    AI_MSG_HINT_SPOT_ITEM = 29,      // after leaving a spot without the item the hints ask for
    AI_MSG_HINT_STUCK_SPOT = 30,     // stuck after leaving a spot: Podish pointed at
    AI_MSG_HINT_STUCK_ESCAVE = 31,   // stuck after leaving an escave: the Incubator pointed at
    AI_MSG_CYCLE_HINT_FIRST = 32,    // 32 to 34: world 0's hint for cycle 0 to 2
    AI_MSG_HINT_RATING_LOW = 35,     // world 0's rating below 150
    AI_MSG_HINT_RATING_MIDDLE = 36,  // world 0's rating from 150 to 249
    AI_MSG_HINT_PASSAGE_OPEN = 37,   // worlds 0 and 1 linked
    AI_MSG_ITEM_RETYPED_FIRST = 38,  // 38 to 41: the player's items of type 34 to 37 became another type
    AI_MSG_HINT_ARMOR_LOW = 42,      // the armour below half
    AI_MSG_AUTOPILOT_ON = 43,        // the automatic driving takes the player's vehicle
    AI_MSG_AUTOPILOT_OFF = 44,       // the player drives again
    AI_MSG_HINT_WORLD_2_LINK = 45,   // in world 2 while worlds 1 and 3 are not linked
    AI_MSG_HINT_WORLD_1_LINK = 46,   // in world 1 while worlds 1 and 2 are not linked, the dialogue's status 0
    AI_MSG_HINT_WORLD_1_LINK_LATER = 47,  // the same with the dialogue's status 1
    AI_MSG_HINT_ESCAVE_AGAIN = 51,   // after leaving an escave, every 11 minutes
};

// Frames within which a repeated post only refreshes the message's last-posted frame.
constexpr int32_t AI_MESSAGE_REPOST_FRAMES = 20;

struct aiMessage {
    int32_t lastPostFrame = 0;
    int32_t stringCount = 0;
    int32_t type = 0;
    char strings[AI_MESSAGE_MAX_STRINGS][AI_MESSAGE_STRING_SIZE] = {};
    int32_t times[AI_MESSAGE_MAX_STRINGS] = {};
    int32_t colors[AI_MESSAGE_MAX_STRINGS] = {};

    // Reads one record by forward key search; on a bad count or text the status carries the fatal message.
    XLoadStatus read(Parser& parser);
    // read, with a failure written as the fatal record.
    void load(Parser& parser);
};

// The records of the game's data, numbered from 0 in file order.
extern int32_t aiMessageCount;
extern aiMessage* aiMessages;

// The message section of "game.lst" from a parser positioned before it: "NumMessage" (0..4096) and that
// many records; the previous records are released and the queue is emptied. On failure nothing is kept.
XLoadStatus load_ai_messages(Parser& parser);
// Empties the queue and releases the records.
void free_ai_messages();

// One waiting or shown message.
struct aiMessageEntry {
    aiMessageEntry* older = nullptr;
    aiMessageEntry* newer = nullptr;
    int32_t mask = 0;          // bit j selects string j
    int32_t color = 0;         // colour code, kept with the entry
    int32_t guard = 0;
    int32_t kind = 0;          // aiMessage number, or AI_KIND_LUCK / _DOMINANCE / _TABUTASK
    int32_t luck = 0;
    int32_t dominance = 0;
    int32_t taskValue = 0;
    std::string text;          // the line of an AI_KIND_NOTICE entry
};

class aiMessageQueueType {
public:
    int32_t count = 0;
    aiMessageEntry* tail = nullptr;      // the most recently queued entry
    aiMessageEntry* current = nullptr;   // the entry on screen, or null
    int32_t timer = 0;                   // frames left for the current entry

    // Queues message n (a number outside the records is ignored).
    void post(int n, int mask, int color, int guard);
    // Queues message n with the guard flag 1.
    void post_colored(int mask, int n);
    // One step, once per world quant.
    void quant();
    // Unlinks and deletes every entry; the queue is empty afterwards.
    void clear();

    // The waiting entry of a built-in kind (not the one on screen), or null.
    aiMessageEntry* find_waiting(int32_t kind) const;
    // The entry of aiMessage n (on screen or waiting), or null.
    aiMessageEntry* find(int32_t kind) const;
    // Appends a new entry as the tail.
    aiMessageEntry* append(int32_t kind);

private:
    void unlink(aiMessageEntry* entry);
    void show(const aiMessageEntry& entry);
};

extern aiMessageQueueType aiMessageQueue;

// The links by which the messages reach the layers above the world, each set once as the program starts by the file
// that owns the service. Links to code, not state: the program reset leaves them.
struct AiMessageLinks {
    // Whether the player's unit is on the map (units): a message is posted only then; while null none is.
    bool (*playerPresent)() = nullptr;
    // The interface's message prompt: how many lines it holds; one line's text, lifetime and colour (a line it
    // does not hold is ignored); showing its first `count` lines with the alignment. While null nothing is shown.
    int (*promptLines)() = nullptr;
    void (*setPromptLine)(int line, const char* text, int32_t lifetime, int32_t colour) = nullptr;
    void (*showPrompt)(int count, int align) = nullptr;
    // Takes the compass's task targets away (units), as a tabutask's result is shown.
    void (*removeTaskTargets)() = nullptr;
};
extern AiMessageLinks aiMessageLinks;
// Limits guarded posts: a post with a mask sets it to 10, a post with mask 0 counts it down.
extern int32_t aiMessageGuard;

// The universe's reports; nothing happens in a network game.
void show_luck_change(int delta);
void show_dominance_change(int delta);
void show_tabutask_result(int value);
// A line of the player's own doings over the view (an item picked up, a keeper's gift): queued behind the
// waiting messages, shown for 50 frames; an empty text is ignored.
void show_road_notice(const char* text);

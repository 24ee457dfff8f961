// On-screen messages: reading the aiMessage records, the message queue and the built-in luck, dominance and
// task texts.
#include "world/ai_message.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "core/frame_state.h"
#include "core/language_flags.h"
#include "network/net_connect.h"
#include "terrain/parser.h"

// Reads numbered message records from a parser and shows them, along with built-in luck,
// dominance, task and notice texts, one at a time. Posting only appends an entry to a doubly
// linked queue; the quant later puts it on the prompt through the function pointers in
// aiMessageLinks and counts down its display time. Record entries hold an index into the table, so
// the queue is emptied whenever the table is freed.
int32_t aiMessageCount = 0;
aiMessage* aiMessages = nullptr;
aiMessageQueueType aiMessageQueue;
int32_t aiMessageGuard = 0;
AiMessageLinks aiMessageLinks;

namespace {

// Built-in texts: English, and Russian in code page 866.
const char* const luckText[2] = {"Luck", "\x93\xA4\xA0\xE7\xA0"};
const char* const dominanceText[2] = {"Dominance ", "\x80\xA2\xE2\xAE\xE0\xA8\xE2\xA5\xE2"};
const char* const taskDoneText[2] = {"TabuTask Complete",
                                     "\x92\xA0\xA1\xE3\xE2\xA0\xE1\xAA \xA2\xEB\xAF\xAE\xAB\xAD\xA5\xAD"};
const char* const taskFailedText[2] = {"TabuTask Failed",
                                       "\x92\xA0\xA1\xE3\xE2\xA0\xE1\xAA \xAF\xE0\xAE\xA2\xA0\xAB\xA5\xAD"};

constexpr int32_t builtinLineTime = 200;
constexpr int32_t builtinLineColor = 143;

int language() { return russianTexts ? 1 : 0; }

// "label +n" or "label -n" (a change of 0 takes the minus sign).
std::string changeLine(const char* label, int32_t change) {
    std::string line = label;
    line += change > 0 ? " +" : " -";
    // Widened before the sign is dropped, because the lowest int32 value has no positive int32
    // counterpart.
    line += std::to_string(std::llabs(static_cast<long long>(change)));
    return line;
}

// Sums a reported change into a waiting entry without leaving the int32 range.
int32_t addChange(int32_t sum, int delta) {
    const int64_t total = static_cast<int64_t>(sum) + delta;
    if (total > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (total < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(total);
}

void setBuiltinLine(int line, const std::string& text) {
    // The text may be a temporary that dies after this call, so the link has to copy whatever it
    // keeps.
    if (aiMessageLinks.setPromptLine)
        aiMessageLinks.setPromptLine(line, text.c_str(), builtinLineTime, builtinLineColor);
}

void showPrompt(int count, int align) {
    if (aiMessageLinks.showPrompt)
        aiMessageLinks.showPrompt(count, align);
}

}  // namespace

// The Russian strings have a count and keys of their own. A failure leaves the record half filled,
// and load_ai_messages then discards the whole array.
XLoadStatus aiMessage::read(Parser& parser) {
    parser.find_key("TypeString");
    parser >= type;
    int32_t n = 0;
    parser.find_key(russianTexts ? "rNumString" : "NumString");
    parser >= n;
    if (n < 0 || n > AI_MESSAGE_MAX_COUNT)
        return XLoadStatus::failure("Bad aiMessage Num String", nullptr, 1, n);
    stringCount = n;
    for (int i = 0; i < n; ++i) {
        parser.find_key("Time:");
        parser >= times[i];
        parser.find_key("Color:");
        parser >= colors[i];
        parser.find_key(russianTexts ? "rString:" : "String:");
        const char* text = parser.next_token();
        if (!text)
            text = "";
        const size_t length = std::strlen(text);
        if (length > static_cast<size_t>(AI_MESSAGE_MAX_LENGTH))
            return XLoadStatus::failure("Bad aiMessage String", text, 1, static_cast<int>(length));
        std::memcpy(strings[i], text, length + 1);
    }
    // Frame 0 counts as the last post, so a post within the first AI_MESSAGE_REPOST_FRAMES frames
    // is taken as a repeat and dropped.
    lastPostFrame = 0;
    return XLoadStatus::success();
}

void aiMessage::load(Parser& parser) { xtAbortOnFailure(read(parser)); }

XLoadStatus load_ai_messages(Parser& parser) {
    free_ai_messages();
    int32_t n = 0;
    parser.find_key("NumMessage");
    parser >= n;
    if (n < 0 || n > AI_MESSAGE_MAX_RECORDS)
        return XLoadStatus::failure("Bad game.lst Count", "NumMessage", 1, n);
    // The records stay in a local array until every one has been read, so a failure leaves the
    // table empty rather than partly filled.
    aiMessage* records = new aiMessage[n > 0 ? n : 1];
    for (int i = 0; i < n; ++i) {
        XLoadStatus status = records[i].read(parser);
        if (!status) {
            delete[] records;
            return status;
        }
    }
    aiMessages = records;
    aiMessageCount = n;
    return XLoadStatus::success();
}

void free_ai_messages() {
    aiMessageQueue.clear();
    aiMessageGuard = 0;
    delete[] aiMessages;
    aiMessages = nullptr;
    aiMessageCount = 0;
}

aiMessageEntry* aiMessageQueueType::find(int32_t kind) const {
    for (aiMessageEntry* e = tail; e; e = e->older)
        if (e->kind == kind)
            return e;
    return nullptr;
}

// Skips the entry on screen: its text is already drawn, so a change added to it would never be
// seen.
aiMessageEntry* aiMessageQueueType::find_waiting(int32_t kind) const {
    for (aiMessageEntry* e = tail; e; e = e->older)
        if (e->kind == kind && e != current)
            return e;
    return nullptr;
}

aiMessageEntry* aiMessageQueueType::append(int32_t kind) {
    aiMessageEntry* e = new aiMessageEntry;
    e->kind = kind;
    e->older = tail;
    if (tail)
        tail->newer = e;
    tail = e;
    ++count;
    return e;
}

// Leaves `current` alone; a caller that removes the shown entry must set it anew before the next
// quant.
void aiMessageQueueType::unlink(aiMessageEntry* e) {
    if (e->older)
        e->older->newer = e->newer;
    if (e->newer)
        e->newer->older = e->older;
    if (tail == e)
        tail = e->older;
    e->older = e->newer = nullptr;
    --count;
}

void aiMessageQueueType::post(int n, int mask, int color, int guard) {
    if (n < 0 || n >= aiMessageCount)
        return;
    if (!aiMessageLinks.playerPresent || !aiMessageLinks.playerPresent())
        return;
    // The guard is counted in posts, not frames: a post with a mask sets it to 10 and one without
    // lowers it by 1. It changes even when the post itself is dropped further down.
    if (mask)
        aiMessageGuard = 10;
    else
        --aiMessageGuard;
    if (guard && aiMessageGuard > 0)
        return;
    aiMessage& message = aiMessages[n];
    if (std::llabs(static_cast<long long>(message.lastPostFrame) - frameCount) <= AI_MESSAGE_REPOST_FRAMES) {
        // A dropped repeat also renews the stamp, so a message posted constantly stays silent
        // until a pause longer than the limit.
        message.lastPostFrame = frameCount;
        return;
    }
    // Unlike the built-in kinds, a record that is on screen also blocks a second entry of itself.
    if (find(n))
        return;
    aiMessageEntry* e = append(n);
    e->mask = mask;
    e->color = color;
    e->guard = guard;
    message.lastPostFrame = frameCount;
}

void aiMessageQueueType::post_colored(int mask, int n) {
    if (n < aiMessageCount)
        post(n, mask, 0, 1);
}

void aiMessageQueueType::show(const aiMessageEntry& e) {
    const int lang = language();
    if (e.kind >= 0) {
        int line = 0;
        int length = 0;
        int align = 0;
        if (e.kind < aiMessageCount) {
            const aiMessage& m = aiMessages[e.kind];
            // Without both links no line is set, and the entry still passes through the queue with
            // the shortest time, 10.
            const int lines =
                aiMessageLinks.promptLines && aiMessageLinks.setPromptLine ? aiMessageLinks.promptLines() : 0;
            for (int j = 0; j < m.stringCount && line < lines; ++j) {
                if (!(e.mask & (1 << j)))
                    continue;
                aiMessageLinks.setPromptLine(line, m.strings[j], m.times[j], m.colors[j]);
                length += static_cast<int>(std::strlen(m.strings[j]));
                ++line;
            }
            align = m.type;
        }
        showPrompt(line, align);
        // Longer texts stay longer: 61 characters in all give 61 / 2 + 10 = 40 quants.
        timer = length / 2 + 10;
        return;
    }
    int count = 1;
    switch (e.kind) {
    case AI_KIND_LUCK:
        setBuiltinLine(0, changeLine(luckText[lang], e.luck));
        timer = 70;
        break;
    case AI_KIND_DOMINANCE:
        setBuiltinLine(0, changeLine(dominanceText[lang], e.dominance));
        timer = 50;
        break;
    case AI_KIND_NOTICE:
        setBuiltinLine(0, e.text);
        timer = 50;
        break;
    default:  // AI_KIND_TABUTASK
        // The sum of the merged results decides the heading, and 0 counts as complete. A value of
        // -3 shows the failed text with a luck line ending in -3.
        setBuiltinLine(0, e.taskValue >= 0 ? taskDoneText[lang] : taskFailedText[lang]);
        setBuiltinLine(1, changeLine(luckText[lang], e.taskValue));
        count = 2;
        // The task targets go when the result is shown, not when it is posted.
        if (aiMessageLinks.removeTaskTargets)
            aiMessageLinks.removeTaskTargets();
        timer = 50;
        break;
    }
    showPrompt(count, 0);
}

// An entry shown with timer 50 is counted down by 50 quants and removed by the 51st, which also
// shows the next newer entry.
void aiMessageQueueType::quant() {
    if (current) {
        if (timer > 0) {
            --timer;
            return;
        }
        // Taken first, because unlink clears the links of the entry.
        aiMessageEntry* following = current->newer;
        unlink(current);
        delete current;
        current = following;
        if (current)
            show(*current);
        return;
    }
    // An idle queue starts from its newest entry. With A and then B waiting, B is shown first;
    // nothing is newer, so the quant that removes B shows nothing and the following one takes A.
    if (tail) {
        current = tail;
        show(*current);
    }
}

void aiMessageQueueType::clear() {
    // The shown entry is still linked into the list, so this loop deletes it with the rest and
    // `current` needs no delete of its own.
    while (tail) {
        aiMessageEntry* e = tail;
        unlink(e);
        delete e;
    }
    count = 0;
    tail = nullptr;
    current = nullptr;
    timer = 0;
}

void show_luck_change(int delta) {
    if (net_game_on)
        return;
    // Changes that are still waiting merge into one line: +3 and then +4 show as +7. Once that
    // line is on screen, a further change starts a new entry.
    aiMessageEntry* e = aiMessageQueue.find_waiting(AI_KIND_LUCK);
    if (!e)
        e = aiMessageQueue.append(AI_KIND_LUCK);
    e->luck = addChange(e->luck, delta);
}

void show_dominance_change(int delta) {
    if (net_game_on)
        return;
    aiMessageEntry* e = aiMessageQueue.find_waiting(AI_KIND_DOMINANCE);
    if (!e)
        e = aiMessageQueue.append(AI_KIND_DOMINANCE);
    e->dominance = addChange(e->dominance, delta);
}

void show_road_notice(const char* text) {
    if (!text || !*text)
        return;
    // Only a waiting notice with the same text blocks this one, so a notice may follow itself
    // while the first is on screen. Notices are also queued in a network game, unlike the luck,
    // dominance and task texts.
    for (const aiMessageEntry* e = aiMessageQueue.tail; e; e = e->older)
        if (e->kind == AI_KIND_NOTICE && e != aiMessageQueue.current && e->text == text)
            return;
    aiMessageQueue.append(AI_KIND_NOTICE)->text = text;
}

void show_tabutask_result(int value) {
    if (net_game_on)
        return;
    aiMessageEntry* e = aiMessageQueue.find_waiting(AI_KIND_TABUTASK);
    if (!e)
        e = aiMessageQueue.append(AI_KIND_TABUTASK);
    // Results that meet in the queue are added, so 5 and -3 appear as one completed task with a
    // luck change of +2.
    e->taskValue = addChange(e->taskValue, value);
}

// Fuzz target of the dialogue's room parsers and the splitting of cell texts: the first input byte picks the
// entry of a small valid container that the rest of the input replaces (room.lst, or a room's ".text", ".dil" or
// ".query", or the Inventory room's ".text"); the rest is also split as a cell's in-line text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fixtures/dialogue_writer.h"
#include "universe/diagen_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 16))
        return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);

    std::string text = rest;
    try {
        dgFile f;
        f.openText(text.data(), static_cast<int>(text.size()));
        while (f.nextToken(true)) {
        }
    } catch (const DgFault&) {
    }

    static const char* const entries[] = {"data/room.lst", "data/Birch.text", "data/Birch.dil", "data/Birch.query",
                                          "data/Inventory.text"};
    std::vector<fixtures::DialogueEntry> set = fixtures::minimalDialogueEntries();
    const std::string target = entries[data[0] % 5];
    for (auto& e : set)
        if (e.name == target)
            e.data = rest;
    const std::vector<uint8_t> bytes = fixtures::dialogueContainer(set);
    DiagenDispatcher d;
    if (d.init(reinterpret_cast<const char*>(bytes.data()), bytes.size()).ok()) {
        for (const auto& r : d.rooms)
            for (const auto& s : r->subjects)
                if (s->answers.empty() || s->answers.size() > dgMaxAnswers || s->thresholds.size() != s->answers.size())
                    __builtin_trap();
    }
    return 0;
}

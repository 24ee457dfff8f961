// Fuzz target of the dialogue block of a saved game: the input is read over the sample dialogue's rooms; a block
// that loads is written again and must load again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fixtures/dialogue_writer.h"
#include "universe/diagen_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<uint8_t> container = fixtures::sampleDialogueContainer("eng");
    dgLanguage = 0;
    DiagenDispatcher d;
    if (!d.init(reinterpret_cast<const char*>(container.data()), container.size()).ok())
        __builtin_trap();
    XReader in(data, size);
    if (!d.load(in).ok())
        return 0;
    for (const auto& r : d.rooms)
        for (const dgSubject* s : r->openSubjects)
            if (s->current < 0 || s->current >= static_cast<int>(s->answers.size()))
                __builtin_trap();
    std::vector<uint8_t> block;
    d.writeBlock(block);
    DiagenDispatcher again;
    if (!again.init(reinterpret_cast<const char*>(container.data()), container.size()).ok())
        __builtin_trap();
    XReader second(block);
    if (!again.load(second).ok())
        __builtin_trap();
    dgLoading = 0;
    return 0;
}

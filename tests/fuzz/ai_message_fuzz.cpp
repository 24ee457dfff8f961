// Fuzz target of the aiMessage record reader: the input is the text of a record of game.lst, followed by a
// trailer that holds every key often enough for the largest valid record, read in both languages.
#include <cstddef>
#include <cstdint>
#include <string>

#include "world/ai_message.h"
#include "core/language_flags.h"
#include "terrain/parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16))
        return 0;
    std::string text = " ";  // a leading blank keeps the text in the plain form
    text.append(reinterpret_cast<const char*>(data), size);
    text += " TypeString 0 rNumString 0 NumString 0";
    for (int i = 0; i < AI_MESSAGE_MAX_COUNT; ++i) text += " Time: 0 Color: 0 rString: x String: x";
    for (int russian = 0; russian < 2; ++russian) {
        russianTexts = russian;
        Parser parser(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()), nullptr);
        aiMessage record;
        XLoadStatus status = record.read(parser);
        if (status.ok() && (record.stringCount < 0 || record.stringCount > AI_MESSAGE_MAX_COUNT))
            __builtin_trap();
    }
    russianTexts = 0;
    return 0;
}

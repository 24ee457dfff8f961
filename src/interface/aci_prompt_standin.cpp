// Stand-in: the interface's message prompt record and its show call.
#include "interface/aci_prompt_standin.h"

// Holds a prompt's texts, times and colours in three vectors of equal length, and answers a show
// request by counting it, without reading the record.
aciPromptData aciPrompt;
int32_t aciShowPromptCalls = 0;

void aciPromptData::alloc(int n) {
    lines.assign(n > 0 ? n : 0, std::string());
    times.assign(lines.size(), 0);
    colors.assign(lines.size(), 0);
    // Allocated lines do not count as used yet.
    count = 0;
}

void aciPromptData::free() {
    lines.clear();
    times.clear();
    colors.clear();
    count = 0;
}

void aciPromptData::set_string(int line, const char* text) {
    if (line >= 0 && line < static_cast<int>(lines.size()))
        lines[line] = text ? text : "";
}

void aciShowPrompt(aciPromptData* /*prompt*/) { ++aciShowPromptCalls; }

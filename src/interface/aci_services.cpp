// Stand-in: the in-game interface calls made by the game data and the world life cycle, and its message prompt.
#include "interface/aci_services.h"

aciPromptData aciPrompt;

void aciUpdateWorldsMenu() {}
void aciClearNetPlayersMenu() {}
void aciRequestRedraw() {}
void aciLoadMapBMP(int) {}

void aciPromptData::alloc(int n) {
    lines.assign(n > 0 ? n : 0, std::string());
    times.assign(lines.size(), 0);
    colors.assign(lines.size(), 0);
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

void aciShowPrompt(aciPromptData* /*prompt*/) {}

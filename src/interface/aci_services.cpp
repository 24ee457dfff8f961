// Stand-in: the in-game interface calls made by the game data and the world life cycle, and its message prompt.
#include "interface/aci_services.h"

aciPromptData aciPrompt;

void aciUpdateWorldsMenu() {}
void aciClearNetPlayersMenu() {}
void aciRequestRedraw() {}
void aciLoadMapBMP(int) {}

void aciPromptData::alloc(int n) {
    free();
    count = n;
    lines = new char*[n]();
}

void aciPromptData::free() {
    if (lines)
        for (int i = 0; i < count; ++i) delete[] lines[i];
    delete[] lines;
    lines = nullptr;
    count = 0;
}

// Stand-in: the in-game interface calls made by the game data and the world life cycle, and its message prompt.
#pragma once

void aciUpdateWorldsMenu();
void aciClearNetPlayersMenu();
void aciRequestRedraw();
void aciLoadMapBMP(int world);

// The message prompt: line count and lines.
struct aciPromptData {
    int count = 0;
    char** lines = nullptr;
    void alloc(int n);
    void free();
};
extern aciPromptData aciPrompt;

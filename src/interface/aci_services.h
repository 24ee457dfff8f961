// Stand-in: the in-game interface calls made by the game data and the world life cycle, and its message prompt.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

void aciUpdateWorldsMenu();
void aciClearNetPlayersMenu();
void aciRequestRedraw();
void aciLoadMapBMP(int world);

// The message prompt record and its show call, as the on-screen messages fill them.
struct aciPromptData {
    int32_t count = 0;                 // lines in use
    int32_t type = 0;
    std::vector<std::string> lines;    // allocated lines
    std::vector<int32_t> times;
    std::vector<int32_t> colors;

    void alloc(int n);
    void free();
    // Copies the text into line `line`; a line that was not allocated is ignored.
    void set_string(int line, const char* text);
};
extern aciPromptData aciPrompt;

// Hands the prompt to the interface and restarts its lifetime.
void aciShowPrompt(aciPromptData* prompt);

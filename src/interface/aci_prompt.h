// aciPromptData: a block of a few text lines shown for a limited time over the driving view, typed in two
// characters per quant; the game's messages fill one and hand it to the interface, which keeps its own copy.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct aciPromptData {
    int32_t count = 0;  // lines in use (at most the allocated lines)
    int32_t align = 0;  // 1: centred vertically in its rectangle, else the first line 50 pixels below its top
    int32_t font = -1;  // sfont, -1: the layout's font (7 over the full-screen overlay)
    int32_t age = 0;    // quants since shown
    std::vector<std::string> strings;  // an empty text is an empty line
    std::vector<int32_t> colours;      // 0: the default colour 175
    std::vector<int32_t> lifetimes;    // a line goes when the age exceeds it
    std::vector<int32_t> x, y;         // places of the last draw

    // n empty lines, colours and lifetimes 0, the layout's font.
    void alloc(int n);
    // Copies the text into line i; a line that was not allocated is ignored.
    void set_string(int i, const char* text);
    // Frees every line; count and age 0, the layout's font.
    void free();
    void release() { free(); }
    // A deep copy of the lines in use, with their colours and lifetimes, the alignment and the font; age 0.
    void copy(const aciPromptData& from);
    bool empty() const { return count <= 0; }
    // One quant: the age grows and every line whose lifetime is below it goes; with none left, all is freed.
    void grow_old();
    // Draws the lines centred in the rectangle (each cut from its end until it fits), typed by the age.
    void draw(int x, int y, int w, int h);
};

// The record the game's messages fill.
extern aciPromptData aciPrompt;

// The interface's prompt becomes a copy of `prompt`.
void aciShowPrompt(const aciPromptData* prompt);

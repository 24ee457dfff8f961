// The race line's two texts with their bounded copies, and its drawing through the sfont text call.
#include "interface/aci_race_line.h"

#include <cstring>

#include "interface/aci_font.h"
#include "interface/aci_text.h"

// Callers fill two global buffers through the setters, which cut at 9 characters and always
// terminate, and the draw call reads them back only while the shown flag is non-zero. The setters
// leave that flag alone; here only the reset changes it.
char aciRaceLabel[ACI_RACE_TEXT_SIZE] = {};
char aciRaceText[ACI_RACE_TEXT_SIZE] = {};
int32_t aciRaceShown = 0;

namespace {

constexpr int RACE_FONT = 7, LABEL_COLOUR = 103, TEXT_COLOUR = 111, SPACING = 1;

void copyCut(char (&out)[ACI_RACE_TEXT_SIZE], const char* text) {
    // A null text counts as empty.
    const size_t n = text ? strnlen(text, ACI_RACE_TEXT_SIZE - 1) : 0;
    if (n) std::memcpy(out, text, n);
    out[n] = 0;
}

}  // namespace

void aciSetRaceLabel(const char* label) { copyCut(aciRaceLabel, label); }
void aciSetRaceText(const char* text) { copyCut(aciRaceText, text); }

void aciRaceLineReset() {
    aciRaceLabel[0] = aciRaceText[0] = 0;
    aciRaceShown = 0;
}

void aciDrawRaceLine(int x, int y) {
    if (!aciRaceShown) return;
    // Room for 9 label characters, the blank and the terminator: 11 bytes.
    char first[ACI_RACE_TEXT_SIZE + 1];
    const size_t n = strnlen(aciRaceLabel, ACI_RACE_TEXT_SIZE - 1);
    std::memcpy(first, aciRaceLabel, n);
    first[n] = ' ';
    first[n + 1] = 0;
    aciOutTextS(x, y, RACE_FONT, LABEL_COLOUR, first, SPACING);
    aciOutTextS(x + aciTextWidthS(first, RACE_FONT, SPACING), y, RACE_FONT, TEXT_COLOUR, aciRaceText, SPACING);
}

// The values the vehicles write for the driving panel and the message panel's flag the interface leaves for them.
#include "units/panel_values.h"

#include <cstddef>
#include <cstring>

aciIndicatorValues aciIndicators;
char aciRaceLabel[ACI_RACE_TEXT_SIZE] = {};
char aciRaceText[ACI_RACE_TEXT_SIZE] = {};
int32_t aciRaceLineShown = 0;
int32_t aciTextPanelDone = 0;

namespace {

void copyCut(char (&out)[ACI_RACE_TEXT_SIZE], const char* text) {
    size_t n = 0;
    if (text)
        while (n + 1 < sizeof out && text[n])
            ++n;
    if (n)
        std::memcpy(out, text, n);
    out[n] = 0;
}

}  // namespace

void aciSetRaceLine(const char* label, const char* text) {
    copyCut(aciRaceLabel, label);
    copyCut(aciRaceText, text);
    aciRaceLineShown = 1;
}

void aciHideRaceLine() { aciRaceLineShown = 0; }

void aciRaceLineReset() {
    aciRaceLabel[0] = 0;
    aciRaceText[0] = 0;
    aciRaceLineShown = 0;
}

void panelValuesReset() {
    aciIndicators = aciIndicatorValues{};
    aciRaceLineReset();
    aciTextPanelDone = 0;
}

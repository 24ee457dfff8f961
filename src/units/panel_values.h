// The values the vehicles write for the driving panel (the indicators' values and the race line's two texts) and
// the message panel's flag the interface leaves for the vehicles' step.
#pragma once

#include <cstdint>

// The values the vehicles and the driving step write for the indicators (each indicator shows a value against
// its maximum).
struct aciIndicatorValues {
    int32_t energy = 0, armor = 0;              // the player vehicle's two condition values, whole units
    int32_t maxEnergy = 64, maxArmor = 64;      // their maxima plus one
    int32_t rigCharge = 0, rigMax = 1;          // the device in use: its charges, its full charge plus one
    int32_t oxygen = 0, oxygenMax = 1;          // the shown oxygen and its maximum
    int32_t passageCount = 0, passageMax = 5;   // the passage counter and its maximum plus one
    int32_t unused = 0, unusedMax = 1;          // a value that nothing writes
};
extern aciIndicatorValues aciIndicators;

// The race line's two texts (the label, then the standing), each at most 9 characters, written by the vehicles
// every frame, and whether the line is shown this frame.
constexpr int ACI_RACE_TEXT_SIZE = 10;
extern char aciRaceLabel[ACI_RACE_TEXT_SIZE];
extern char aciRaceText[ACI_RACE_TEXT_SIZE];
extern int32_t aciRaceLineShown;
// Writes both texts, each cut to its buffer (null writes an empty text), and shows the line.
void aciSetRaceLine(const char* label, const char* text);
// Hides the line (the vehicles' step does it every frame before the line is computed).
void aciHideRaceLine();
// Both texts empty and the line hidden.
void aciRaceLineReset();

// Set when the player has paged past the last page of the message panel; cleared by whoever shows the next
// phrase.
extern int32_t aciTextPanelDone;

// Every value above back to its start.
void panelValuesReset();

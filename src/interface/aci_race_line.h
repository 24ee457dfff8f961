// The race line the vehicles write every frame (a three-letter label, a short text and the shown flag) and its
// drawing at the bottom of the driving view.
#pragma once

#include <cstdint>

// Each text keeps at most 9 characters and its terminator.
constexpr int ACI_RACE_TEXT_SIZE = 10;

extern char aciRaceLabel[ACI_RACE_TEXT_SIZE];
extern char aciRaceText[ACI_RACE_TEXT_SIZE];
extern int32_t aciRaceShown;  // 1: the line is drawn this frame

// The label (three letters), or the text, copied and cut to its buffer.
void aciSetRaceLabel(const char* label);
void aciSetRaceText(const char* text);
// Empty texts, not shown.
void aciRaceLineReset();
// The label followed by a blank in sfont 7, colour 103, then the text in colour 111, from (x, y); nothing unless
// the line is shown.
void aciDrawRaceLine(int x, int y);

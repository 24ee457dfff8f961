// Stand-in: the town dialogue's calls that the animation layer makes (bar clear, out text, start flag).
#pragma once

#include <cstdint>

// Raised by the animation layer (its code 30); the town dialogue reads and clears it.
extern int32_t aciDialogueStartFlag;
// The dialogue bar is cleared and shown again (nothing yet).
void aciDialogueBarClear();
// The dialogue's out text into the info panel and the talking head (nothing yet).
void aciDialogueOutText();

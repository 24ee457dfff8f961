// The start-up title text and the two-line loading banner at the bottom of the screen.
#pragma once

// The notice drawn on the banner's second line.
extern const char* const loadingLineText;

// Refills the 128-byte title buffer with the edition's title prefix and a title line picked with the C
// library's rand() (six lines in the English edition, the first five in the Russian one) and returns it.
const char* titleText();

// With `clear` nonzero first sets palette entry 255 to (60, 40, 0) and entry 0 to black and fills the frame
// with colour 0. Then draws the title at (8, height - 35) and the loading line at (8, height - 20) with
// textFont in colour 255, a horizontal line from (8, height - 45) 8n + 21 pixels long and a vertical line
// from (8n + 19, height - 52) 14 pixels down, n being the length of the longer text.
void drawLoadingBanner(int clear);

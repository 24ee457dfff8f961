// The driving panel's computed displays besides the radar: the closed function menus' views, the luck and
// dominance readout, the clock panel and the race line's two texts at the bottom of the view.
#pragma once

#include <cstdint>

#include "units/panel_values.h"  // the race line's texts the vehicles write

class actIntDispatcher;

// The race line's font, colours of the two texts, letter spacing and its distance from the background's corner.
constexpr int ACI_RACE_FONT = 7;
constexpr int ACI_RACE_LABEL_COLOUR = 103;
constexpr int ACI_RACE_TEXT_COLOUR = 111;
constexpr int ACI_RACE_OFFSET = 80;
// Draws the shown race line: the label and a blank, then the text right after it, at the background's x offset
// plus 80 and the screen height less (its y offset plus 80), or at (80, screen height - 80) over the overlay.
void aciDrawRaceLine(const actIntDispatcher& d);

// The view of a closed function menu whose current function is `type` (1 the radar, 2 the world map, 4 bitmap
// menu 1, 6 the luck readout; the menu itself handles the others).
void aciMenuBody(int type, int x, int y, int w, int h);
// Bitmap menu 1 in the box, or, when its display countdown ends with this draw, closed instead.
void aciBitmapMenuBody(int x, int y, int w, int h);

// A value of this or more is drawn in the highlight colours.
constexpr int ACI_LUCK_HIGHLIGHT = 100;
// The colour word of a highlighted value: text in scheme byte 50 (shift 52), digits in 54 (shift 55).
int aciLuckHighlightColour();
// Driving info panel 5 in the box with the five lines of the readout, the luck and dominance the vehicles show
// (none: the box filled with colour 0).
void aciLuckReadout(int x, int y, int w, int h);

// The clock's time line: the day right-aligned in three characters, a blank and HH:MM:SS, written into `out`.
void aciClockLine(char* out, int size, int day, int hour, int minute, int second);
// Info panel 4 of the current mode (town panels in town mode) gets "Day" and the time line of the universe clock
// (in a network game the game's clock); in town mode it is redrawn at once.
void aciClockText();

// The values above back to their start.
void aciPanelDisplaysReset();

// Stand-in: the interface's text output over the game view (x, y, colour, text, font, spacing, line spacing).
#pragma once

void aciOutText(int x, int y, int colour, const char* text, int font, int spacing, int lineSpacing);

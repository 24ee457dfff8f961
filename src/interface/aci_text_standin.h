// Stand-in: the interface's small text output (width of a text, drawing a text) until the interface lands.
#pragma once

int aciTextWidthS(const char* text, int font, int spacing);
void aciOutTextS(int x, int y, int font, int colour, const char* text, int spacing);

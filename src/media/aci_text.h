// The interface's text drawing with its sfonts and cfonts, and the word wrap of the text panel.
#pragma once

#include <cstddef>
#include <cstdint>

#include "media/aci_buffer_draw.h"

// Colour arguments. sfonts: byte 0 main colour, byte 1 second colour (0: code-2 pixels not drawn), byte 2 main
// colour of digits, byte 3 second colour of digits ("0" to "9" and "$"). cfonts: bits 0-15 base colour, bits 16-23
// shift; a pixel v is drawn as base + (v >> shift).

// sfont text on the screen through XGR_Screen::setpixel (cut to the clip rectangle); one line.
void aciOutTextS(int x, int y, int font, int colour, const char* text, int spacing);
// sfont text into a buffer (digit colours as above); one line.
void aciOutTextBufS(int x, int y, int font, int colour, const char* text, const aciBuffer& buf, int spacing);
// A number as decimal text, drawn as aciOutTextBufS.
void aciOutNumberBufS(int x, int y, int font, int colour, int number, const aciBuffer& buf, int spacing);
// One sfont glyph into a buffer: codes 1 and 2 in bytes 0 and 1 when byte 1 is set, else code 1 in byte 0.
void aciOutGlyphBufS(int x, int y, int font, int colour, int glyph, const aciBuffer& buf);

// cfont text straight into the screen's frame (cut to the frame): "\n" returns to x and moves down by
// height + line spacing, "\r" is skipped; a pixel is drawn only when v >> shift is nonzero.
void aciOutTextBuf(int x, int y, int colour, const char* text, int font, int spacing, int lineSpacing);
// The same layout through XGR_Screen::setpixel (cut to the clip rectangle).
void aciOutText(int x, int y, int colour, const char* text, int font, int spacing, int lineSpacing);
// cfont text into a buffer: colour byte 0 and shift byte 0, or for digits (when colour byte 2 is set) colour byte 2
// and shift byte 2; every nonzero pixel is drawn, as colour + (v >> shift). One line.
void aciOutText2(int x, int y, int font, int colour, int shift, const char* text, const aciBuffer& buf, int spacing);
// One character drawn as aciOutText2.
void aciOutChar2(int x, int y, int font, int colour, int shift, int ch, const aciBuffer& buf);

// Breaks the text in `buffer` (at most `size` bytes, up to its first NUL) into lines of at most `w` characters by
// turning spaces or tabs into "\n"; a line with no space or tab within reach stays unbroken.
void aciWrapText(char* buffer, size_t size, int w);

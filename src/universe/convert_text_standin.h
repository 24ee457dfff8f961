// Stand-in: the dialogue's text conversion, until the dialogue system is built.
#pragma once

// A new buffer (delete[]), two bytes longer than the text and zero-filled, holding a copy of the text.
char* convertText(const char* text, int mode);

// Stand-in: the interface's message panel as the world's objects reach it.
#pragma once

// Shows a text on the message panel.
void aciShowMessage(const char* text);

// Stand-in: the two bitmap fonts of the game's text overlays (draw nothing until the fonts are loaded).
#pragma once

class BitmapFont {
public:
    int width = 8, height = 8;
    void drawString(int, int, const char*, int, int) {}
    void drawText(int, int, const char*, int, int) {}
};
extern BitmapFont textFont;
extern BitmapFont chatFont;

// Stand-in: the two bitmap fonts (replaced by the fonts' own code).
#include "game/bitmap_font_standin.h"

BitmapFont textFont;
BitmapFont chatFont;

// The start-up title text and the loading banner.
#include "universe/loading_banner.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "media/bitmap_font.h"
#include "core/edition.h"
#include "lib/dozuve/xgraph.h"
#include "universe/diagen_recode.h"

// Picks a random title line, puts the edition's prefix before it and draws it above a loading
// notice at the bottom of the screen. The title lives in one static buffer that each titleText
// call refills, so drawLoadingBanner asks for it once and uses that pointer for both drawing and
// measuring.
const char* const loadingLineText = "Loading, please wait...";

namespace {

constexpr size_t TITLE_SIZE = 128;
char titleBuffer[TITLE_SIZE];

const char* const titleLines[6] = {
    "Wheels over the crust...",
    "The passages are open...",
    "Trade, race, survive...",
    "Engines warming up...",
    "Beyond the last town...",
    "Ulvarine...",
};

void copyTitle(const char* text) {
    std::strncpy(titleBuffer, text, TITLE_SIZE - 1);
    // strncpy writes no terminator when the text fills the whole length.
    titleBuffer[TITLE_SIZE - 1] = 0;
}

}  // namespace

const char* titleText() {
    char text[TITLE_SIZE];
    if (gameEdition.russian) {
        // The modulus of 5 keeps the last line out of the Russian choice.
        std::snprintf(text, sizeof text, "Tovrels: %s", titleLines[std::rand() % 5]);
        // The converted text is a temporary, so it is copied into the static buffer before it
        // goes.
        copyTitle(dgRecode(text, 0).get());
    } else {
        std::snprintf(text, sizeof text, "TOVRELS: %s", titleLines[std::rand() % 6]);
        copyTitle(text);
    }
    return titleBuffer;
}

void drawLoadingBanner(int clear) {
    if (clear) {
        const unsigned char orange[3] = {60, 40, 0};
        const unsigned char black[3] = {0, 0, 0};
        xgrScreen.setpal(orange, 255, 1);
        xgrScreen.setpal(black, 0, 1);
        xgrScreen.fill(0);
    }
    const char* title = titleText();
    // The Russian edition passes the loading line through the dialogue's text conversion as well.
    const dgText converted = gameEdition.russian ? dgRecode(loadingLineText, 0) : nullptr;
    // Falls back to the plain line when there is no conversion.
    const char* line = converted ? converted.get() : loadingLineText;
    const int h = xgrScreen.ysize;
    textFont.drawString(8, h - 35, title, 255, -1);
    textFont.drawString(8, h - 20, line, 255, -1);
    const int n = static_cast<int>(std::max(std::strlen(title), std::strlen(line)));
    xgrScreen.lineto(8, h - 45, 8 * n + 21, XGR_RIGHT, 255);
    // For n = 32 this stands at x = 275 and crosses the horizontal line, which starts at x = 8 and
    // is 277 long, near its right end.
    xgrScreen.lineto(8 * n + 19, h - 52, 14, XGR_DOWN, 255);
}

// The text pages of the ending pictures: the panel the interface draws them with, made on first use.
#include "interface/aci_start.h"
#include "interface/aci_text_panel.h"

namespace {

// The ending text pages: cfont 3, colour 0xEF with shift 1, 55 characters a line, 19 lines a page, lines 2
// pixels closer than the font's height.
constexpr int endingFont = 3;
constexpr int endingColour = 0xEF | (1 << 16);
constexpr int endingWrap = 55;
constexpr int endingLines = 19;
constexpr int endingSpacing = -2;

aciTextPanel* endingPanel = nullptr;

}  // namespace

aciTextPanel* aciEndingTextPanel() {
    if (!endingPanel) {
        endingPanel = new aciTextPanel;
        endingPanel->font = endingFont;
        endingPanel->colour = endingColour;
        endingPanel->wrapWidth = endingWrap;
        endingPanel->linesPerPage = endingLines;
        endingPanel->spacing = endingSpacing;
    }
    return endingPanel;
}

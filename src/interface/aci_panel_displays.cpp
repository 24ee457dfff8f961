// The driving panel's computed displays: the closed menus' views, the luck readout, the clock and the race line.
#include "interface/aci_panel_displays.h"

#include <cstdio>
#include <cstring>

#include "interface/aci_bitmap_menu.h"
#include "interface/aci_dispatcher.h"
#include "media/aci_font.h"
#include "interface/aci_radar.h"
#include "interface/aci_scheme.h"
#include "media/aci_text.h"
#include "interface/aci_texts.h"
#include "interface/aci_world_map.h"
#include "interface/info_panel.h"
#include "lib/dozuve/xgraph.h"
#include "network/net_connect.h"
#include "units/action_dispatcher.h"
#include "units/unit_net.h"
#include "universe/ekt_clock.h"

namespace {

// The driving info panels of the readout and the clock.
constexpr int luckPanelID = 5;
constexpr int clockPanelID = 4;

}  // namespace

void aciDrawRaceLine(const actIntDispatcher& d) {
    if (!aciRaceLineShown)
        return;
    int x = ACI_RACE_OFFSET, y = xgrScreen.ysize - ACI_RACE_OFFSET;
    // Over the overlay, or with no background to measure from, the start values stand. With
    // offsets 20 and 10 on a screen 600 high, the line starts at x 100 and y 510.
    if (!(d.flags & ACI_OVERLAY))
        if (const ibsObject* ibs = d.curIBS(); ibs && ibs->back) {
            x = ibs->back->OffsX + ACI_RACE_OFFSET;
            y = xgrScreen.ysize - (ibs->back->OffsY + ACI_RACE_OFFSET);
        }
    // The label and its blank: at most 9 characters and one more.
    char first[ACI_RACE_TEXT_SIZE + 1];
    // The cut keeps room for the blank and the end: a label of nine characters puts the blank at
    // index 9 and the zero at index 10, the last of the buffer.
    const size_t n = strnlen(aciRaceLabel, ACI_RACE_TEXT_SIZE - 1);
    std::memcpy(first, aciRaceLabel, n);
    first[n] = ' ';
    first[n + 1] = 0;
    aciOutTextS(x, y, ACI_RACE_FONT, ACI_RACE_LABEL_COLOUR, first, 1);
    char second[ACI_RACE_TEXT_SIZE];
    const size_t m = strnlen(aciRaceText, ACI_RACE_TEXT_SIZE - 1);
    std::memcpy(second, aciRaceText, m);
    second[m] = 0;
    // The width is measured with the blank included and with the same font and spacing as the
    // draw, so the text begins just after the blank however long the label is.
    aciOutTextS(x + aciTextWidthS(first, ACI_RACE_FONT, 1), y, ACI_RACE_FONT, ACI_RACE_TEXT_COLOUR, second, 1);
}

void aciMenuBody(int type, int x, int y, int w, int h) {
    actIntDispatcher* d = aciCurrentDispatcher;
    switch (type) {
    case 1:
        aciRadar(x, y, w, h);
        break;
    case 2:
        if (d && d->worldMap)
            d->worldMap->draw_in(x, y, w, h);
        break;
    // Type 3 leaves the box as it is, while types without a case have it filled with colour 0.
    case 3:
        break;
    case 4:
        aciBitmapMenuBody(x, y, w, h);
        break;
    case 6:
        aciLuckReadout(x, y, w, h);
        break;
    default:
        xgrScreen.rectangle(x, y, w, h, 0, 0, 0);
        break;
    }
}

void aciBitmapMenuBody(int x, int y, int w, int h) {
    actIntDispatcher* d = aciCurrentDispatcher;
    aciBitmapMenu* m = d ? d->get_bitmap_menu(1) : nullptr;
    if (!m)
        return;
    // A zero activeTime means no countdown. Otherwise the old value of curTimer is tested before
    // it drops: a timer of 3 gives two draws, and the third call closes the menu and returns
    // without drawing it.
    if (m->activeTime) {
        if (m->curTimer-- <= 1) {
            m->close(1);
            return;
        }
    }
    m->draw(x, y, w, h);
}

// Four scheme bytes are packed into one word, the two colours in the low bytes and their shifts in
// the high ones: values 1, 2, 3 and 4 for bytes 50, 54, 52 and 55 give 0x04030201.
int aciLuckHighlightColour() {
    return aciSchemeByte(50) | aciSchemeByte(54) << 8 | aciSchemeByte(52) << 16 | aciSchemeByte(55) << 24;
}

void aciLuckReadout(int x, int y, int w, int h) {
    actIntDispatcher* d = aciCurrentDispatcher;
    InfoPanel* p = d ? d->get_info_panel(luckPanelID, 0) : nullptr;
    if (!p) {
        xgrScreen.rectangle(x, y, w, h, 0, 0, 0);
        return;
    }
    char luck[16], dominance[16];
    std::snprintf(luck, sizeof luck, "%d", static_cast<int>(actionDispatcher.shownLuck));
    std::snprintf(dominance, sizeof dominance, "%d", static_cast<int>(actionDispatcher.shownDominance));
    // 100 already gets the highlight word; 99 passes -1, which asks for no special colour.
    auto colourOf = [](int value) { return value >= ACI_LUCK_HIGHLIGHT ? aciLuckHighlightColour() : -1; };
    // The panel keeps its lines between draws, so it is emptied first; otherwise each draw would
    // add five more.
    p->clear();
    p->add_line(aciText(ACI_TEXT_LUCK));
    p->add_line(luck, -1, colourOf(actionDispatcher.shownLuck));
    p->add_line("");
    p->add_line(aciText(ACI_TEXT_DOMINANCE));
    p->add_line(dominance, -1, colourOf(actionDispatcher.shownDominance));
    // The panel takes over the caller's box at every draw, before the redraw that uses it.
    p->x = x;
    p->y = y;
    p->sizeX = w;
    p->sizeY = h;
    p->flags |= IP_OWNER_DRAWS;
    p->redraw();
}

// Day 7 at 9:05:03 gives "  7 09:05:03", twelve characters and the zero, so `size` must be at
// least 13 for a whole line; a smaller buffer gets a cut but terminated one.
void aciClockLine(char* out, int size, int day, int hour, int minute, int second) {
    if (out && size > 0)
        std::snprintf(out, static_cast<size_t>(size), "%3d %02d:%02d:%02d", day, hour, minute, second);
}

void aciClockText() {
    actIntDispatcher* d = aciCurrentDispatcher;
    if (!d)
        return;
    const int town = (d->flags & ACI_TOWN) ? 1 : 0;
    InfoPanel* p = d->get_info_panel(clockPanelID, town);
    if (!p)
        return;
    // Copies are taken so that the network game's clock can replace all four values without
    // changing the universe clock.
    int day = ektClock.day, hour = ektClock.hour, minute = ektClock.minute, second = ektClock.second;
    if (net_game_on)
        game_clock(&day, &hour, &minute, &second);
    XBuffer& text = ektClock.text;
    text.init();
    aciClockLine(text.address(), text.length(), day, hour, minute, second);
    p->clear();
    p->add_line(aciText(ACI_TEXT_DAY));
    // Packed as in aciLuckHighlightColour, with both shift bytes left 0.
    p->add_line(text.address(), -1, aciSchemeByte(2) | aciSchemeByte(41) << 8);
    if (town)
        p->redraw();
}

void aciPanelDisplaysReset() { aciRaceLineReset(); }

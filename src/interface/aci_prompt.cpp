// aciPromptData: allocation, the copy the interface keeps, ageing and the typed drawing of the lines.
#include "interface/aci_prompt.h"

#include <algorithm>

#include "world/ai_message.h"
#include "world/effects/sprite_set.h"
#include "interface/aci_dispatcher.h"
#include "media/aci_font.h"

// Keeps the game's messages as parallel arrays of lines and shows them for a limited time. The
// message code fills the shared record through the links set at the end; showing it copies the
// record into the current dispatcher's own prompt, whose age starts at 0. From then on that copy
// ages and is drawn by itself, so later changes to the shared record stay unseen until the next
// show. Lines have to be allocated before they are set, and count must not exceed them when a
// prompt ages or is drawn.
aciPromptData aciPrompt;

namespace {

constexpr int defaultColour = 175;
constexpr int overlayFont = 7;
constexpr int looseTop = 50;  // the first line's offset from the rectangle's top when not centred

}  // namespace

// All five arrays get the same length, since one index serves them all. count and age stay as they
// were, so the caller sets count afterwards.
void aciPromptData::alloc(int n) {
    const size_t k = n > 0 ? static_cast<size_t>(n) : 0;
    strings.assign(k, std::string());
    colours.assign(k, 0);
    lifetimes.assign(k, 0);
    x.assign(k, 0);
    y.assign(k, 0);
    font = -1;
}

void aciPromptData::set_string(int i, const char* text) {
    if (i >= 0 && i < static_cast<int>(strings.size()))
        strings[static_cast<size_t>(i)] = text ? text : "";
}

void aciPromptData::free() {
    strings.clear();
    colours.clear();
    lifetimes.clear();
    x.clear();
    y.clear();
    count = age = 0;
    font = -1;
}

void aciPromptData::copy(const aciPromptData& from) {
    // Copying onto itself would lose the text, because alloc empties the strings before they are
    // read.
    if (&from == this)
        return;
    // A count of 5 over three allocated lines copies three.
    const int n = std::clamp(from.count, 0, static_cast<int>(from.strings.size()));
    alloc(n);
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<size_t>(i);
        strings[k] = from.strings[k];
        colours[k] = k < from.colours.size() ? from.colours[k] : 0;
        lifetimes[k] = k < from.lifetimes.size() ? from.lifetimes[k] : 0;
    }
    count = n;
    align = from.align;
    font = from.font;
    age = 0;
}

void aciPromptData::grow_old() {
    if (count <= 0)
        return;
    ++age;
    bool any = false;
    for (int i = 0; i < count; ++i) {
        const auto k = static_cast<size_t>(i);
        // A line with lifetime 3 is still there at age 3 and goes at age 4. It is only emptied, so
        // the other lines keep their index.
        if (!strings[k].empty() && lifetimes[k] < age)
            strings[k].clear();
        any = any || !strings[k].empty();
    }
    // Freeing sets count to 0, which makes later calls of grow_old and draw return at once.
    if (!any)
        free();
}

void aciPromptData::draw(int rx, int ry, int w, int h) {
    if (count <= 0)
        return;
    int f = font;
    if (f == -1) {
        const actIntDispatcher* d = aciCurrentDispatcher;
        if (d && (d->flags & ACI_OVERLAY))
            f = overlayFont;
        else
            f = d && d->curIBS() ? d->curIBS()->fontID : 0;
    }
    const int glyphH = aciFontS(f).SizeY;
    int cy = ry + looseTop;
    // Only lines with text take up height, so the block closes up as lines expire. Two lines of a
    // 15 pixel font total 32, which in a height of 200 puts the first one 84 below the top.
    if (align == 1) {
        int total = 0;
        for (int i = 0; i < count; ++i)
            if (!strings[static_cast<size_t>(i)].empty())
                total += glyphH + 1;
        cy = ry + (h - total) / 2;
    }
    std::vector<const char*> texts(static_cast<size_t>(count), nullptr);
    for (int i = 0; i < count; ++i) {
        std::string& s = strings[static_cast<size_t>(i)];
        if (s.empty())
            continue;
        int lx = rx + (w - aciTextWidthS(s.c_str(), f, 1)) / 2;
        // The end is cut while the centred start lies left of the screen's edge. The stored string
        // itself gets shorter, so the next draw starts from the cut text.
        while (lx < 0 && !s.empty()) {
            s.pop_back();
            lx = rx + (w - aciTextWidthS(s.c_str(), f, 1)) / 2;
        }
        x[static_cast<size_t>(i)] = lx;
        y[static_cast<size_t>(i)] = cy;
        cy += glyphH + 1;
        // These pointers reach into the stored strings, which must not change until drawTypedText
        // has returned.
        texts[static_cast<size_t>(i)] = s.empty() ? nullptr : s.c_str();
    }
    drawTypedText(count, x.data(), y.data(), f, texts.data(), age, defaultColour, 1, colours.data());
}

void aciShowPrompt(const aciPromptData* prompt) {
    if (aciCurrentDispatcher && prompt)
        aciCurrentDispatcher->promptLines.copy(*prompt);
}

// The game's messages are shown in this prompt.
static const bool aiMessagePromptLinked = [] {
    // Set during static initialisation, so no start-up call is needed to connect the messages.
    aiMessageLinks.promptLines = [] { return static_cast<int>(aciPrompt.strings.size()); };
    aiMessageLinks.setPromptLine = [](int line, const char* text, int32_t lifetime, int32_t colour) {
        aciPrompt.set_string(line, text);
        if (line >= 0 && line < static_cast<int>(aciPrompt.lifetimes.size()) &&
            line < static_cast<int>(aciPrompt.colours.size())) {
            aciPrompt.lifetimes[static_cast<size_t>(line)] = lifetime;
            aciPrompt.colours[static_cast<size_t>(line)] = colour;
        }
    };
    aiMessageLinks.showPrompt = [](int count, int align) {
        // Both fields are set before the show call, because it copies the record at once.
        aciPrompt.align = align;
        aciPrompt.count = count;
        aciShowPrompt(&aciPrompt);
    };
    return true;
}();

// The driving panel's indicators: value sources by id, the dial composition, placement and drawing.
#include "interface/aci_indicator.h"

#include <algorithm>

#include "interface/aci_scheme.h"
#include "interface/inv_matrix.h"
#include "lib/dozuve/xgraph.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"

// Turns pairs of game values into dial pictures. An indicator's init binds its id to pointers to a
// value and its maximum; render reads through them, picks frames of the shared scale and arrow
// pictures and composes them in the indicator's own buffer; draw puts that buffer on the screen.
// The shared pictures have to be loaded before init, which takes the dial's size from the arrow
// picture, and init has to come before aciPlaceIndicators, which uses that size.
int32_t aciQuantTick = 0;
int32_t aciQuantTickMax = 64;
int32_t aciOccupiedCells = 0;
int32_t aciMatrixCapacity = 1;
int32_t jumpIndicatorValue = 0;
int32_t jumpIndicatorMax = 1;

bmlObject aciIndBack, aciIndData, aciIndArrow;
const char* const aciIndBackName = "resource/actint/800x600/ind_data/back.bmp";
const char* const aciIndDataName = "resource/actint/800x600/ind_data/data.bml";
const char* const aciIndArrowName = "resource/actint/800x600/ind_data/arrow.bml";

// The variables are reset in place because indicators keep pointers to them. The maxima set here
// to 1 make render show frame 0 instead of dividing by m - 1 = 0.
void aciIndicatorValuesReset() {
    aciIndicators = aciIndicatorValues{};
    aciQuantTick = 0;
    aciQuantTickMax = 64;
    aciOccupiedCells = 0;
    aciMatrixCapacity = 1;
    jumpIndicatorValue = 0;
    jumpIndicatorMax = 1;
}

void aciReadJumpGauge() {
    if (const TovrelUnit* player = actionDispatcher.playerUnit) {
        jumpIndicatorValue = player->jump_gauge;
        jumpIndicatorMax = player->jump_gauge_max;
    }
}

// The first failure ends the chain and its status is returned; pictures read before it stay loaded
// until aciFreeIndicatorPictures.
XLoadStatus aciLoadIndicatorPictures() {
    aciIndBack.flags = BML_BMP_FORM;
    aciIndData.flags = BML_NO_OFFSET;
    aciIndArrow.flags = BML_NO_OFFSET;
    XLoadStatus s = aciIndBack.load(aciIndBackName, 1);
    if (s)
        s = aciIndData.load(aciIndDataName);
    if (s)
        s = aciIndArrow.load(aciIndArrowName);
    return s;
}

// Assigning a fresh object also drops the flags, so aciLoadIndicatorPictures sets them again
// before it reads.
void aciFreeIndicatorPictures() {
    for (bmlObject* p : {&aciIndBack, &aciIndData, &aciIndArrow}) {
        p->free_data();
        *p = bmlObject{};
    }
}

namespace {

// Stand in for a null source pointer: such a value reads as 0 of 1.
const int32_t zeroValue = 0;
const int32_t unitMax = 1;

// Packs what render unpacks with & 0xffff and >> 16: base 224 with shift 1 gives 224 + 65536 =
// 65760.
int32_t colourWord(int base, int shift) { return (base & 0xffff) | (shift << 16); }

// Frame n of a mask picture into the w x h buffer at (x, y): every nonzero pixel p becomes base + (p >> shift).
void putMask(const bmlObject& pic, int n, int x, int y, int base, int shift, std::vector<uint8_t>& buf, int w,
             int h) {
    const uint8_t* f = pic.frame(n);
    if (!f)
        return;
    for (int r = 0; r < pic.SizeY; ++r)
        for (int c = 0; c < pic.SizeX; ++c) {
            const uint8_t p = f[static_cast<size_t>(r) * static_cast<size_t>(pic.SizeX) + static_cast<size_t>(c)];
            const int px = x + c, py = y + r;
            // Zero pixels are transparent, and the bounds test clips a picture larger than the
            // buffer, whose centred position is negative. With base 224 and shift 1 a pixel of 40
            // becomes 224 + 20 = 244; a shift of 8 or more paints the flat base colour.
            if (p && px >= 0 && py >= 0 && px < w && py < h)
                buf[static_cast<size_t>(py) * static_cast<size_t>(w) + static_cast<size_t>(px)] =
                    static_cast<uint8_t>(base + (shift >= 8 ? 0 : p >> shift));
        }
}

}  // namespace

aIndData::~aIndData() {
    if (picture) {
        picture->free_data();
        delete picture;
    }
}

// Gives all per-value arrays the same length, at least 1, and wipes their contents, range starts
// included. The last value of -1 differs from any value of 0 or more, so the next render composes
// the dial.
void aIndData::alloc_values(int count) {
    numValues = std::max(count, 1);
    const size_t n = static_cast<size_t>(numValues);
    colours.assign(n, 0);
    rangeStart.assign(n, 0);
    lastValue.assign(n, -1);
    valueSource.assign(n, nullptr);
    maxSource.assign(n, nullptr);
}

XLoadStatus aIndData::init() {
    width = aciIndArrow.SizeX;
    height = aciIndArrow.SizeY;
    buffer.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    if (picture) {
        // The own picture is drawn at its offsets, which aciPlaceIndicators writes. A failed load
        // returns before the sources are bound.
        picture->flags &= ~BML_NO_OFFSET;
        XLoadStatus s = picture->load();
        if (!s)
            return s;
    }
    struct Source {
        const int32_t* value;
        const int32_t* max;
        int32_t colour;
    };
    // Reallocates when the number of values changes, which zeroes rangeStart; a case with its own
    // ranges therefore writes them after this call.
    auto set = [&](std::initializer_list<Source> sources) {
        if (static_cast<size_t>(numValues) != sources.size())
            alloc_values(static_cast<int>(sources.size()));
        size_t i = 0;
        for (const Source& s : sources) {
            valueSource[i] = s.value;
            maxSource[i] = s.max;
            colours[i] = s.colour;
            ++i;
        }
    };
    switch (id) {
    case 0:
    case 1:
        set({{&aciQuantTick, &aciQuantTickMax, colourWord(aciSchemeByte(5), 0)}});
        break;
    case 2:
        set({{&aciIndicators.energy, &aciIndicators.maxEnergy, colourWord(224, 1)},
             {&aciIndicators.armor, &aciIndicators.maxArmor, colourWord(128, 1)}});
        // Two values share one dial: energy takes 0 to 64 of 256, the first quarter, and armor the
        // rest up to 256.
        rangeStart[0] = 0;
        rangeStart[1] = 64;
        break;
    case 3:
        set({{&aciOccupiedCells, &aciMatrixCapacity, colourWord(224, 1)}});
        break;
    case 4:
        set({{&jumpIndicatorValue, &jumpIndicatorMax, colourWord(160, 1)}});
        break;
    case 5:
        set({{&aciIndicators.unused, &aciIndicators.unusedMax, colourWord(aciSchemeByte(45), 0)}});
        break;
    case 6:
        set({{&aciIndicators.rigCharge, &aciIndicators.rigMax, colourWord(160, 1)}});
        break;
    case 7:
        set({{&aciIndicators.passageCount, &aciIndicators.passageMax, colourWord(195, 3)}});
        flags |= IND_UNIT_MARKS;
        break;
    // An unknown id keeps the sources it has, null ones after construction, and so shows 0 of 1.
    default:
        break;
    }
    std::fill(lastValue.begin(), lastValue.end(), -1);
    flags |= IND_REDRAW;
    return XLoadStatus::success();
}

void aIndData::check_slots(const invMatrix* current) {
    if (id != 6)
        return;
    bool slot3 = false;
    if (current)
        for (const invCell& c : current->cells)
            slot3 = slot3 || (c.present && c.slotType == 3);
    const int32_t before = flags;
    // Without a matrix the slot counts as missing. A redraw is asked for just when the disabled
    // bit flips, so this may be called repeatedly at no cost.
    flags = slot3 ? flags & ~IND_DISABLED : flags | IND_DISABLED;
    if (flags != before)
        flags |= IND_REDRAW;
}

void aIndData::render(int force) {
    const size_t n = static_cast<size_t>(numValues);
    // Holds the value to at most m - 1, the last position of the dial: a tick of 64 with a maximum
    // of 64 reads as 63. Negative values pass through here and are caught by limit below.
    auto valueOf = [&](size_t i) {
        const int32_t m = maxSource[i] ? *maxSource[i] : unitMax;
        int32_t v = valueSource[i] ? *valueSource[i] : zeroValue;
        if (v >= m)
            v = m - 1;
        return v;
    };
    bool changed = force != 0;
    for (size_t i = 0; i < n && !changed; ++i)
        changed = valueOf(i) != lastValue[i];
    if (!changed || buffer.empty())
        return;
    std::fill(buffer.begin(), buffer.end(), 0);
    auto centred = [&](const bmlObject& pic, int frame, int base, int shift) {
        putMask(pic, frame, (width - pic.SizeX) / 2, (height - pic.SizeY) / 2, base, shift, buffer, width, height);
    };
    if (flags & IND_DISABLED) {
        centred(aciIndBack, aciIndBack.SizeZ - 1, 72, 1);
        // The values are recorded even though the disabled look doesn't show them; otherwise the
        // dial would be composed again on every call.
        for (size_t i = 0; i < n; ++i)
            lastValue[i] = valueOf(i);
        return;
    }
    const int F = aciIndData.SizeZ, A = aciIndArrow.SizeZ;
    auto limit = [](int v, int count) { return std::clamp(v, 0, std::max(count - 1, 0)); };
    // Runs from the last range to the first, so that the pixels of a lower range cover those of
    // the ranges above it.
    for (size_t k = n; k-- > 0;) {
        const int start = rangeStart[k];
        const int end = k + 1 < n ? rangeStart[k + 1] : 256;
        const int32_t m = maxSource[k] ? *maxSource[k] : unitMax;
        const int32_t v = valueOf(k);
        lastValue[k] = v;
        // Maps the range and the value within it to frames. With F = 65 the range 64 to 256 spans
        // frames 16 to 64, and v = 50 of m = 101 gives 16 + 48 * 50 / 100 = 40. The 64-bit product
        // can't overflow for large values.
        const int startF = ((F - 1) * start) >> 8, endF = ((F - 1) * end) >> 8;
        const int g = limit(m > 1 ? startF + static_cast<int>(int64_t(endF - startF) * v / (m - 1)) : 0, F);
        const int t = limit(endF, F);
        centred(aciIndData, t, 74, 3);
        centred(aciIndData, g, colours[k] & 0xffff, colours[k] >> 16);
        putMask(aciIndArrow, t, 0, 0, 72, 1, buffer, width, height);
    }
    putMask(aciIndArrow, 0, 0, 0, 72, 1, buffer, width, height);
    if (flags & IND_UNIT_MARKS)
        for (size_t k = 0; k < n; ++k) {
            // Spreads one pointer per unit over the arrow frames, at most 256 of them. With m = 5
            // and A = 17 the frames are 0, 4, 8, 12 and 17, the last held to 16 by limit.
            const int32_t m = maxSource[k] ? *maxSource[k] : unitMax;
            for (int32_t u = 0; u < m && u < 256; ++u)
                putMask(aciIndArrow, limit(m > 1 ? static_cast<int>(int64_t(u) * A / (m - 1)) : 0, A), 0, 0, 72, 1,
                        buffer, width, height);
        }
}

void aIndData::draw(int px, int py) {
    render(flags & IND_REDRAW);
    if (px == -1) {
        if (!buffer.empty())
            xgrScreen.putspr(x, y, width, height, buffer.data(), 0);
        if (picture)
            picture->draw(0);
    } else {
        // An explicit place leaves the members x and y alone and skips the own picture. Margins
        // count inwards from the screen corner: px 10 and width 60 on an 800 wide screen give 800
        // - 10 - 60 = 730.
        int sx = 0, sy = 0;
        switch (corner) {
        case IND_TOP_LEFT: sx = px, sy = py; break;
        case IND_TOP_RIGHT: sx = xgrScreen.xsize - px - width, sy = py; break;
        case IND_BOTTOM_LEFT: sx = px, sy = xgrScreen.ysize - py - height; break;
        case IND_BOTTOM_RIGHT: sx = xgrScreen.xsize - px - width, sy = xgrScreen.ysize - py - height; break;
        default: break;
        }
        if (!buffer.empty())
            xgrScreen.putspr(sx, sy, width, height, buffer.data(), 0);
    }
    flags = (flags & ~IND_REDRAW) | IND_FLUSH;
}

void aIndData::flush() {
    xgrScreen.flush_rect(x, y, width, height);
    flags &= ~IND_FLUSH;
}

void aIndData::free() {
    // Swapping with an empty vector gives the memory back, which clear() need not do. Render then
    // stops at its empty-buffer test until init runs again.
    std::vector<uint8_t>().swap(buffer);
    if (picture)
        picture->free_data();
}

void aciPlaceIndicators(const ibsObject& panel, aciElementList& indicators) {
    for (aciElement* e = indicators.head; e; e = e->next) {
        auto* ind = static_cast<aIndData*>(e);
        switch (ind->corner) {
        case IND_TOP_LEFT:
            ind->x = panel.PosX + panel.indPosX[0];
            ind->y = panel.PosY + panel.indPosY[0];
            break;
        case IND_TOP_RIGHT:
            // Right and bottom corners subtract the indicator's own size: a panel at 100, 200
            // wide, with margin 10 and width 50 gives 100 + 200 - 10 - 50 = 240.
            ind->x = panel.PosX + panel.SizeX - panel.indPosX[1] - ind->width;
            ind->y = panel.PosY + panel.indPosY[1];
            break;
        case IND_BOTTOM_LEFT:
            ind->x = panel.PosX + panel.indPosX[2];
            ind->y = panel.PosY + panel.SizeY - panel.indPosY[2] - ind->height;
            break;
        case IND_BOTTOM_RIGHT:
            ind->x = panel.PosX + panel.SizeX - panel.indPosX[3] - ind->width;
            ind->y = panel.PosY + panel.SizeY - panel.indPosY[3] - ind->height;
            break;
        default:
            break;
        }
        if (ind->picture) {
            // Each half truncated on its own.
            ind->picture->OffsX = static_cast<int16_t>(ind->width / 2 + ind->x - ind->picture->SizeX / 2);
            ind->picture->OffsY = static_cast<int16_t>(ind->height / 2 + ind->y - ind->picture->SizeY / 2);
        }
        ind->mark_redraw();
    }
}

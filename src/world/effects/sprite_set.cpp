// Sprite sets and deformation sets: loading through the bounded reader, drawing, frame stepping, the typed text.
#include "world/effects/sprite_set.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "world/effects/effect_dispatcher.h"
#include "core/view_state.h"
#include "media/aci_font.h"
#include "media/aci_text.h"
#include "lib/dozuve/xgraph.h"
#include "terrain/scaled_sprite.h"
#include "terrain/vmap.h"
#include "terrain/world_palette.h"

namespace {

XLoadStatus openFailure(const char* fileName) {
    std::string subject = std::string("File name:") + (fileName ? fileName : "");
    return XLoadStatus::failure("CREATE/OPEN FAILURE", subject.c_str(), 1, 0);
}

// The value is the number that failed its check, so that the message can show it: a size, a count,
// a side or a frame index.
XLoadStatus badFile(const char* message, const char* fileName, int value) {
    return XLoadStatus::failure(message, fileName ? fileName : "", 1, value);
}

}  // namespace

// ---- SpriteSet ----

XLoadStatus SpriteSet::load(const char* fileName) {
    std::vector<uint8_t> bytes;
    if (!xtReadWholeFile(fileName, bytes))
        return openFailure(fileName);
    return loadBytes(bytes.data(), bytes.size(), fileName);
}

XLoadStatus SpriteSet::loadBytes(const uint8_t* bytes, size_t size, const char* fileName) {
    // The old frames go first, so a failed load leaves an empty set and not the previous one.
    free();
    XReader in(bytes, size);
    // The declarators are evaluated from left to right, so their order is the field order of the
    // file and must not be changed.
    const int32_t f = in.s32(), table = in.s32(), w = in.s32(), h = in.s32();
    if (in.failed())
        return badFile("Bad sprite set header", fileName, static_cast<int>(size));
    if (f < 1 || f > SPRITE_SET_MAX_FRAMES)
        return badFile("Bad sprite set frame count", fileName, f);
    if (w < 1 || w > SPRITE_SET_MAX_SIDE || h < 1 || h > SPRITE_SET_MAX_SIDE)
        return badFile("Bad sprite set frame size", fileName, w < 1 || w > SPRITE_SET_MAX_SIDE ? w : h);
    // Computed in 64 bits, so that the product of the three header fields is compared with the
    // bytes left before it is narrowed.
    const int64_t total = static_cast<int64_t>(f) * w * h;
    const uint8_t* pixels = in.fits(total, 1) ? in.span(static_cast<size_t>(total)) : nullptr;
    if (!pixels)
        return badFile("Sprite set file too short", fileName, f);
    // The fields are set only after every check has passed, so frameCount, the sizes and the data
    // pointer agree with each other.
    frameCount = f;
    width = w;
    height = h;
    frameSize = w * h;
    totalSize = static_cast<int32_t>(total);
    colorTable = table;
    data = new uint8_t[static_cast<size_t>(total)];
    std::memcpy(data, pixels, static_cast<size_t>(total));
    return XLoadStatus::success();
}

// Can be called on an empty set or twice in a row, since deleting null does nothing and every
// field returns to zero.
void SpriteSet::free() {
    delete[] data;
    data = nullptr;
    frameCount = width = height = frameSize = totalSize = colorTable = 0;
}

const uint8_t* SpriteSet::table() const {
    // Number 0 selects the light table and 1 to 7 a terrain table. Other numbers from a file are
    // not refused on loading; they give null here, and draw then paints nothing.
    if (colorTable == 0)
        return LightBlendTable;
    return colorTable > 0 && colorTable < 8 ? TerrainBlendTable[colorTable] : nullptr;
}

void SpriteSet::draw(int x, int y, int z, int scale, int position) const {
    const uint8_t* mix = table();
    // The position is a byte offset that must fall on the start of a frame: with frames of 100
    // bytes, 200 is the third frame and 250 is refused. The data test comes first because an empty
    // set has frameSize 0, which the remainder would divide by.
    if (!data || !mix || position < 0 || position > totalSize - frameSize || position % frameSize)
        return;
    // The scale is 16.16 fixed point: a width of 64 at 32768 is drawn 32 wide. A result that
    // rounds down to 0 or exceeds 32767 is not drawn.
    const int64_t drawn = (static_cast<int64_t>(scale) * width) >> 16;
    if (drawn <= 0 || drawn > 0x7fff)
        return;
    draw_scaled_sprite(data + position, x, y, width, height, static_cast<int>(drawn), z, mix);
}

// Draws at full size from the top left corner and mixes through LightBlendTable whatever
// colorTable says. Frame bytes of 0 are transparent.
void SpriteSet::drawAdd(int left, int top, int position) const {
    if (!data || !LightBlendTable || !xgrScreen.ScreenBuf || position < 0 || position > totalSize - frameSize ||
        position % frameSize)
        return;
    // The rectangle is cut by the view clip, the screen and the frame, with right and bottom
    // exclusive. When nothing is left, l >= r or t >= b and the loops do not run.
    const int l = std::max({ViewState::clipLeft, 0, left});
    const int r = std::min({ViewState::clipRight, xgrScreen.xsize, left + width});
    const int t = std::max({ViewState::clipTop, 0, top});
    const int b = std::min({ViewState::clipBottom, xgrScreen.ysize, top + height});
    const uint8_t* frame = data + position;
    for (int sy = t; sy < b; ++sy) {
        const uint8_t* src = frame + (sy - top) * width;
        uint8_t* line = xgrScreen.line(sy);
        for (int sx = l; sx < r; ++sx)
            if (const uint8_t s = src[sx - left])
                line[sx] = LightBlendTable[s * 256 + line[sx]];
    }
}

// Steps to the next frame and returns true when it wraps to the first. With three frames of 100
// bytes, 100 becomes 200 and returns false, then 200 becomes 0 and returns true. An empty set
// stays at 0 and returns true each time.
bool SpriteSet::nextFrame(int& position) const {
    position += frameSize;
    if (position >= totalSize || position < 0) {
        position = 0;
        return true;
    }
    return false;
}

// ---- DeformSet ----

XLoadStatus DeformSet::load(const char* fileName) {
    std::vector<uint8_t> bytes;
    if (!xtReadWholeFile(fileName, bytes))
        return openFailure(fileName);
    return loadBytes(bytes.data(), bytes.size(), fileName);
}

XLoadStatus DeformSet::loadBytes(const uint8_t* bytes, size_t size, const char* fileName) {
    free();
    XReader in(bytes, size);
    const int32_t f = in.s32();
    // All five fields must be read before the failure test, in file order: one 32-bit count and
    // four 16-bit values, 12 bytes in all.
    const int16_t w = in.s16(), h = in.s16(), base = in.s16(), fifth = in.s16();
    if (in.failed())
        return badFile("Bad deformation set header", fileName, static_cast<int>(size));
    if (f < 1 || f > SPRITE_SET_MAX_FRAMES)
        return badFile("Bad deformation set frame count", fileName, f);
    if (w < 1 || w > DEFORM_SET_MAX_SIDE || h < 1 || h > DEFORM_SET_MAX_SIDE)
        return badFile("Bad deformation set frame size", fileName, w < 1 || w > DEFORM_SET_MAX_SIDE ? w : h);
    if (base < 1)
        return badFile("Bad deformation set base width", fileName, base);
    const int64_t total = static_cast<int64_t>(f) * w * h;
    if (!in.fits(total, 2))
        return badFile("Deformation set file too short", fileName, f);
    // The steps are read into a local vector first, so a set refused below has allocated nothing
    // of its own.
    std::vector<int16_t> read(static_cast<size_t>(total));
    for (int16_t& s : read) s = in.s16();
    // A walk may go back before the frame's first byte; only a walk past the rows a frame may reach (above or
    // below) is refused, which keeps every prepared step within 32 bits.
    const int frame = w * h;
    // Starts at 0, so maxRow is never negative even when every walk only goes upward.
    int deepest = 0;
    for (int k = 0; k < f; ++k) {
        int64_t sum = 0;
        for (int i = 0; i < frame; ++i) {
            sum += read[static_cast<size_t>(k) * frame + i];
            if (sum / base >= DEFORM_SET_MAX_ROWS || sum / base <= -DEFORM_SET_MAX_ROWS)
                return badFile("Deformation step leaves the frame", fileName, k);
            // The steps are relative, so the running sum is the offset from the frame's start in a
            // picture baseWidth wide, and the quotient is its row. With a base of 320, a sum of
            // 650 lies in row 2.
            deepest = std::max(deepest, static_cast<int>(sum / base));
        }
    }
    width = w;
    height = h;
    frameCount = f;
    frameSize = frame;
    totalSize = static_cast<int32_t>(total);
    baseWidth = base;
    kept = fifth;
    maxRow = deepest;
    steps = new int16_t[static_cast<size_t>(total)];
    std::memcpy(steps, read.data(), read.size() * sizeof(int16_t));
    prepared = new int32_t[static_cast<size_t>(total)]();
    capture = new uint8_t[static_cast<size_t>(frame)]();
    // The stride of the frame buffer may not be known while loading. A stride of 0 never matches a
    // real one, so the first draw with a screen runs prepare.
    preparedStride = 0;
    reachLow = reachHigh = 0;
    return XLoadStatus::success();
}

void DeformSet::free() {
    delete[] steps;
    delete[] prepared;
    delete[] capture;
    steps = nullptr;
    prepared = nullptr;
    capture = nullptr;
    width = height = 0;
    frameCount = frameSize = totalSize = baseWidth = kept = maxRow = preparedStride = 0;
    reachLow = reachHigh = 0;
}

// Converts the steps from rows of baseWidth to rows of the current frame buffer. The original
// steps are kept, so this can be repeated whenever the stride changes.
void DeformSet::prepare() {
    if (!steps)
        return;
    const int stride = xgrScreen.pitch > 0 ? xgrScreen.pitch : xgrScreen.xsize;
    reachLow = reachHigh = 0;
    for (int k = 0; k < frameCount; ++k) {
        int64_t sum = 0, q0 = 0, r0 = 0, h = 0;
        for (int i = 0; i < frameSize; ++i) {
            const size_t at = static_cast<size_t>(k) * frameSize + i;
            sum += steps[at];
            const int64_t q = sum / baseWidth, r = sum % baseWidth;
            // The row and column changes are converted separately. With a base of 320 and a stride
            // of 1024, going from sum 319 to 321 moves from row 0, column 319 to row 1, column 1:
            // 1024 + (1 - 319) = 706, and 319 + 706 = 1025 is that place in the buffer.
            prepared[at] = static_cast<int32_t>(stride * (q - q0) + (r - r0));
            h += prepared[at];
            // The extremes are taken over all frames and include 0, so draw can test one pair of
            // bounds whichever frame it shows.
            reachLow = std::min(reachLow, h);
            reachHigh = std::max(reachHigh, h);
            q0 = q;
            r0 = r;
        }
    }
    preparedStride = stride;
}

int DeformSet::draw(int x, int y, int& position, int mode) {
    const int advance = frameSize;
    // Steps prepared for another frame buffer (or not yet) are converted for this one first.
    const int screenStride = xgrScreen.pitch > 0 ? xgrScreen.pitch : xgrScreen.xsize;
    if (prepared && screenStride > 0 && preparedStride != screenStride)
        prepare();
    if (!prepared || !xgrScreen.ScreenBuf || preparedStride <= 0 || position < 0 ||
        position > totalSize - frameSize || position % frameSize) {
        // The position moves on even when nothing can be drawn. It is not wrapped here or at the
        // end, so the caller has to bring it back to 0 after the last frame.
        position += advance;
        return advance;
    }
    // Here x and y are the centre of the frame, unlike the top left corner that SpriteSet::drawAdd
    // takes.
    const int left = x - width / 2, top = y - height / 2;
    const int stride = preparedStride;
    const int64_t bufferSize = static_cast<int64_t>(xgrScreen.ysize) * stride;
    const int64_t start = static_cast<int64_t>(top) * stride + left;
    const int32_t* frame = prepared + position;
    const bool inside = ViewState::clipLeft < left && left + width < ViewState::clipRight &&
                        ViewState::clipTop < top && top + height < ViewState::clipBottom;
    // The quick walk needs every byte its walk reaches (before or after the start) inside the frame buffer.
    const bool reachable = start >= 0 && start + reachLow >= 0 && start + reachHigh < bufferSize &&
                           start + static_cast<int64_t>(maxRow) * stride + baseWidth <= bufferSize &&
                           left + baseWidth <= stride;
    int64_t h = 0;
    // The whole frame is captured before any pixel is written, so displaced reads see the
    // untouched picture and not pixels already changed by this call.
    if (inside && reachable) {
        const uint8_t* p = xgrScreen.ScreenBuf + start;
        for (int i = 0; i < frameSize; ++i) {
            h += frame[i];
            capture[i] = p[h];
        }
    } else {
        // The careful walk tests each pixel on its own. A source pixel outside the clip or the
        // buffer is not read, and capture keeps the byte it already had there.
        for (int i = 0; i < frameSize; ++i) {
            h += frame[i];
            // Splits the offset back into row and column, truncating toward zero. With a stride of
            // 1024, h = 1025 is one row down and one column right, while h = -5 stays in the row,
            // five columns to the left.
            const int o = static_cast<int>(static_cast<float>(h) / static_cast<float>(stride));
            const int16_t row = static_cast<int16_t>(top + o);
            const int16_t col = static_cast<int16_t>(left + h - static_cast<int64_t>(stride) * o);
            const int64_t at = start + h;
            if (row > ViewState::clipTop && row < ViewState::clipBottom && col > ViewState::clipLeft &&
                col < ViewState::clipRight && at >= 0 && at < bufferSize)
                capture[i] = xgrScreen.ScreenBuf[at];
        }
    }
    if (mode == 1) {
        int cl, ct, cr, cb;
        // The screen has a clip of its own, which is swapped for the view's during putspr and must
        // be put back for later drawing.
        xgrScreen.get_clip(&cl, &ct, &cr, &cb);
        xgrScreen.set_clip(ViewState::clipLeft, ViewState::clipTop, ViewState::clipRight, ViewState::clipBottom);
        xgrScreen.putspr(left, top, width, height, capture, 5);
        xgrScreen.set_clip(cl, ct, cr, cb);
    } else if (BrightnessTable) {
        const int l = std::max({ViewState::clipLeft, 0, left});
        const int r = std::min({ViewState::clipRight, xgrScreen.xsize, left + width});
        const int t = std::max({ViewState::clipTop, 0, top});
        const int b = std::min({ViewState::clipBottom, xgrScreen.ysize, top + height});
        const int water = EndColors[0];
        for (int sy = t; sy < b; ++sy) {
            uint8_t* line = xgrScreen.line(sy);
            const uint8_t* src = capture + (sy - top) * width;
            // Only pixels whose colour index is at most EndColors[0] are replaced, so the
            // distortion stops at anything drawn in higher colours.
            for (int sx = l; sx < r; ++sx)
                if (line[sx] <= water)
                    line[sx] = BrightnessTable[src[sx - left]];
        }
    }
    position += advance;
    return advance;
}

// ---- typed text ----

int typedTextCursorPosition = 0;

TypedTextPlan planTypedText(int lineCount, const char* const* texts, int typedLength, int colour,
                            const int* colours) {
    TypedTextPlan plan;
    const int n = std::max(lineCount, 0);
    // A length of -1 marks a line that is not drawn, either because its text is null or because
    // typing has not reached it.
    plan.lengths.assign(static_cast<size_t>(n), -1);
    plan.colours.assign(static_cast<size_t>(n), colour);
    // Each unit of typedLength uncovers two characters. With typedLength 4 the budget is 8: of two
    // lines of five characters the first is whole and the second shows 3 and gets the cursor.
    const int64_t budget = 2 * static_cast<int64_t>(typedLength);
    int64_t total = 0;
    for (int i = 0; i < n; ++i) {
        if (!texts || !texts[i])
            continue;
        // A nonzero entry changes the colour for this line and for those after it, until the next
        // nonzero entry. An entry beside a null text is passed over.
        if (colours && colours[i])
            colour = colours[i];
        plan.colours[static_cast<size_t>(i)] = colour;
        const int64_t len = static_cast<int64_t>(std::strlen(texts[i]));
        // A line that ends exactly on the budget counts as complete. If all lines fit, cursorLine
        // keeps its initial value.
        if (total + len <= budget) {
            total += len;
            plan.lengths[static_cast<size_t>(i)] = static_cast<int>(len);
            continue;
        }
        // The clamp matters for a negative typedLength, where the budget is below zero: the first
        // line with a text then gets length 0 and the cursor.
        plan.lengths[static_cast<size_t>(i)] = static_cast<int>(std::max<int64_t>(budget - total, 0));
        plan.cursorLine = i;
        break;
    }
    return plan;
}

void drawTypedText(int lineCount, const int* xs, const int* ys, int font, const char* const* texts, int typedLength,
                   int colour, int spacing, const int* colours) {
    const TypedTextPlan plan = planTypedText(lineCount, texts, typedLength, colour, colours);
    for (int i = 0; i < static_cast<int>(plan.lengths.size()); ++i) {
        const int len = plan.lengths[static_cast<size_t>(i)];
        if (len < 0)
            continue;
        // The copy ends the text after len characters, for both the drawing and the width
        // measurement below. A length of 0 or more also means that texts[i] is not null.
        const std::string text(texts[i], static_cast<size_t>(len));
        aciOutTextS(xs[i], ys[i], font, plan.colours[static_cast<size_t>(i)], text.c_str(), spacing);
        if (i == plan.cursorLine) {
            // The cursor is the third fireball set and is left out when fewer than three exist.
            // Its frame position is global, so all typed texts share one animation, which moves on
            // by a frame with each cursor drawn.
            if (effectDispatcher.fireBallSetCount > 2) {
                const SpriteSet& cursor = effectDispatcher.fireBallSets[2];
                cursor.drawAdd(xs[i] + aciTextWidthS(text.c_str(), font, spacing), ys[i], typedTextCursorPosition);
                cursor.nextFrame(typedTextCursorPosition);
            }
            break;
        }
    }
}

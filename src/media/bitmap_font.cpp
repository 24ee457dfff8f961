// The game's 1-bit bitmap fonts: building from a ".fnt" image and drawing glyphs, strings and texts.
#include "media/bitmap_font.h"

#include <string>
#include <utility>

#include "lib/dozuve/xgraph.h"

// Turns a font file's bytes into a table of glyph pointers and draws from it bit by bit.
// bitmapFontLoad reads the file and hands the bytes to build, which checks the header and keeps
// the image, because the pointers lead into it. drawString and drawText only move the pen;
// drawChar does the border test and sets the pixels. Until a font is built its count is 0 and its
// texts draw nothing.
BitmapFont textFont;
BitmapFont chatFont;

namespace {
constexpr size_t HEADER_SIZE = 8;
}

XLoadStatus BitmapFont::build(std::vector<uint8_t> fileImage) {
    // Emptied before any check, so a refused image leaves no glyphs of an earlier font behind.
    count = unused = width = height = 0;
    glyphs.clear();
    image = std::move(fileImage);
    XReader in(image);
    const int16_t n = in.s16();
    const int16_t second = in.s16();
    const int16_t w = in.s16();
    const int16_t h = in.s16();
    // Taken before the image is cleared below, so the failure can still report the size.
    const int value = static_cast<int>(image.size());
    if (in.failed() || n < 0 || h < 0 || w < 1 || w > MAX_WIDTH || !in.fits(int64_t(n) * h, 1)) {
        image.clear();
        return XLoadStatus::failure("Bad font file", nullptr, 1, value);
    }
    count = n;
    unused = second;
    width = w;
    height = h;
    glyphs.resize(static_cast<size_t>(n));
    // With height 14, glyph 65 starts at 8 + 65 * 14 = 918. Changing `image` after this would
    // leave the pointers dangling.
    for (int g = 0; g < n; ++g)
        glyphs[static_cast<size_t>(g)] = image.data() + HEADER_SIZE + static_cast<size_t>(g) * static_cast<size_t>(h);
    return XLoadStatus::success();
}

XLoadStatus BitmapFont::build(const uint8_t* data, size_t size) {
    return build(data ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>());
}

void BitmapFont::drawChar(int x, int y, uint8_t ch, int colour, int background) const {
    if (ch >= count || ch >= glyphs.size())
        return;
    // The whole glyph is dropped, never cut: at xsize 640 and width 8, x = 631 draws and x = 632
    // does not.
    if (x < 0 || y < 0 || x + width >= xgrScreen.xsize || y + height >= xgrScreen.ysize)
        return;
    const uint8_t* glyph = glyphs[ch];
    for (int r = 0; r < height; ++r) {
        const int row = glyph[r];
        for (int c = 0; c < width; ++c) {
            if (row & (1 << (width - c)))
                xgrScreen.setpixel(x + c, y + r, colour);
            else if (background != -1)
                xgrScreen.setpixel(x + c, y + r, background);
        }
    }
}

void BitmapFont::drawString(int x, int y, const char* text, int colour, int background) const {
    if (!text)
        return;
    for (const char* p = text; *p; ++p) {
        drawChar(x, y, static_cast<uint8_t>(*p), colour, background);
        x += width;
    }
}

void BitmapFont::drawText(int x, int y, const char* text, int colour, int background) const {
    if (!text)
        return;
    const int startX = x;
    for (const char* p = text; *p; ++p) {
        if (*p == '\t') {
            // A fixed step from the pen, not a jump to a tab stop.
            x += 4 * width;
        } else if (*p == '\n') {
            x = startX;
            y += height;
        } else {
            drawChar(x, y, static_cast<uint8_t>(*p), colour, background);
            x += width;
        }
    }
}

XLoadStatus bitmapFontLoad(BitmapFont& font, const char* fileName) {
    std::vector<uint8_t> bytes;
    const std::string subject = std::string("File name:") + (fileName ? fileName : "");
    if (!xtReadWholeFile(fileName, bytes))
        return XLoadStatus::failure("CREATE/OPEN FAILURE", subject.c_str(), 1, 0);
    XLoadStatus status = font.build(std::move(bytes));
    if (!status.ok()) {
        // build knows no file name, so its failure gets one here.
        status.subject = fileName;
        status.hasSubject = true;
    }
    return status;
}

void loadBitmapFonts() {
    xtAbortOnFailure(bitmapFontLoad(textFont, "road.fnt"));
    xtAbortOnFailure(bitmapFontLoad(chatFont, "zfont.fnt"));
}

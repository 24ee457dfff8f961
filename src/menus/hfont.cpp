// Relief fonts: the ".fnh" loader and writer, glyph metrics.
#include "menus/hfont.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "menus/imap_draw.h"

// Loads, measures, draws and writes fonts whose glyph pixels are relief heights. load_bytes walks
// the image twice: first to check every record and add up the space, then to fill one pool that
// all glyphs point into. The glyphs do not own their pixels, so the pool must not be resized while
// they are in use. save writes the records back in the order the loader reads them.
HFont* iscreen_hfonts[iscreenHFontCount] = {};

void HFontChar::init(int sx_, int sy_, int flags_) {
    sx = static_cast<int16_t>(sx_);
    sy = static_cast<int16_t>(sy_);
    size = sx_ * sy_;
    flags = flags_;
}

bool HFontChar::is_empty() const {
    for (int i = 0; i < size; ++i)
        if (data[i] != 128)
            return false;
    return true;
}

void HFontChar::height_range() {
    lowest = highest = 0;
    // An empty range has no smallest or largest element to read, so both heights stay 0.
    if (size <= 0)
        return;
    const auto [lo, hi] = std::minmax_element(data, data + size);
    lowest = *lo;
    highest = *hi;
}

void HFontChar::margins() {
    const uint8_t blank = (flags & 2) ? 0 : 128;
    // Starting at half the width caps both margins there.
    leftMargin = rightMargin = static_cast<int16_t>(sx / 2);
    for (int r = 0; r < sy; ++r) {
        const uint8_t* row = data + static_cast<size_t>(r) * sx;
        int lead = 0;
        while (lead < sx && row[lead] == blank)
            ++lead;
        int trail = 0;
        while (trail < sx && row[sx - 1 - trail] == blank)
            ++trail;
        // A blank row counts as a third of the width on both sides, so a blank glyph 12 wide ends
        // with margins 4 and 4 and keeps 4 columns between them.
        if (lead == sx)
            lead = trail = sx / 3;
        if (lead < leftMargin)
            leftMargin = static_cast<int16_t>(lead);
        if (trail < rightMargin)
            rightMargin = static_cast<int16_t>(trail);
    }
}

void HFontChar::put(int x, int y) const { imap_put_relief(x, y, sx, sy, data, data, 0, 1); }

void HFont::init(int sizeX, int sizeY, int first_, int last_) {
    SizeX = static_cast<int16_t>(sizeX);
    SizeY = static_cast<int16_t>(sizeY);
    first = static_cast<int16_t>(first_);
    last = static_cast<int16_t>(last_);
    flags = 0;
    alloc();
}

void HFont::alloc(size_t poolSize) {
    count = last - first + 1;
    chars.assign(static_cast<size_t>(std::max(0, count)), HFontChar{});
    // The fill depends on flag 2, so flags must be set before this call.
    pool.assign(poolSize, (flags & 2) ? 0 : 128);
}

void HFont::free() {
    // Swapping with an empty vector gives the memory back, which clear() need not do.
    std::vector<HFontChar>().swap(chars);
    std::vector<uint8_t>().swap(pool);
    count = 0;
    flags &= ~1;
}

void HFont::put_char(int x, int y, int n) const {
    // n is an index, not a character code: 0 is the glyph of code `first`.
    if (n >= 0 && n < static_cast<int>(chars.size()))
        chars[n].put(x, y);
}

XLoadStatus HFont::load(const char* name) {
    std::vector<uint8_t> bytes;
    if (!xtReadWholeFile(name, bytes))
        return XLoadStatus::failure("CREATE/OPEN FAILURE", (std::string("File name:") + name).c_str(), 1, 0);
    return load_bytes(name, bytes.data(), bytes.size());
}

XLoadStatus HFont::load_bytes(const char* name, const uint8_t* bytes, size_t size) {
    if (loaded())
        release();
    const XLoadStatus bad = XLoadStatus::failure("Bad HFont data...", name);
    if (size < static_cast<size_t>(hfontSignatureSize) || std::memcmp(bytes, hfontSignature, hfontSignatureSize) != 0)
        return XLoadStatus::failure("Bad HFont signature...");

    // The sizes first: every record inside the file and every side within 0..255, before anything is allocated.
    XReader r(bytes, size);
    r.skip(hfontSignatureSize);
    const int16_t sizeX = r.s16(), sizeY = r.s16(), firstCode = r.s16(), lastCode = r.s16();
    if (r.failed() || firstCode > lastCode)
        return bad;
    const int n = lastCode - firstCode + 1;
    // Each record takes at least 8 bytes, two int16 sides and an int32 of flags, so this bounds n
    // before the loop.
    if (!r.fits(n, 8))
        return bad;
    // The first glyph's blank bytes are shared by every flagged record: they are reserved for the largest of them.
    size_t poolSize = 0, firstReserve = 0;
    for (int i = 0; i < n; ++i) {
        const int sx = r.s16(), sy = r.s16();
        const int32_t f = r.s32();
        if (r.failed() || sx < 0 || sy < 0 || sx > hfontMaxSide || sy > hfontMaxSide)
            return bad;
        const size_t bytesOf = static_cast<size_t>(sx) * static_cast<size_t>(sy);
        // A first glyph of 10x10, a flagged one of 12x12 and a plain one of 8x8 give firstReserve
        // 144 and poolSize 64, 208 bytes in all.
        if (i == 0 || (f & 1))
            firstReserve = std::max(firstReserve, bytesOf);
        else
            poolSize += bytesOf;
        // Only plain glyphs have pixels in the file; the first and the flagged ones are a bare
        // record.
        if (i != 0 && !(f & 1) && !r.skip(bytesOf))
            return bad;
    }

    // Then the glyphs.
    r = XReader(bytes, size);
    r.skip(hfontHeaderSize);
    SizeX = sizeX;
    SizeY = sizeY;
    first = firstCode;
    last = lastCode;
    alloc(poolSize + firstReserve);
    size_t cursor = 0;
    for (int i = 0; i < n; ++i) {
        HFontChar& g = chars[static_cast<size_t>(i)];
        const int sx = r.s16(), sy = r.s16();
        int32_t f = r.s32();
        // The first glyph lends its bytes to the others, so it never counts as flagged itself.
        if (i == 0)
            f &= ~1;
        g.init(sx, sy, f);
        if (i == 0) {
            g.data = pool.data() + cursor;
            cursor += firstReserve;
        } else if (f & 1) {
            g.data = chars[0].data;
        } else {
            g.data = pool.data() + cursor;
            r.bytes(g.data, static_cast<size_t>(g.size));
            cursor += static_cast<size_t>(g.size);
        }
        // Both measurements read the pixels, so they come after data is set and filled.
        g.height_range();
        g.margins();
    }
    flags |= 1;
    return XLoadStatus::success();
}

bool HFont::save(const char* name) const {
    std::vector<uint8_t> out(hfontSignature, hfontSignature + hfontSignatureSize);
    auto put16 = [&](int v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    put16(SizeX);
    put16(SizeY);
    put16(first);
    put16(last);
    for (size_t i = 0; i < chars.size(); ++i) {
        const HFontChar& g = chars[i];
        put16(g.sx);
        put16(g.sy);
        // The flags go out as two halves, low one first, which makes a little-endian 32-bit value.
        put16(g.flags & 0xFFFF);
        put16((g.flags >> 16) & 0xFFFF);
        // Must match the loader's rule for which records carry pixels, or every later record would
        // be read from the wrong place.
        if (i != 0 && !(g.flags & 1) && g.data)
            out.insert(out.end(), g.data, g.data + g.size);
    }
    std::FILE* f = std::fopen(name, "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // fclose comes first so that the file is closed even after a short write; its own failure
    // counts too, since buffered bytes may only be written then.
    return std::fclose(f) == 0 && ok;
}

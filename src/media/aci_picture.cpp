// The interface's picture holders: reading BML, raw BMP, XBM and terrain-piece files, drawing and recolouring.
#include "media/aci_picture.h"

#include <algorithm>
#include <cstring>

#include "media/aci_buffer_draw.h"
#include "lib/dozuve/xgraph.h"

namespace {

// Reads several picture formats into memory and draws or recolours them. The parsers check the
// header and the announced byte count against the data before they write to the caller's objects,
// so a malformed file leaves their outputs unchanged. The two holders, one for frames of plain
// pixels and one for span pictures, remember their file name, so loading with a null name reads
// the same file again. Terrain pieces are plain records filled by one parser and split into planes
// on request.
XLoadStatus badFile(const char* message, const char* name) {
    return XLoadStatus::failure(message, name ? name : "", 1, -1);
}

}  // namespace

XLoadStatus aciReadPictureFile(const char* name, std::vector<uint8_t>& bytes) {
    if (!name || !xtReadWholeFile(name, bytes))
        return XLoadStatus::failure("CREATE/OPEN FAILURE", (std::string("File name:") + (name ? name : "")).c_str(),
                                    1, 0);
    return XLoadStatus::success();
}

XLoadStatus aciReadPicture(const uint8_t* data, size_t size, aciPictureForm form, const char* name,
                           aciPictureHeader& header, std::vector<uint8_t>& pixels) {
    XReader in(data, size);
    // Starts from the caller's header so that fields the form does not carry keep their values:
    // the short and BMP forms leave x and y alone.
    aciPictureHeader h = header;
    h.width = in.s16();
    h.height = in.s16();
    h.frames = form == aciPictureForm::Bmp ? 1 : in.s16();
    if (form == aciPictureForm::Full) {
        h.x = in.s16();
        h.y = in.s16();
    }
    if (in.failed() || h.width < 0 || h.height < 0 || h.frames < 0)
        return badFile("Bad picture file", name);
    // Computed in 64 bits, since three 16-bit factors can reach about 3.5e13, far beyond an int.
    const int64_t count = int64_t(h.width) * h.height * h.frames;
    if (!in.fits(count, 1))
        return badFile("Bad picture file", name);
    // A picture with a zero dimension is valid: it has no bytes to take and ends with empty
    // pixels.
    const uint8_t* src = count > 0 ? in.span(static_cast<size_t>(count)) : nullptr;
    if (in.failed())
        return badFile("Bad picture file", name);
    if (src)
        pixels.assign(src, src + count);
    else
        pixels.clear();
    header = h;
    return XLoadStatus::success();
}

// ---- bmlObject ----

void bmlObject::set_name(const char* name) {
    fname = name ? name : "";
    // Kept apart from the string so that an empty name still differs from no name.
    hasName = name != nullptr;
}

XLoadStatus bmlObject::load(const char* name, int bmp) {
    if (name)
        set_name(name);
    // Without a name there is nothing to load, and that counts as success; ibsObject::load treats
    // it as a failure.
    if (!hasName)
        return XLoadStatus::success();
    // The old pixels go before the file is read, so after a failed load frame() finds too few
    // bytes and returns null.
    free_data();
    if (bmp)
        flags |= BML_BMP_FORM;
    // The BMP flag wins when both flags are set.
    const aciPictureForm form = (flags & BML_BMP_FORM)    ? aciPictureForm::Bmp
                                : (flags & BML_NO_OFFSET) ? aciPictureForm::Short
                                                          : aciPictureForm::Full;
    std::vector<uint8_t> bytes;
    XLoadStatus s = aciReadPictureFile(fname.c_str(), bytes);
    if (!s)
        return s;
    // Seeded with the present values, so a form without offsets keeps the object's position.
    aciPictureHeader h{SizeX, SizeY, SizeZ, OffsX, OffsY};
    s = aciReadPicture(bytes.data(), bytes.size(), form, fname.c_str(), h, frames);
    if (!s)
        return s;
    SizeX = h.width;
    SizeY = h.height;
    SizeZ = h.frames;
    OffsX = h.x;
    OffsY = h.y;
    flags |= BML_LOADED;
    return s;
}

XLoadStatus bmlObject::load_into(uint8_t* buffer, size_t bufferSize, const char* name) {
    if (name)
        set_name(name);
    if (!hasName)
        return XLoadStatus::success();
    const aciPictureForm form = (flags & BML_BMP_FORM) ? aciPictureForm::Bmp : aciPictureForm::Full;
    std::vector<uint8_t> bytes;
    XLoadStatus s = aciReadPictureFile(fname.c_str(), bytes);
    if (!s)
        return s;
    aciPictureHeader h{SizeX, SizeY, SizeZ, OffsX, OffsY};
    std::vector<uint8_t> pixels;
    s = aciReadPicture(bytes.data(), bytes.size(), form, fname.c_str(), h, pixels);
    if (!s)
        return s;
    // The size must match exactly; a larger buffer is refused too. Nothing has been written to the
    // buffer or the object's sizes at this point.
    if (!buffer || pixels.size() != bufferSize)
        return badFile("Bad picture file", fname.c_str());
    if (!pixels.empty())
        std::memcpy(buffer, pixels.data(), pixels.size());
    SizeX = h.width;
    SizeY = h.height;
    SizeZ = h.frames;
    OffsX = h.x;
    OffsY = h.y;
    return s;
}

// Swapping with an empty vector releases the storage, which clear() would keep as capacity.
void bmlObject::free_data() { std::vector<uint8_t>().swap(frames); }

// Checks the bytes held as well as the frame count, because the sizes can be set without pixels,
// as load_into does. With a frameSize of 40, frame 2 starts at byte 80 and needs 120 bytes.
const uint8_t* bmlObject::frame(int n) const {
    if (n < 0 || n >= SizeZ || frameSize() == 0 || frames.size() < frameSize() * static_cast<size_t>(n + 1))
        return nullptr;
    return frames.data() + frameSize() * static_cast<size_t>(n);
}

void bmlObject::draw(int n) const { draw_at(OffsX, OffsY, n); }

void bmlObject::draw_at(int x, int y, int n) const {
    if (const uint8_t* p = frame(n))
        xgrScreen.putspr(x, y, SizeX, SizeY, p, 0);
}

// Works on all frames at once and permanently. Both colours are cut to their low byte, so 256
// matches 0.
void bmlObject::recolour(int a, int b) {
    for (uint8_t& p : frames)
        if (p == static_cast<uint8_t>(a))
            p = static_cast<uint8_t>(b);
}

// ---- ibsObject ----

bool aciSpansFit(const uint8_t* data, size_t size, int width, int height) {
    // Walks the span list as a drawing routine would and accepts it when a zero length is reached
    // with every span inside the picture. Running out of bytes before that zero is a failure;
    // bytes after it are not examined.
    XReader in(data, size);
    for (;;) {
        const int32_t len = in.s32();
        if (in.failed() || len < 0)
            return false;
        if (len == 0)
            return true;
        const int32_t dx = in.s32(), dy = in.s32();
        // In a picture 10 wide, dx 6 with length 4 ends at 10 and fits, while dx 7 ends at 11 and
        // is refused. The sum is 64-bit so that large values cannot wrap past the test.
        if (in.failed() || dx < 0 || dy < 0 || dy >= height || int64_t(dx) + len > width || !in.skip(size_t(len)))
            return false;
    }
}

void ibsObject::set_name(const char* name) {
    fname = name ? name : "";
    hasName = name != nullptr;
}

XLoadStatus ibsObject::read(const uint8_t* bytes, size_t size, const char* subject) {
    XReader in(bytes, size);
    // The declarators are evaluated left to right, so the reads follow the file's order;
    // reordering them would change the format.
    const int32_t x = in.s32(), y = in.s32();
    const int32_t r0 = in.s32(), r1 = in.s32();
    const int32_t w = in.s32(), h = in.s32();
    const int32_t n = in.s32();
    if (in.failed() || w < 0 || h < 0 || !in.fits(n, 1))
        return badFile("Bad XBM file", subject);
    const uint8_t* spans = n > 0 ? in.span(static_cast<size_t>(n)) : nullptr;
    // Spans are checked before any member changes, so a refused picture leaves the members as they
    // were on entry.
    if (n > 0 && !aciSpansFit(spans, static_cast<size_t>(n), w, h))
        return badFile("Bad XBM file", subject);
    PosX = x;
    PosY = y;
    reserved[0] = r0;
    reserved[1] = r1;
    SizeX = w;
    SizeY = h;
    // Halves round down: at x 100 with width 5, SideX is 2 and CenterX is 102.
    SideX = w / 2;
    SideY = h / 2;
    CenterX = static_cast<int32_t>(int64_t(x) + SideX);
    CenterY = static_cast<int32_t>(int64_t(y) + SideY);
    dataSize = n;
    if (spans)
        data.assign(spans, spans + n);
    else
        data.clear();
    return XLoadStatus::success();
}

XLoadStatus ibsObject::load(const char* name) {
    if (name)
        set_name(name);
    if (!hasName)
        return XLoadStatus::failure("Bad XBM name", nullptr, 1, -1);
    // Callers give the name without its extension; fname keeps it that way, so a reload does not
    // add it twice.
    const std::string file = fname + ".xbm";
    std::vector<uint8_t> bytes;
    XLoadStatus s = aciReadPictureFile(file.c_str(), bytes);
    if (!s)
        return s;
    // Freed after the file has been read: a missing file keeps the old picture, while a malformed
    // one leaves the object without spans.
    free_data();
    return read(bytes.data(), bytes.size(), file.c_str());
}

void ibsObject::free_data() {
    std::vector<uint8_t>().swap(data);
    // Kept equal to the length of `data`.
    dataSize = 0;
}

// Also forgets the name, so a following load needs one.
void ibsObject::free() {
    free_data();
    fname.clear();
    hasName = false;
}

void ibsObject::redraw() const { aciPutSpans(PosX, PosY, data.data(), data.size()); }

// ---- terrain pieces ----

const uint8_t* aciTerrainPiece::plane(int n) const {
    // Planes lie one after another, width x height bytes each; a 4 x 3 piece has plane 1 at byte
    // 12.
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (n < 0 || n >= planes || data.size() < bytes * static_cast<size_t>(n + 1))
        return nullptr;
    return data.data() + bytes * static_cast<size_t>(n);
}

XLoadStatus aciReadTerrainPiece(const uint8_t* data, size_t size, const char* name, aciTerrainPiece& piece) {
    XReader in(data, size);
    // Filled locally and moved out at the end, so a failure leaves the caller's piece unchanged.
    aciTerrainPiece p;
    p.width = in.s16();
    p.height = in.s16();
    p.planes = in.s16();
    p.x = in.s16();
    p.y = in.s16();
    if (in.failed() || p.width < 0 || p.height < 0 || p.planes < 0)
        return badFile("Bad terrain piece", name);
    const int64_t count = int64_t(p.width) * p.height * p.planes;
    if (!in.fits(count, 1))
        return badFile("Bad terrain piece", name);
    if (count > 0) {
        const uint8_t* bytes = in.span(static_cast<size_t>(count));
        p.data.assign(bytes, bytes + count);
    }
    piece = std::move(p);
    return XLoadStatus::success();
}

// An unreadable file reports "CREATE/OPEN FAILURE", bad contents "Bad terrain piece".
XLoadStatus aciLoadTerrainPiece(const char* name, aciTerrainPiece& piece) {
    std::vector<uint8_t> bytes;
    XLoadStatus s = aciReadPictureFile(name, bytes);
    if (!s)
        return s;
    return aciReadTerrainPiece(bytes.data(), bytes.size(), name, piece);
}

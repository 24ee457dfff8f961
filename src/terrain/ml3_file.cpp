// The "ML3" reader shared by the world's pieces and the menu objects: the header, the frames and their bounds.
#include "terrain/ml3_file.h"

#include <cstring>

#include "terrain/rle.h"

// Parses an animated piece into an Ml3Image: ml3Read checks the magic and the fixed header, sizes
// the frame list and passes each frame to readFrame, which checks the frame's bounds before
// readPicture takes its pictures. Heights and planes end up run-length packed however they were
// stored, and one scratch buffer serves all the trial unpackings. Every refusal gives the same
// message, and one that comes after the frame list is made empties the image again.
const char* const ml3BadFormat = "ML-VOT invalid format";

namespace {

// Reads one picture of `size` bytes, raw (packedSize 0) or packed, and keeps it packed.
bool readPicture(XReader& in, int32_t packedSize, int32_t size, std::vector<uint8_t>& out,
                 std::vector<uint8_t>& scratch) {
    // A negative size would turn into a huge length in the cast to size_t below.
    if (packedSize < 0) return false;
    if (packedSize == 0) {
        const uint8_t* raw = in.span(static_cast<size_t>(size));
        if (!raw) return false;
        unsigned char* packed = nullptr;
        const int n = rleEncode(raw, size, &packed);
        out.assign(packed, packed + n);
        // The encoder hands over an array that is freed here, once its n bytes are copied.
        delete[] packed;
        return true;
    }
    const uint8_t* packed = in.span(static_cast<size_t>(packedSize));
    if (!packed) return false;
    scratch.resize(static_cast<size_t>(size));
    // A trial run: the unpacked cells are dropped, but a picture that does not unpack into its
    // frame is refused now instead of when it is used.
    if (rleDecode(scratch.data(), size, packed, packedSize) != RLE_OK) return false;
    out.assign(packed, packed + packedSize);
    return true;
}

bool inBounds(const Ml3Frame& f) {
    // The limits hold together, not just singly: a frame 2048 wide may be at most 2048 high, since
    // 2048 x 2048 is already the 4194304 cells allowed.
    return f.width > 0 && f.height > 0 && f.width <= ML3_MAX_FRAME_WIDTH && f.height <= ML3_MAX_FRAME_HEIGHT &&
           int64_t(f.width) * f.height <= ML3_MAX_BOX_CELLS && f.steps <= ML3_MAX_STEPS &&
           f.x >= -ML3_MAX_POSITION && f.x <= ML3_MAX_POSITION && f.y >= -ML3_MAX_POSITION &&
           f.y <= ML3_MAX_POSITION;
}

bool readFrame(XReader& in, int32_t planeAbove, bool absolute, Ml3Frame& f, std::vector<uint8_t>& scratch) {
    f.x = in.s32();
    f.y = in.s32();
    f.width = in.s32();
    f.height = in.s32();
    f.steps = in.s32();
    f.terrain = in.s32();
    f.packedHeightSize = in.s32();
    f.packedPlaneSize = in.s32();
    // Eight int32 fields and these 8 bytes make up the 40 bytes of a frame header.
    in.skip(8);
    if (in.failed() || !inBounds(f)) return false;
    // Only multiplied after inBounds, so the product is positive and fits an int32.
    f.size = f.width * f.height;
    // One bit per cell with a word to spare at exact multiples: 31 cells take 1 word, 32 take 2.
    f.signWords = f.size / 32 + 1;
    if (!readPicture(in, f.packedHeightSize, f.size, f.heights, scratch)) return false;
    if (f.terrain > planeAbove && !readPicture(in, f.packedPlaneSize, f.size, f.plane, scratch)) return false;
    if (!absolute) {
        // Checked before the resize, so the allocation cannot exceed what the input still holds.
        if (!in.fits(f.signWords, 4)) return false;
        f.signBits.resize(static_cast<size_t>(f.signWords));
        for (uint32_t& w : f.signBits) w = in.u32();
    }
    return !in.failed();
}

}  // namespace

XLoadStatus ml3Read(XReader& in, int32_t planeAbove, Ml3Image& out) {
    out = Ml3Image();
    const uint8_t* magic = in.span(3);
    if (!magic || std::memcmp(magic, "ML3", 3) != 0) return XLoadStatus::failure(ml3BadFormat);
    in.fixedString(out.name, sizeof out.name, 16);
    const int32_t count = in.s32();
    out.words[0] = in.s32();
    out.words[1] = in.s32();
    in.skip(1);
    out.absolute = in.u8();
    in.skip(2);
    for (int32_t& p : out.phases) p = in.s32();
    in.skip(4);
    // The fields add up to 3 + 16 + 12 + 1 + 1 + 2 + 12 + 4 = 51 bytes. The count must also leave
    // room for that many 40-byte frame headers before the list is allocated.
    if (in.failed() || in.tell() != ML3_HEADER_SIZE || count < 0 || count > ML3_MAX_FRAMES ||
        !in.fits(count, ML3_FRAME_HEADER_SIZE))
        return XLoadStatus::failure(ml3BadFormat);

    out.frames.resize(static_cast<size_t>(count));
    std::vector<uint8_t> scratch;
    for (Ml3Frame& f : out.frames) {
        if (!readFrame(in, planeAbove, out.absolute != 0, f, scratch)) {
            out = Ml3Image();
            return XLoadStatus::failure(ml3BadFormat);
        }
        if (f.width > out.maxWidth) out.maxWidth = f.width;
        if (f.height > out.maxHeight) out.maxHeight = f.height;
        if (f.size > out.maxSize) out.maxSize = f.size;
    }
    // Frames that pass singly can fail together: 2048 x 1 and 1 x 32768 give a box of 67108864
    // cells.
    if (int64_t(out.maxWidth) * out.maxHeight > ML3_MAX_BOX_CELLS) {
        out = Ml3Image();
        return XLoadStatus::failure(ml3BadFormat);
    }
    return XLoadStatus::success();
}

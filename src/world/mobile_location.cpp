// MobileLocation: reading a piece from its .vot image, copies, and the step that plays frames into the map.
#include "world/mobile_location.h"

#include <cstring>
#include <vector>

#include "core/game_random.h"
#include "core/view_state.h"
#include "lib/zurur/xerrh.h"
#include "lib/zurur/xstream.h"
#include "terrain/ml3_file.h"
#include "terrain/rle.h"
#include "terrain/terrain_edit.h"
#include "terrain/vmap.h"

namespace {

const char* const badVot = "ML-VOT invalid format";

// The two shared buffers into which a frame is unpacked while it is stamped.
std::vector<uint8_t> stampHeights, stampAttrs;

uint8_t* rowOf(int y) {
    // Any y is accepted and wrapped by the mask. The result is null while the map has no row table
    // or the row is not loaded, so callers test it before writing.
    if (!vMap || vMap->rowData.empty()) return nullptr;
    return vMap->rowData[static_cast<size_t>(y & MapRowMask)];
}

// Rows y..y+count-1 (wrapped) are all loaded.
bool rowsLoaded(int y, int count) {
    if (!vMap || vMap->rowData.empty()) return false;
    // More rows than the map has would only wrap round to rows already tested.
    if (count > MapRows) count = MapRows;
    for (int i = 0; i < count; ++i)
        if (!rowOf(y + i)) return false;
    return true;
}

// Gives the signed shortest distance round the 2048 columns, from -1024 to 1023: a difference of
// 2000 becomes 3024 & 2047 = 976, less 1024, which is -48.
int wrapX(int d) { return ((d + 1024) & 2047) - 1024; }
int wrapY(int d) {
    // The mask h - 1 works only for a power of two. A map without rows counts as one row, so the
    // distance is 0.
    const int h = MapRows > 0 ? MapRows : 1;
    return ((d + h / 2) & (h - 1)) - h / 2;
}

// A new[] copy of packed bytes (one byte at least, so that even an empty picture has its buffer).
uint8_t* ownedCopy(const std::vector<uint8_t>& bytes, int32_t& length) {
    length = static_cast<int32_t>(bytes.size());
    auto* out = new uint8_t[bytes.empty() ? 1 : bytes.size()];
    if (!bytes.empty()) std::memcpy(out, bytes.data(), bytes.size());
    return out;
}

// The pointers are cleared after the deletes, so freeing the same frame twice does no harm.
void freeFrame(MobileFrame& f) {
    delete[] f.heights;
    delete[] f.attrs;
    delete[] f.signBits;
    f.heights = f.attrs = nullptr;
    f.signBits = nullptr;
}

// Grows over all pieces read, so that one pair of buffers serves them all.
int32_t largestFrameSize = 0;

// Writes the attribute byte of a stamped cell by the frame's terrain type.
inline void stampAttr(uint8_t& attr, int type, uint8_t cellAttr) {
    // A negative type leaves the byte alone. Types 0 to 7 replace just the terrain bits, so type 2
    // puts in 2 << 3 = 16. Above 7 the terrain bits are cleared and the cell's own byte is added
    // to the rest.
    if (type < 0) return;
    if (type <= 7) attr = static_cast<uint8_t>((attr & ~ATTR_TERRAIN_MASK) | (type << 3));
    else attr = static_cast<uint8_t>((attr & ~ATTR_TERRAIN_MASK) + cellAttr);
}

}  // namespace

void ml_reserve_stamp_buffers(int32_t size) {
    if (size < 0) return;
    // The buffers only grow here. What they held does not matter, since heights are unpacked anew
    // before each stamp.
    if (stampHeights.size() < static_cast<size_t>(size)) stampHeights.resize(static_cast<size_t>(size));
    if (stampAttrs.size() < static_cast<size_t>(size)) stampAttrs.resize(static_cast<size_t>(size));
}

void ml_free_stamp_buffers() {
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    std::vector<uint8_t>().swap(stampHeights);
    std::vector<uint8_t>().swap(stampAttrs);
    largestFrameSize = 0;
}

void check_vot_header(XStream& stream) {
    char tag[3] = {};
    if (stream.read(tag, 3) != 3 || std::memcmp(tag, "ML3", 3) != 0) xtErrorLog.abort(badVot, 1, -1);
}

XLoadStatus MobileLocation::read(XReader& in) {
    // Whatever the piece held is freed first, so one object can be read again. The members are
    // filled only after the image has passed its checks.
    release();
    Ml3Image image;
    // Frames with a terrain type above 7 carry per-cell attributes.
    if (!ml3Read(in, 7, image)) return XLoadStatus::failure(badVot);
    // A frame higher than the current map would stamp over itself.
    const int32_t maxRows = MapRows > 0 ? MapRows : ML_MAX_FRAME_EDGE;
    for (const Ml3Frame& f : image.frames)
        if (f.height > maxRows) return XLoadStatus::failure(badVot);

    std::strncpy(name, image.name, sizeof name - 1);
    // strncpy writes no terminator when the source fills the space, so the last byte is set by
    // hand.
    name[sizeof name - 1] = 0;
    dryTerrainType = image.words[0];
    keptWord = image.words[1];
    absolute = image.absolute;
    phases[0] = 0;
    for (int k = 1; k <= 3; ++k) phases[k] = image.phases[k - 1];
    const int32_t count = static_cast<int32_t>(image.frames.size());
    frameCount = count;
    // At least one element is allocated, so frames is not null even for a piece without frames.
    frames = new MobileFrame[static_cast<size_t>(count ? count : 1)];
    for (int i = 0; i < count; ++i) {
        const Ml3Frame& in3 = image.frames[static_cast<size_t>(i)];
        MobileFrame& f = frames[i];
        // Positions are kept within the map's wrap (every map's row count divides 32768), so the sums below
        // never overflow; stamping wraps them the same way.
        f.x = in3.x & MAP_WIDTH_MASK;
        f.y = in3.y & (ML_MAX_FRAME_EDGE - 1);
        f.width = in3.width;
        f.height = in3.height;
        f.size = in3.size;
        f.signWords = in3.signWords;
        f.steps = in3.steps;
        f.terrainType = in3.terrain;
        f.packedHeightSize = in3.packedHeightSize;
        f.packedAttrSize = in3.packedPlaneSize;
        f.heights = ownedCopy(in3.heights, f.heightsLength);
        // A null attrs tells apply_frame that the frame has no per-cell attributes; signBits works
        // the same way, and without it the changes all raise.
        if (!in3.plane.empty()) f.attrs = ownedCopy(in3.plane, f.attrsLength);
        if (!in3.signBits.empty()) {
            f.signBits = new uint32_t[in3.signBits.size()];
            std::memcpy(f.signBits, in3.signBits.data(), in3.signBits.size() * sizeof(uint32_t));
        }
        // A single frame of more than one step is enough for the piece to need an accumulator.
        if (f.steps > 1) hasAccumulator = 1;
        if (f.size + 2 > largestFrameSize) largestFrameSize = f.size + 2;
    }
    maxWidth = image.maxWidth;
    maxHeight = image.maxHeight;
    maxSize = image.maxSize;

    // Summed in 64 bits so that the range test sees the true total before it is narrowed to
    // totalSteps.
    int64_t steps = 0;
    for (int i = 0; i < count; ++i) steps += frames[i].steps;
    if (steps < -ML_MAX_TOTAL_STEPS || steps > ML_MAX_TOTAL_STEPS) {
        release();
        return XLoadStatus::failure(badVot);
    }
    totalSteps = static_cast<int32_t>(steps);
    for (int i = 0; i < count; ++i) {
        const MobileFrame& f = frames[i];
        // The first frame seeds the box and the others widen it by wrapped distances, so a piece
        // may lie across the map's seam. With x0 = 10 and a frame at 2040 the distance is 18, and
        // x0 becomes 2040.
        if (i == 0) {
            x0 = f.x;
            y0 = f.y;
            x1 = f.x + f.width - 1;
            y1 = f.y + f.height - 1;
            continue;
        }
        if (wrapX(x0 - f.x) > 0) x0 = f.x;
        if (wrapY(y0 - f.y) > 0) y0 = f.y;
        if (wrapX(f.x + f.width - 1 - x1) > 0) x1 = f.x + f.width - 1;
        if (wrapY(f.y + f.height - 1 - y1) > 0) y1 = f.y + f.height - 1;
    }
    // One buffer of the largest frame's size is enough, because the frames take turns and a
    // gradual frame refills it in its first step.
    if (hasAccumulator) accumulator = new int32_t[static_cast<size_t>(maxSize)]();
    progress = new int32_t[static_cast<size_t>(count ? count : 1)]();
    currentFrame = 0;
    // -1 stands for no step made, since step() looks at stepCounter + 1. The piece starts dormant,
    // and its first ordinary step with the rows loaded only wakes it.
    stepCounter = -1;
    target = -1;
    dormant = 1;
    ml_reserve_stamp_buffers(largestFrameSize);
    return XLoadStatus::success();
}

XLoadStatus MobileLocation::load(const char* fileName, int fullPath) {
    std::string path;
    if (fullPath) {
        path = fileName;
    } else {
        char* p = worldPath((std::string("data.vot/") + fileName).c_str());
        path = p ? p : "";
        // The buffer from worldPath belongs to the caller and is released once the string holds
        // its text.
        delete[] p;
    }
    std::vector<uint8_t> bytes;
    if (!xtReadWholeFile(path.c_str(), bytes))
        return XLoadStatus::failure("CREATE/OPEN FAILURE", ("File name:" + path).c_str(), 1, 0);
    XReader in(bytes);
    // The frames keep their own copies of the data, so the file bytes may end with this function.
    return read(in);
}

MobileLocation* MobileLocation::copy(int ox, int oy, const char* newName) const {
    MobileLocation* m = new MobileLocation;
    m->frameCount = frameCount;
    // The frames are shared, not duplicated: this piece must outlive its copies, and stamp_at on
    // either one moves the first frame of both.
    m->frames = frames;
    m->copyFlag = 1;
    m->maxWidth = maxWidth;
    m->maxHeight = maxHeight;
    m->x0 = x0;
    m->y0 = y0;
    m->x1 = x1;
    m->y1 = y1;
    m->offsetX = ox;
    m->offsetY = oy;
    m->hasAccumulator = hasAccumulator;
    m->maxSize = maxSize;
    // Copies advance independently, so each needs its own accumulator and progress. The offset
    // alone shifts where the shared frames land.
    if (hasAccumulator) m->accumulator = new int32_t[static_cast<size_t>(maxSize)]();
    m->progress = new int32_t[static_cast<size_t>(frameCount ? frameCount : 1)]();
    m->absolute = absolute;
    m->dryTerrainType = dryTerrainType;
    m->keptWord = keptWord;
    std::memcpy(m->phases, phases, sizeof phases);
    // The new object's name is all zeros, so leaving out the last byte keeps it terminated.
    std::strncpy(m->name, newName ? newName : "", sizeof m->name - 1);
    m->totalSteps = totalSteps;
    m->currentFrame = 0;
    m->stepCounter = -1;
    m->target = -1;
    return m;
}

void MobileLocation::release() {
    // Runs before frameCount is cleared, as the loop needs it. A copy drops just its pointer to
    // the frames. The pointers end up null, so the destructor can call this again.
    if (!copyFlag && frames)
        for (int i = 0; i < frameCount; ++i) freeFrame(frames[i]);
    if (!copyFlag) delete[] frames;
    frames = nullptr;
    delete[] accumulator;
    accumulator = nullptr;
    delete[] progress;
    progress = nullptr;
    frameCount = 0;
    maxWidth = maxHeight = maxSize = 0;
    hasAccumulator = 0;
}

int MobileLocation::apply_frame(int index, int redraw) {
    MobileFrame& f = frames[index];
    // Progress is 0 before a frame begins and then counts its steps. The call after the last step
    // sets it back to 0 and returns 1 without stamping: a gradual frame of 3 steps stamps in three
    // calls and finishes in the fourth.
    int32_t& p = progress[index];
    const int bx = f.x + offsetX, by = f.y + offsetY;
    bool stamp = false;  // whether the map is written this call
    bool finished = false;
    bool lastFraction = false;
    bool whole = false;

    // An absolute frame is written whole in its first call, whatever its step count, and finished
    // by the second.
    if (absolute) {
        if (p == 0) {
            p = 1;
            stamp = stampMode != ML_STAMP_SILENT;
            whole = true;
        } else {
            p = 0;
            finished = true;
        }
    } else {
        const int s = f.steps;
        // Frames of one step, and frames begun during a jump, put in their full change at once and
        // skip the accumulator.
        if (p == 0 && (s < 2 || stampMode != ML_STAMP_NORMAL)) {
            // A frame without steps finishes at once and leaves the map untouched.
            if (s <= 0) {
                finished = true;
            } else {
                p = (s < 2) ? 1 : s;  // the next call finishes the frame
                stamp = stampMode != ML_STAMP_SILENT;
                whole = true;
            }
        } else if (p == 0) {
            if (!accumulator) return 1;
            // Starts each cell at its map height in 16.16 form plus one half, so that the later >>
            // 16 rounds to nearest. A change of 10 over 4 steps from 100 runs 100.5, 103, 105.5,
            // 108, 110.5 and gives heights 103, 105, 108 and 110.
            for (int r = 0; r < f.height; ++r) {
                const uint8_t* row = rowOf(by + r);
                for (int c = 0; c < f.width; ++c)
                    accumulator[r * f.width + c] =
                        row ? (int32_t(row[(bx + c) & MAP_WIDTH_MASK]) << 16) + 0x8000 : 0x8000;
            }
            p = 1;
            stamp = true;
            lastFraction = (p == s);
        } else {
            ++p;
            if (p <= s) {
                // A silent pass still counts the step but writes nothing.
                stamp = stampMode != ML_STAMP_SILENT;
                lastFraction = (p == s);
            } else {
                p = 0;
                finished = true;
            }
        }
    }
    if (!stamp) return finished ? 1 : 0;

    if (stampHeights.size() < static_cast<size_t>(f.size)) ml_reserve_stamp_buffers(f.size);  // after a free_all
    if (rleDecode(stampHeights.data(), f.size, f.heights, f.heightsLength) != RLE_OK) return 1;
    if (f.attrs) rleDecode(stampAttrs.data(), f.size, f.attrs, f.attrsLength);
    const bool gradual = !absolute && !whole;
    // The terrain type changes only when the full height change is in, so a gradual frame keeps
    // the old ground until its last step.
    const bool attrsNow = absolute || whole || lastFraction;
    const int s = f.steps;
    // A gradual step adds (change << 16) / s to a cell's accumulator: the quotients of the 255 sizes of a change
    // for this frame's step count, made once for the count (the quotient of -v is minus that of v).
    static int32_t fractionOf[256];
    static int fractionSteps = 0;
    // The table is shared by all pieces and remade when the step count differs. A gradual stamp
    // has at least 2 steps, so the division is never by zero.
    if (gradual && s != fractionSteps) {
        for (int v = 0; v < 256; ++v) fractionOf[v] = (v << 16) / s;
        fractionSteps = s;
    }
    int cell = 0;
    for (int r = 0; r < f.height; ++r) {
        uint8_t* row = rowOf(by + r);
        for (int c = 0; c < f.width; ++c, ++cell) {
            const uint8_t v = stampHeights[static_cast<size_t>(cell)];
            // Zero marks a cell the frame does not touch, for absolute pieces too. The cell index
            // still advances in the loop header, in step with the sign bits and attributes.
            if (!v || !row) continue;
            const int mx = (bx + c) & MAP_WIDTH_MASK;
            uint8_t& h = row[mx];
            // A row holds its heights first and its attributes MAP_WIDTH bytes later.
            uint8_t& a = row[MAP_WIDTH + mx];
            // On a double-level cell the even column is left alone by signed changes, height and
            // attribute alike; absolute frames overwrite it.
            const bool lowerOfTwo = !absolute && (a & ATTR_DOUBLE_LEVEL) && !(mx & 1);
            if (absolute) {
                h = v;
            } else {
                // Cell 70 has its sign in word 2, bit 6.
                const bool negative = f.signBits && (f.signBits[cell >> 5] >> (cell & 31) & 1);
                const int change = negative ? -int(v) : int(v);
                if (gradual) {
                    int32_t& acc = accumulator[cell];
                    const int32_t next = acc + (negative ? -fractionOf[v] : fractionOf[v]);
                    // Only the difference between the whole parts is added, so changes that others
                    // made to the map since the last step are kept.
                    const int nh = int(h) + (next >> 16) - (acc >> 16);
                    // At the floor the accumulator is cleared as well, so the part of the change
                    // below 0 is not carried into the next step.
                    if (nh <= 0) {
                        if (!lowerOfTwo) h = 0;
                        acc = 0;
                    } else {
                        if (!lowerOfTwo) h = static_cast<uint8_t>(nh);
                        acc = next;
                    }
                } else if (!lowerOfTwo) {
                    const int nh = int(h) + change;
                    h = static_cast<uint8_t>(nh < 0 ? 0 : nh);
                }
                if (lowerOfTwo) continue;
            }
            if (attrsNow) stampAttr(a, f.terrainType, f.attrs ? stampAttrs[static_cast<size_t>(cell)] : 0);
        }
    }
    if (redraw) {
        terrainShadowSpan(bx, by, bx + f.width - 1, by + f.height - 1, dryTerrainType << 3);
        terrainRegenerate(bx, by, bx + f.width, by + f.height, 0);
    }
    return finished ? 1 : 0;
}

int MobileLocation::step(int redraw, int /*unused*/, int fast) {
    if (!frameCount || !frames) return 0;
    if (!fast) {
        const MobileFrame& f = frames[currentFrame];
        // When rows of the current frame are missing, the piece goes back to its start once and
        // sleeps; later calls return early until they are loaded.
        if (!rowsLoaded(f.y + offsetY, f.height)) {
            if (!dormant) {
                progress[currentFrame] = 0;
                currentFrame = 0;
                stepCounter = -1;
                target = 0;
                dormant = 1;
            }
            return 0;
        }
        // Waking takes this call without a stamp. With target 0 and stepCounter -1 the piece then
        // rests until set_target gives it another stop.
        if (dormant) {
            progress[currentFrame] = 0;
            currentFrame = 0;
            stepCounter = -1;
            target = 0;
            dormant = 0;
            go_to(0, 1);
            target = 0;
            return 0;
        }
    }
    int next = stepCounter + 1;
    // The end of the cycle counts as step 0, so a target of 0 stops the piece there. With target 4
    // a fresh piece makes steps 0 to 3 and rests; -1 is never reached, so it runs on.
    if (next == totalSteps) next = 0;
    if (next == target) return 0;
    ++stepCounter;
    if (apply_frame(currentFrame, fast ? 0 : redraw)) {
        if (++currentFrame >= frameCount) {
            currentFrame = 0;
            // The counter is 0, not -1, because the call below already makes the first step of the
            // new cycle.
            stepCounter = 0;
            progress[0] = 0;
        }
        // The call that finishes a frame stamps nothing, so the next frame's first step is made in
        // the same game step. Frames of 3 and 2 steps thus take 5 steps, not 7.
        if (redraw && !fast) {
            const MobileFrame& f = frames[currentFrame];
            if (rowsLoaded(f.y + offsetY, f.height)) apply_frame(currentFrame, redraw);
        }
    }
    return 1;
}

void MobileLocation::go_to(int index, int silent) {
    if (index < 0 || index >= frameCount || !frames) return;
    if (currentFrame == index && progress[index] == 0) return;
    const int32_t savedTarget = target;
    // Without this, step() would stop at the piece's own target on the way to the frame.
    target = -1;
    stampMode = silent ? ML_STAMP_SILENT : ML_STAMP_JUMP;
    // Every frame ends within two calls while jumping; the bound only guards damaged state.
    for (int guard = 4 * frameCount + 8; guard > 0; --guard) {
        step(0, 0, 1);
        if (currentFrame == index && progress[index] == 0) break;
    }
    // The mode must return to normal, or later gradual frames would be stamped whole or not at
    // all.
    stampMode = ML_STAMP_NORMAL;
    target = savedTarget;
    // The fast steps skip the redraw, so the whole bounding box is redrawn once at the end. A
    // silent move has changed nothing to redraw.
    if (!silent) {
        terrainShadowSpan(x0 + offsetX, y0 + offsetY, x1 + offsetX, y1 + offsetY, dryTerrainType << 3);
        terrainRegenerate(x0 + offsetX, y0 + offsetY, x1 + offsetX, y1 + offsetY, 0);
    }
}

void MobileLocation::check() {
    if (!frameCount || !frames) return;
    const MobileFrame& f = frames[currentFrame];
    const bool loaded = rowsLoaded(f.y + offsetY, f.height);
    // The same waking and sleeping as in step(), but without advancing the piece, so a change in
    // the loaded rows is noticed even when no step is made.
    if (loaded && dormant) {
        progress[currentFrame] = 0;
        currentFrame = 0;
        stepCounter = -1;
        dormant = 0;
        go_to(0, 1);
        target = 0;
    } else if (!loaded && !dormant) {
        progress[currentFrame] = 0;
        currentFrame = 0;
        stepCounter = -1;
        dormant = 1;
        target = 0;
    }
}

int MobileLocation::rows_loaded() const { return rowsLoaded(y0 + offsetY, maxHeight) ? 1 : 0; }

int MobileLocation::in_view(int px, int py, int r) const {
    int dx = wrapX(px - ViewState::cameraX);
    int dy = wrapY(py - ViewState::cameraY);
    if (dx < 0) dx = -dx;
    if (dy < 0) dy = -dy;
    // Distances are taken round the map's seams, and r widens the view by the circle's size. The
    // circle's top and bottom rows must be loaded too, as well as the piece's own.
    if (dx - r >= ViewState::halfZoomX || dy - r >= ViewState::halfZoomY) return 0;
    if (!rowOf(py - r) || !rowOf(py + r)) return 0;
    return rows_loaded();
}

void MobileLocation::stamp_at(int px, int py) {
    if (!frameCount || !frames) return;
    MobileFrame& f = frames[0];
    // Moves the frame itself, so its earlier position is lost and copies sharing it see the new
    // one. Progress and accumulator are not used: the full change goes in at once.
    f.x = (px - f.width / 2) & MAP_WIDTH_MASK;
    f.y = (py - f.height / 2) & MapRowMask;
    if (!rowsLoaded(f.y, f.height)) return;
    if (stampHeights.size() < static_cast<size_t>(f.size)) ml_reserve_stamp_buffers(f.size);
    if (rleDecode(stampHeights.data(), f.size, f.heights, f.heightsLength) != RLE_OK) return;
    // Chance in percent that a cell changes, by the terrain type under it: 100 takes every cell, 0
    // none, and 5 about one in twenty.
    static const int chance[8] = {100, 100, 5, 5, 0, 0, 10, 10};
    int cell = 0;
    for (int r = 0; r < f.height; ++r) {
        uint8_t* row = rowOf(f.y + r);
        for (int c = 0; c < f.width; ++c, ++cell) {
            const uint8_t v = stampHeights[static_cast<size_t>(cell)];
            if (!v) continue;
            int change = v;
            if (f.signBits && (f.signBits[cell >> 5] >> (cell & 31) & 1)) change = -change;
            const int mx = (f.x + c) & MAP_WIDTH_MASK;
            // Drawn before the terrain is looked at, so the count of random numbers used depends
            // on the frame alone and not on the ground.
            const int draw = static_cast<int>(gameRandom(100));
            const uint8_t a = row[MAP_WIDTH + mx];
            if (draw >= chance[(a >> 3) & 7]) continue;
            if ((a & ATTR_DOUBLE_LEVEL) && !(mx & 1)) continue;
            const int nh = int(row[mx]) + change;
            row[mx] = static_cast<uint8_t>(nh < 0 ? 0 : nh);
        }
    }
    terrainShadowSpan(f.x, f.y, f.x + f.width - 1, f.y + f.height - 1, 1 << 3);
    terrainRegenerate(f.x, f.y, f.x + f.width, f.y + f.height, 0);
}

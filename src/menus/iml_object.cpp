// The animated menu-map objects: reading ML3 files, playing absolute and gradual frames, the 32 slots and
// their events.
#include "menus/iml_object.h"

#include <cstring>
#include <string>
#include <utility>

#include "lib/zurur/xerrh.h"
#include "menus/imap.h"
#include "menus/iscreen_interface_calls.h"
#include "terrain/ml3_file.h"
#include "terrain/rle.h"

namespace {

// Plays relief animations into the menu map. IMLObject::read turns an ML3 image into frames whose
// pictures stay rle-packed, and iml_object_load gives the object to a slot, which owns it.
// iml_objects_quant steps the running slots: step plays the current frame through playAbsolute or
// playDelta, and a 1 from those moves the object to its next frame. A per-frame counter holds how
// far that frame has come, 0 meaning not begun. All slots share two work buffers, so an unpacked
// picture lasts until the next unpack into the same buffer.
const char* const badMl3 = "ML-VOT invalid format";

struct Slot {
    IMLObject* object = nullptr;
    int32_t channel = 0;
    int32_t running = 0;
    int32_t link = -1;
    int32_t lock = 0;
    int32_t savedRunning = 0;
};

Slot slots[IML_SLOTS];

// The two work buffers: the unpacked height picture and terrain plane of the frame being played.
std::vector<uint8_t> workHeights, workPlane;

bool validSlot(int slot) { return slot >= 0 && slot < IML_SLOTS; }

// Unpacks a frame's picture into a work buffer (grown when an object came after iml_objects_alloc).
uint8_t* unpack(const std::vector<uint8_t>& packed, int32_t size, std::vector<uint8_t>& work) {
    // Two spare bytes are kept behind the picture. A height byte of 0 means "leave this pixel
    // alone", so a height picture that fails to decode and is zeroed below changes nothing.
    if (work.size() < static_cast<size_t>(size) + 2) work.resize(static_cast<size_t>(size) + 2);
    if (rleDecode(work.data(), size, packed.data(), static_cast<int>(packed.size())) != RLE_OK)
        std::memset(work.data(), 0, static_cast<size_t>(size));
    return work.data();
}

bool mapReady() { return imapMap && !imapMap->heightLines.empty() && imapMap->H > 0; }

// Lines of the frame that lie on the map (a frame higher than the map plays its first H lines).
int linesOnMap(const IMLFrame& f) { return f.sy < imapMap->H ? f.sy : imapMap->H; }

int terrainOf(uint8_t attr) { return (attr & imapTerrainBits) >> 2; }

// Whether a pixel's terrain may be set by a frame: types 0 and 10 keep theirs.
bool terrainTakes(uint8_t attr) {
    const int t = terrainOf(attr);
    return t != 0 && t != 10;
}

// Plane bytes already hold the type shifted by 2 and are just masked, while a whole-frame type is
// shifted here: type 3 becomes 12. With no plane and a negative f.terrain the pixel keeps its
// terrain.
void setTerrain(const IMLFrame& f, const uint8_t* plane, int k, uint8_t& attr) {
    if (!terrainTakes(attr)) return;
    if (plane)
        attr = static_cast<uint8_t>((attr & ~imapTerrainBits) | (plane[k] & imapTerrainBits));
    else if (f.terrain >= 0)
        attr = static_cast<uint8_t>((attr & ~imapTerrainBits) | (f.terrain << 2));
}

// Whether the height of map pixel x may change in a gradual frame: single-level pixels and upper pixels.
bool deltaTakes(const uint8_t* row, int x) { return !(row[imapWidth + x] & imapDoubleLevel) || (x & 1); }

// One bit per pixel, lowest bit first in 32-bit words: k = 70 reads bit 6 of word 2. A set bit
// means the change is subtracted.
int signOf(const IMLFrame& f, int k) { return (f.signBits[static_cast<size_t>(k) >> 5] >> (k & 31)) & 1; }

int clampHeight(int h) { return h < 0 ? 0 : (h > 255 ? 255 : h); }

void redrawFrame(const IMLFrame& f) {
    const int lines = linesOnMap(f);
    const int y1 = lines >= imapMap->H ? f.y : f.y + lines;
    if (f.sx < imapWidth - 1)
        imap_redraw_lines(f.x & imapXMask, f.y, f.x + f.sx, y1);
    else
        imap_redraw_lines(0, f.y, imapWidth - 1, y1);  // the frame spans every column
    // Passed as position and size: x moves left by 48 and the width grows by 48, so the right edge
    // stays at f.x + f.sx.
    if (iscreen_interface_calls.mlFlushRect) iscreen_interface_calls.mlFlushRect(f.x - 48, f.y, f.sx + 48, f.sy);
}

bool planeOf(const IMLFrame& f) { return f.terrain > 15; }

// Absolute frame: the first call writes the picture, the second completes the frame. Returns 1 when complete.
int playAbsolute(IMLFrame& f, int32_t& counter, int redraw) {
    if (counter) {
        counter = 0;
        return 1;
    }
    // Set before the map test, so that without a map the frame still completes on the next call
    // and the loops in seek end.
    counter = 1;
    if (!mapReady()) return 0;
    const uint8_t* pic = unpack(f.heights, f.size, workHeights);
    const uint8_t* plane = planeOf(f) ? unpack(f.plane, f.size, workPlane) : nullptr;
    const int lines = linesOnMap(f);
    for (int j = 0; j < lines; ++j) {
        uint8_t* row = imapMap->heights(f.y + j);
        if (!row) continue;
        for (int i = 0; i < f.sx; ++i) {
            const int k = j * f.sx + i;
            if (!pic[k]) continue;
            // Columns wrap round the map's width. A row holds imapWidth height bytes, then the
            // attribute bytes of the same pixels, hence row[imapWidth + x].
            const int x = (f.x + i) & imapXMask;
            row[x] = pic[k];
            setTerrain(f, plane, k, row[imapWidth + x]);
        }
    }
    if (redraw) redrawFrame(f);
    return 0;
}

// The whole change of a gradual frame at once.
void applyDelta(IMLFrame& f, const uint8_t* pic, const uint8_t* plane) {
    const int lines = linesOnMap(f);
    for (int j = 0; j < lines; ++j) {
        uint8_t* row = imapMap->heights(f.y + j);
        if (!row) continue;
        for (int i = 0; i < f.sx; ++i) {
            const int k = j * f.sx + i;
            const int x = (f.x + i) & imapXMask;
            if (!pic[k] || !deltaTakes(row, x)) continue;
            row[x] = static_cast<uint8_t>(clampHeight(row[x] + (signOf(f, k) ? -pic[k] : pic[k])));
            setTerrain(f, plane, k, row[imapWidth + x]);
        }
    }
}

// The frame rectangle's heights into the accumulator, as h.5 in 16.16.
void capture(const IMLFrame& f, int32_t* acc) {
    const int lines = linesOnMap(f);
    for (int j = 0; j < lines; ++j) {
        const uint8_t* row = imapMap->heights(f.y + j);
        if (!row) continue;
        // The added half makes the later >> 16 round to nearest and absorbs the small remainder
        // that the division by f.steps cuts off.
        for (int i = 0; i < f.sx; ++i) acc[j * f.sx + i] = row[(f.x + i) & imapXMask] * 65536 + 32768;
    }
}

// One step of a gradual frame: every pixel's share of its change; the last step also sets the terrain.
void stepDelta(IMLFrame& f, int32_t* acc, const uint8_t* pic, const uint8_t* plane, int last) {
    const int lines = linesOnMap(f);
    for (int j = 0; j < lines; ++j) {
        uint8_t* row = imapMap->heights(f.y + j);
        if (!row) continue;
        for (int i = 0; i < f.sx; ++i) {
            const int k = j * f.sx + i;
            const int x = (f.x + i) & imapXMask;
            if (!pic[k] || !deltaTakes(row, x)) continue;
            int32_t& a = acc[k];
            // A change of 10 over 4 steps is 2.5 a step. From height 100 the accumulator goes
            // 100.5, 103.0, 105.5, 108.0, 110.5, so the pixel gains 3, 2, 3 and 2 and ends at 110.
            const int32_t change = pic[k] * 65536 / f.steps;
            const int32_t before = a >> 16;
            a += signOf(f, k) ? -change : change;
            // The row takes the difference of the accumulator's whole parts, not the accumulator
            // itself, so what another object wrote to the pixel between two steps is kept.
            int h = row[x] + ((a >> 16) - before);
            if (h <= 0) {
                h = 0;
                a = 0;
            }
            row[x] = static_cast<uint8_t>(h > 255 ? 255 : h);
            if (last) setTerrain(f, plane, k, row[imapWidth + x]);
        }
    }
}

// Gradual frame. Returns 1 when complete.
int playDelta(IMLObject& o, IMLFrame& f, int32_t& counter, int redraw, int fast) {
    if (f.steps <= 0) {
        counter = 0;
        return 1;
    }
    if (f.steps < 2 || fast) {
        if (counter) {
            counter = 0;
            return 1;
        }
        counter = 1;
        if (!mapReady()) return 0;
        const uint8_t* pic = unpack(f.heights, f.size, workHeights);
        const uint8_t* plane = planeOf(f) ? unpack(f.plane, f.size, workPlane) : nullptr;
        applyDelta(f, pic, plane);
        if (redraw) redrawFrame(f);
        return 0;
    }
    // The counter is 0 before the frame, then the number of the step to do next. With 3 steps,
    // three calls draw and leave 2, 3 and 4; the fourth finds 4 > 3, resets the counter and
    // reports completion.
    if (counter > f.steps) {
        counter = 0;
        return 1;
    }
    // Without a map the counter still advances, so the frame ends and seek's loops can finish.
    if (!mapReady() || o.accumulator.empty()) {
        ++counter;
        return 0;
    }
    // The starting heights are taken once, at the first step. The object's frames share the
    // accumulator, which works because one frame finishes before the next begins.
    if (counter == 0) {
        capture(f, o.accumulator.data());
        counter = 1;
    }
    const uint8_t* pic = unpack(f.heights, f.size, workHeights);
    const int last = counter == f.steps;
    const uint8_t* plane = last && planeOf(f) ? unpack(f.plane, f.size, workPlane) : nullptr;
    stepDelta(f, o.accumulator.data(), pic, plane, last);
    ++counter;
    if (redraw) redrawFrame(f);
    return 0;
}

int playFrame(IMLObject& o, int redraw) {
    IMLFrame& f = o.frames[static_cast<size_t>(o.currentFrame)];
    int32_t& counter = o.counters[static_cast<size_t>(o.currentFrame)];
    return o.absolute ? playAbsolute(f, counter, redraw) : playDelta(o, f, counter, redraw, o.fast);
}

void freeSlot(Slot& s) {
    delete s.object;
    s.object = nullptr;
}

}  // namespace

// Starts from a default object, so a second read keeps nothing of the first and a bad image leaves
// the defaults.
XLoadStatus IMLObject::read(XReader& in) {
    *this = IMLObject();
    Ml3Image image;
    // Frames with a terrain above 15 carry a terrain plane; an object without frames cannot play.
    if (!ml3Read(in, 15, image) || image.frames.empty()) return XLoadStatus::failure(badMl3);
    std::memcpy(name, image.name, sizeof name);
    stored[0] = image.words[0];
    stored[1] = image.words[1];
    for (int k = 2; k < 5; ++k) stored[k] = image.phases[k - 2];
    absolute = image.absolute;
    const int32_t count = static_cast<int32_t>(image.frames.size());
    frames.resize(image.frames.size());
    bool gradual = false;
    for (size_t i = 0; i < frames.size(); ++i) {
        Ml3Frame& from = image.frames[i];
        IMLFrame& f = frames[i];
        f.x = from.x;
        f.y = from.y;
        f.sx = from.width;
        f.sy = from.height;
        f.size = from.size;
        f.signWords = from.signWords;
        f.heightPackedSize = from.packedHeightSize;
        f.planePackedSize = from.packedPlaneSize;
        f.heights = std::move(from.heights);
        f.plane = std::move(from.plane);
        f.signBits = std::move(from.signBits);
        f.steps = from.steps;
        f.terrain = from.terrain;
        if (f.steps >= 2) gradual = true;
    }
    maxSx = image.maxWidth;
    maxSy = image.maxHeight;
    frameCount = count;
    for (size_t i = 0; i < frames.size(); ++i) {
        const IMLFrame& f = frames[i];
        // The first frame seeds the box, since starting from the default 0 could stretch it to the
        // map's origin. Edges are inclusive: x = 10 with width 4 gives x1 = 13.
        if (i == 0 || f.x < x0) x0 = f.x;
        if (i == 0 || f.y < y0) y0 = f.y;
        if (i == 0 || f.x + f.sx - 1 > x1) x1 = f.x + f.sx - 1;
        if (i == 0 || f.y + f.sy - 1 > y1) y1 = f.y + f.sy - 1;
    }
    // Widest times highest has room for any frame's sx * sy, even when different frames set the
    // two maxima.
    if (gradual) accumulator.assign(static_cast<size_t>(maxSx) * static_cast<size_t>(maxSy), 0);
    counters.assign(static_cast<size_t>(count), 0);
    target = -1;
    return XLoadStatus::success();
}

int IMLObject::step(int redraw) {
    const int next = currentFrame + 1 < frameCount ? currentFrame + 1 : 0;
    // The target is compared with the frame that would come next, so play stops with the frame
    // before it current. While going is set the test is skipped, so an object can leave a position
    // where its target is already next.
    if (next == target && !going) return 0;
    if (playFrame(*this, redraw)) {
        going = 0;
        currentFrame = next;
        if (next == 0) counters[0] = 0;
        // When drawing, the next frame begins in the same call, so completion costs no tick. With
        // redraw 0 it stays unbegun, the state seek waits for.
        if (redraw) playFrame(*this, redraw);
    }
    return 1;
}

// Plays undrawn up to v, which becomes current but not begun: with frame 0 half played, seek(2)
// finishes 0, plays 1 whole and stops. Play runs forward, so an earlier v is reached by wrapping
// round.
void IMLObject::seek(int v) {
    if (v < 0 || v >= frameCount) return;
    // With a target set, step could return 0 without advancing and the loops below would not end,
    // so it is put aside.
    const int keptTarget = target;
    target = -1;
    while (counters[static_cast<size_t>(currentFrame)]) step(0);
    // Set after the begun frame has finished: playDelta's fast branch takes a non-zero counter as
    // done and would drop the remaining steps.
    fast = 1;
    while (currentFrame != v || counters[static_cast<size_t>(currentFrame)]) step(0);
    fast = 0;
    if (mapReady()) {
        const int lines = y1 - y0 + 1 < imapMap->H ? y1 + 1 : y0;
        if (x1 - x0 < imapWidth - 2)
            imap_redraw_lines(x0 & imapXMask, y0, x1, lines);
        else
            imap_redraw_lines(0, y0, imapWidth - 1, lines);
    }
    if (iscreen_interface_calls.mlFlushRect)
        iscreen_interface_calls.mlFlushRect(x0 - 48, y0, x1 - x0 + 49, y1 - y0 + 1);
    target = keptTarget;
}

XLoadStatus iml_object_read_file(const char* file, IMLObject& out) {
    std::vector<uint8_t> bytes;
    if (!xtReadWholeFile(file, bytes))
        return XLoadStatus::failure("CREATE/OPEN FAILURE", (std::string("File name:") + file).c_str(), 1, 0);
    XReader in(bytes);
    return out.read(in);
}

void iml_object_load(const char* file, int slot, int channel) {
    if (!validSlot(slot)) xtErrorLog.abort("Wrong IML object ID", 1, -1);
    Slot& s = slots[slot];
    freeSlot(s);
    auto* object = new IMLObject;
    const XLoadStatus status = iml_object_read_file(file, *object);
    if (!status) delete object;
    xtAbortOnFailure(status);
    s.object = object;
    s.channel = channel;
    s.running = 0;
    s.link = -1;
    s.lock = 0;
    s.savedRunning = 0;
}

void iml_objects_alloc() {
    size_t largest = 0;
    for (const Slot& s : slots)
        if (s.object)
            for (const IMLFrame& f : s.object->frames)
                if (static_cast<size_t>(f.size) > largest) largest = static_cast<size_t>(f.size);
    workHeights.assign(largest + 2, 0);
    workPlane.assign(largest + 2, 0);
}

void iml_objects_free() {
    for (Slot& s : slots) freeSlot(s);
    std::vector<uint8_t>().swap(workHeights);
    std::vector<uint8_t>().swap(workPlane);
}

void iml_objects_reset() {
    for (Slot& s : slots) {
        s.channel = 0;
        s.running = 0;
        s.link = -1;
        s.savedRunning = 0;
        s.lock = 0;
    }
}

void iml_object_event(int code, int a, int b) {
    switch (code) {
    case IML_EV_PLAY:
    case IML_EV_PLAY_TO:
    case IML_EV_LINK:
    case IML_EV_STOP:
    case IML_EV_SEEK:
    case IML_EV_REWIND: {
        if (!validSlot(a) || slots[a].lock) return;
        Slot& s = slots[a];
        IMLObject* o = s.object;
        if (code == IML_EV_PLAY) {
            s.running = 1;
            if (o) o->target = -1;
        } else if (code == IML_EV_PLAY_TO) {
            s.running = 1;
            if (o) {
                o->target = b;
                // With frame 2 of 5 current and b = 3, the target is already next. going carries
                // play past it, and the object runs round until 3 is next again.
                if (b != -1) o->going = 1;
            }
        } else if (code == IML_EV_LINK) {
            if (!validSlot(b)) return;
            // The follower waits here until iml_objects_quant sees this slot stop at the end of
            // its cycle. Running is not set, so a stopped slot stays stopped.
            s.link = b;
            if (o) {
                o->target = 0;
                o->going = 1;
            }
        } else if (code == IML_EV_STOP) {
            s.running = 0;
        } else if (code == IML_EV_SEEK) {
            if (o) o->seek(b);
        } else if (o) {
            // Resets the play position alone: running is kept, and relief already written stays in
            // the map.
            o->currentFrame = 0;
            o->going = 0;
            o->target = -1;
            for (int32_t& c : o->counters) c = 0;
        }
        return;
    }
    case IML_EV_CHAIN: {
        if (!validSlot(b)) return;
        for (Slot& s : slots) {
            if (s.channel == a && s.running && !s.lock && s.object) {
                s.link = b;
                s.object->target = 0;
                s.object->going = 1;
                return;
            }
        }
        // No slot of the channel qualified, so b starts now and stops at the end of its cycle,
        // unlike a linked start in iml_objects_quant, which plays on.
        Slot& t = slots[b];
        if (t.object && !t.lock) {
            t.running = 1;
            t.object->target = 0;
            t.object->going = 1;
        }
        return;
    }
    case IML_EV_STOP_ALL:
        for (Slot& s : slots)
            if (s.channel == a && s.object && s.running && !s.lock) s.running = 0;
        return;
    default:
        return;
    }
}

int iml_objects_quant() {
    int stepped = 0;
    for (Slot& s : slots) {
        if (!s.object || !s.running) continue;
        if (s.object->step(1)) {
            ++stepped;
            continue;
        }
        s.running = 0;
        // The link is used once. A follower in a higher slot is reached later in this same pass
        // and steps at once; a lower one waits for the next call.
        if (s.link != -1) {
            Slot& t = slots[s.link];
            if (t.object) {
                t.running = 1;
                t.object->target = -1;
            }
            s.link = -1;
        }
    }
    return stepped;
}

int iml_object_linked(int channel, int slot) {
    for (const Slot& s : slots)
        if (s.channel == channel && s.link == slot) return 1;
    return 0;
}

void iml_object_unlink(int channel) {
    for (Slot& s : slots)
        if (s.channel == channel) s.link = -1;
}

int iml_object_hit(int slot, int x, int y, int exact) {
    if (!validSlot(slot) || !slots[slot].object) return 0;
    const IMLObject& o = *slots[slot].object;
    // Comparisons are strict, so border pixels miss. Without exact the box round all frames
    // counts, otherwise the current frame's rectangle: x = 10 and width 4 accept 11 to 13.
    if (!exact) return o.x0 < x && x < o.x1 && o.y0 < y && y < o.y1;
    const IMLFrame& f = o.frames[static_cast<size_t>(o.currentFrame)];
    return f.x < x && x < f.x + f.sx && f.y < y && y < f.y + f.sy;
}

// Pair this with iml_objects_resume: a second suspend in a row would overwrite the saved states
// with zeros.
void iml_objects_suspend() {
    for (Slot& s : slots) {
        s.savedRunning = s.running;
        s.running = 0;
    }
}

// Overwrites running in all slots, so a play or stop given during the suspension is lost.
void iml_objects_resume() {
    for (Slot& s : slots) s.running = s.savedRunning;
}

int iml_object_next_frame(int slot) {
    if (!validSlot(slot) || !slots[slot].object) return 0;
    const IMLObject& o = *slots[slot].object;
    return o.currentFrame + 1 < o.frameCount ? o.currentFrame + 1 : 0;
}

int iml_object_running(int slot) { return validSlot(slot) ? slots[slot].running : 0; }

// Locking also stops the slot, and unlocking does not start it again.
void iml_object_lock(int slot) {
    if (!validSlot(slot)) return;
    slots[slot].lock = 1;
    slots[slot].running = 0;
}

void iml_object_unlock(int slot) {
    if (validSlot(slot)) slots[slot].lock = 0;
}

int iml_object_locked(int slot) { return validSlot(slot) ? slots[slot].lock : 0; }

// The slot keeps ownership: the pointer ends when the slot is loaded again or iml_objects_free
// runs.
IMLObject* iml_object_get(int slot) { return validSlot(slot) ? slots[slot].object : nullptr; }
int iml_object_channel(int slot) { return validSlot(slot) ? slots[slot].channel : 0; }
int iml_object_link(int slot) { return validSlot(slot) ? slots[slot].link : -1; }
int iml_object_frame(int slot) {
    return validSlot(slot) && slots[slot].object ? slots[slot].object->currentFrame : -1;
}

// The animated menu-map objects: reading ML3 files, absolute and gradual frames, events, links and seeking.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/child.h"
#include "fixtures/ml3_writer.h"
#include "fixtures/tempdir.h"
#include "interface/aci_ml.h"
#include "menus/iml_object.h"
#include "menus/menu_map_case.h"

using namespace menus_test;
using fixtures::Ml3Frame;
using fixtures::Ml3Object;

namespace {

// A flat 64-line menu map of height 100 (terrain 2), every line loaded, and a folder for the objects' files.
struct ImlCase {
    fixtures::TempDir files;
    MenuMapCase map{identityRamps(), fixtures::MenuMapRows(64, 100, 2 << 2)};
    iML_Dispatcher layer;

    // Frames write straight into the loaded map lines, so all lines are loaded before any object
    // can play. The layer is a member but is reached through the global pointer set here.
    ImlCase() {
        map.openAll();
        iMLDispatcher = &layer;
    }
    // The body runs before the members are destroyed, so the global never points at a dead layer.
    ~ImlCase() { iMLDispatcher = nullptr; }

    // The object goes through a real file, one per slot number, so objects in different slots do
    // not overwrite each other's file.
    void load(const Ml3Object& o, int slot, int channel = 0) {
        const std::string path = files.file("obj" + std::to_string(slot) + ".ml3");
        fixtures::writeMl3(path, o);
        iml_object_load(path.c_str(), slot, channel);
    }
    // Parses from memory and touches neither the slots nor the map, which suits the format tests.
    XLoadStatus read(const std::vector<uint8_t>& bytes, IMLObject& out) {
        XReader in(bytes);
        return out.read(in);
    }
    // One game step: the objects advance, then the layer works off what they queued.
    void quant() {
        iml_objects_quant();
        layer.flush();
    }
};

// An absolute object of n frames; frame k writes height 100 + k at (x, y) (frame 0 writes 150).
Ml3Object markerObject(int n, int x, int y) {
    // Ground height is 100, so a frame 0 that wrote 100 + 0 could not be told from one that never
    // played. That is why it writes 150.
    Ml3Object o;
    o.name = "marker";
    for (int k = 0; k < n; ++k) o.frames.push_back(fixtures::ml3AbsoluteFrame(x, y, 1, 1, k ? 100 + k : 150));
    return o;
}

TEST(ImlObject, FourFramesAtFrameOneToItsNextFramePlayOnceRoundAndStopOnOne) {
    ImlCase c;
    c.load(markerObject(4, 20, 5), 3);
    // A seek to frame 1 plays what lies before it, so frame 0's 150 is on the map while frame 1's
    // 101 is not.
    iml_object_event(IML_EV_SEEK, 3, 1);  // frame 0 played, frame 1 current and not begun
    c.layer.flush();
    ASSERT_EQ(iml_object_frame(3), 1);
    ASSERT_EQ(height(20, 5), 150);

    // The target is frame 2, the one after the current frame. An object stops when its next frame
    // would be the target, so it must come round to frame 1 a second time.
    iml_object_event(IML_EV_PLAY_TO, 3, iml_object_next_frame(3));
    std::vector<int> written;
    int quants = 0;
    // The count of 20 ends the loop if the object should fail to stop.
    while (iml_object_running(3) && quants < 20) {
        // The step is called directly because its result, the number of objects that moved, tells
        // a real step from the one that merely stops.
        const int stepped = iml_objects_quant();
        c.layer.flush();
        ++quants;
        if (stepped) written.push_back(height(20, 5));
    }
    // Frames 1, 2, 3, 0, then frame 1 begins again and the object stops on it.
    EXPECT_EQ(written, (std::vector<int>{101, 102, 103, 150, 101}));
    // Five steps write a height. The sixth would go on to frame 2, finds that it is the target and
    // stops without writing.
    EXPECT_EQ(quants, 6);
    EXPECT_EQ(iml_object_frame(3), 1);
    EXPECT_EQ(iml_object_running(3), 0);
}

// The running total is rounded, not each share, so no error builds up: 10 over 4 steps is 2.5, 5,
// 7.5 and 10, giving 103, 105, 108 and 110. Rounding each share to 3 would end at 112.
TEST(ImlObject, GradualFramesRaiseTheirChangeInEqualShares) {
    struct Case {
        int start, change, steps;
        std::vector<int> heights;  // after each step
    };
    const Case cases[] = {
        {100, 9, 3, {103, 106, 109}},
        {100, 10, 4, {103, 105, 108, 110}},
        {100, -9, 3, {97, 94, 91}},
        {5, -9, 3, {2, 0, 0}},          // below 0 stays 0
        {250, 9, 3, {253, 255, 255}},   // above 255 gives 255
    };
    for (const Case& k : cases) {
        ImlCase c;
        // The start height is poked into the loaded line directly, before the object is played.
        imapMap->heights(7)[30] = static_cast<uint8_t>(k.start);
        Ml3Object o;
        o.absolute = false;
        o.frames.push_back(fixtures::ml3DeltaFrame(30, 7, 1, 1, k.change, k.steps));
        o.frames.push_back(fixtures::ml3DeltaFrame(40, 7, 1, 1, 1, 1));  // the next frame marks its start
        c.load(o, 0);
        iml_object_event(IML_EV_PLAY, 0, 0);
        std::vector<int> got;
        for (int s = 0; s < k.steps; ++s) {
            c.quant();
            got.push_back(height(30, 7));
            // The frame stays current through its last share; the move to the next one belongs to
            // the following step.
            EXPECT_EQ(iml_object_frame(0), 0);
        }
        EXPECT_EQ(got, k.heights) << "change " << k.change << " over " << k.steps;
        EXPECT_EQ(height(40, 7), 100);
        c.quant();  // the step after the last completes the frame and the next frame makes its change
        EXPECT_EQ(iml_object_frame(0), 1);
        EXPECT_EQ(height(40, 7), 101);
        EXPECT_EQ(height(30, 7), k.heights.back());
        // The slots are global and outlive this turn's fixture, so they are cleared before the
        // next case loads its object into slot 0.
        menusStateReset();
    }
}

TEST(ImlObject, GradualFramesChangeOnlySingleAndUpperPixelsAndSetTerrainAtTheEnd) {
    ImlCase c;
    // Attributes follow the 2048 heights in the same line, so row[2048 + x] is the attribute of
    // pixel x.
    uint8_t* row = imapMap->heights(9);
    row[2048 + 10] = row[2048 + 11] = 0x40 | (2 << 2);  // a two-level pair at 10/11
    row[11] = 150;
    row[2048 + 12] = 0 << 2;   // type 0 keeps its type
    row[2048 + 13] = 10 << 2;  // type 10 too
    Ml3Object o;
    o.absolute = false;
    // Five pixels from 10 to 14 rise by 4 in two steps and take terrain 6 at the end.
    Ml3Frame f = fixtures::ml3DeltaFrame(10, 9, 5, 1, 4, 2, 6);
    f.heights[4] = 0;  // pixel 14 unchanged: keeps its type
    o.frames.push_back(f);
    c.load(o, 1);
    iml_object_event(IML_EV_PLAY, 1, 0);
    c.quant();
    // The lower level of the pair keeps its height although the frame covers it; only the upper
    // level rises, 150 to 152 and then 154.
    EXPECT_EQ(height(10, 9), 100);
    EXPECT_EQ(height(11, 9), 152);
    EXPECT_EQ(attr(11, 9) & 0x3C, 2 << 2);  // the terrain comes with the last step
    c.quant();
    EXPECT_EQ(height(10, 9), 100);
    EXPECT_EQ(height(11, 9), 154);
    // Height and terrain are decided apart: this pixel rises by the full 4 yet keeps its type 0,
    // as checked below.
    EXPECT_EQ(height(12, 9), 104);
    EXPECT_EQ(attr(10, 9) & 0x3C, 2 << 2);
    EXPECT_EQ(attr(11, 9) & 0x3C, 6 << 2);
    EXPECT_EQ(attr(12, 9) & 0x3C, 0);
    EXPECT_EQ(attr(13, 9) & 0x3C, 10 << 2);
    EXPECT_EQ(attr(14, 9) & 0x3C, 2 << 2);
}

TEST(ImlObject, AbsoluteFramesWriteNonzeroBytesAndTheirTerrainPlane) {
    ImlCase c;
    imapMap->heights(3)[2048 + 52] = 10 << 2;
    Ml3Object o;
    Ml3Frame f = fixtures::ml3AbsoluteFrame(50, 3, 4, 1, 200, 16);
    f.heights = {200, 0, 201, 202};
    // Plane bytes have the attribute's layout, with the terrain number in bits 2 to 5. Pixel 51
    // has a plane byte too, but its height of 0 must keep that from being written.
    f.plane = {7 << 2, 7 << 2, 8 << 2, 9 << 2};
    // Both pictures are packed, so this also runs the unpacking on the way from file to map.
    f.packHeights = true;
    f.packPlane = true;
    o.frames.push_back(f);
    c.load(o, 2);
    iml_object_event(IML_EV_PLAY, 2, 0);
    c.quant();
    EXPECT_EQ(height(50, 3), 200);
    EXPECT_EQ(height(51, 3), 100);  // 0 leaves the pixel alone
    EXPECT_EQ(height(52, 3), 201);
    EXPECT_EQ(height(53, 3), 202);
    EXPECT_EQ(attr(50, 3) & 0x3C, 7 << 2);
    EXPECT_EQ(attr(51, 3) & 0x3C, 2 << 2);
    EXPECT_EQ(attr(52, 3) & 0x3C, 10 << 2);  // type 10 keeps its type
    EXPECT_EQ(attr(53, 3) & 0x3C, 9 << 2);
}

TEST(ImlObject, FramesWrapAroundTheMapsEdges) {
    ImlCase c;
    Ml3Object o;
    o.frames.push_back(fixtures::ml3AbsoluteFrame(2047, 63, 2, 2, 190));
    c.load(o, 0);
    iml_object_event(IML_EV_PLAY, 0, 0);
    c.quant();
    EXPECT_EQ(height(2047, 63), 190);
    EXPECT_EQ(height(0, 63), 190);
    EXPECT_EQ(height(2047, 0), 190);
    EXPECT_EQ(height(0, 0), 190);
    EXPECT_EQ(height(1, 0), 100);
}

TEST(ImlObject, SeekingTheCurrentFrameOnlyRedraws) {
    ImlCase c;
    c.load(markerObject(3, 20, 5), 0);
    // The new peak stands to the right of the marker, and shadows fall to the left, so a redraw
    // must darken pixel 20.
    imapMap->heights(5)[25] = 220;  // changed without a redraw: its shadow is not cast yet
    const uint8_t before = colour(20, 5);
    iml_object_event(IML_EV_SEEK, 0, 0);
    EXPECT_EQ(iml_object_frame(0), 0);
    // Frame 0 would have written 150, so 100 shows that the seek did not play it.
    EXPECT_EQ(height(20, 5), 100);
    // The redrawn box is still queued, as nothing has flushed the layer yet.
    EXPECT_EQ(c.layer.pending_flushes(), 1);
    EXPECT_NE(colour(20, 5), before);  // the box was shaded again, in the new shadow
}

TEST(ImlObject, SeekingPlaysTheFramesBetweenAtOnce) {
    struct Case {
        int from, to;
        int height;  // of the marker after the seek
    };
    // Frame k writes 100 + k (frame 0: 150); the frame sought is current but not begun.
    const Case cases[] = {{0, 2, 101}, {0, 0, 100}, {1, 0, 103}, {3, 1, 150}, {2, 2, 101}, {0, 5, 100}};
    // Seeking runs forward and wraps: from 1 to 0 it plays 2 and 3 and leaves 103, and from 3 to 1
    // it plays 0 and leaves 150. Frame 5 does not exist in a four-frame object, so that seek
    // changes nothing.
    for (const Case& k : cases) {
        ImlCase c;
        c.load(markerObject(4, 20, 5), 0);
        if (k.from) {
            // A frame becomes current and makes its first call in the same step, so the loop ends
            // with its height already written.
            iml_object_event(IML_EV_PLAY, 0, 0);
            while (iml_object_frame(0) != k.from) c.quant();  // `from` current with its first call made
        } else {
            imapMap->heights(5)[20] = 100;
        }
        iml_object_event(IML_EV_SEEK, 0, k.to);
        c.layer.flush();
        // A target past the last frame leaves the old frame current.
        EXPECT_EQ(iml_object_frame(0), k.to < 4 ? k.to : k.from) << k.from << " to " << k.to;
        EXPECT_EQ(height(20, 5), k.height) << k.from << " to " << k.to;
        menusStateReset();
    }
}

TEST(ImlObject, ChainOnABusyChannelWaitsForTheCycleToEnd) {
    ImlCase c;
    c.load(markerObject(3, 20, 5), 0, 5);
    c.load(markerObject(2, 30, 5), 1, 5);
    iml_object_event(IML_EV_PLAY, 0, 0);
    c.quant();  // slot 0 on frame 0
    // The chain event takes a channel first and a slot second. Slot 0 is running on channel 5, so
    // slot 1 is linked behind it and must wait.
    iml_object_event(IML_EV_CHAIN, 5, 1);
    EXPECT_EQ(iml_object_link(0), 1);
    EXPECT_EQ(iml_object_linked(5, 1), 1);
    EXPECT_EQ(iml_object_running(1), 0);
    c.quant();  // frame 1
    c.quant();  // frame 2, the last
    EXPECT_EQ(iml_object_running(0), 1);
    c.quant();  // next would be frame 0, the target: slot 0 stops on its last frame and slot 1 starts
    EXPECT_EQ(iml_object_running(0), 0);
    EXPECT_EQ(iml_object_frame(0), 2);
    // The link is used up when it fires, so slot 0 would not start slot 1 again after a later run.
    EXPECT_EQ(iml_object_link(0), -1);
    EXPECT_EQ(iml_object_running(1), 1);
    // A slot started through a link gets no target frame, so it passes the end of its two frames
    // again and again.
    for (int i = 0; i < 10; ++i) c.quant();  // slot 1 plays on without end
    EXPECT_EQ(iml_object_running(1), 1);
}

// With nothing running on the channel there is no one to wait for. Unlike a slot started by a
// link, this one plays a single round: frames 0 and 1, then the third step meets target 0 and
// stops it on frame 1.
TEST(ImlObject, ChainOnAnIdleChannelStartsTheSlotAtOnce) {
    ImlCase c;
    c.load(markerObject(2, 20, 5), 4, 9);
    iml_object_event(IML_EV_CHAIN, 9, 4);
    EXPECT_EQ(iml_object_running(4), 1);
    c.quant();
    c.quant();  // frame 1, the last
    c.quant();  // target 0: stops
    EXPECT_EQ(iml_object_running(4), 0);
    EXPECT_EQ(iml_object_frame(4), 1);

    iml_object_event(IML_EV_CHAIN, 9, 6);  // slot 6 holds no object: nothing starts
    EXPECT_EQ(iml_object_running(6), 0);
    iml_object_lock(4);
    iml_object_event(IML_EV_CHAIN, 9, 4);  // locked: nothing starts
    EXPECT_EQ(iml_object_running(4), 0);
}

TEST(ImlObject, ALinkToAnEmptySlotStartsNothing) {
    ImlCase c;
    c.load(markerObject(2, 20, 5), 0);
    iml_object_event(IML_EV_PLAY, 0, 0);
    // The link to an empty slot still ends slot 0's round; it is dropped when it fires and nothing
    // takes over.
    iml_object_event(IML_EV_LINK, 0, 7);
    iml_object_event(IML_EV_PLAY, 7, 0);
    iml_object_event(IML_EV_STOP, 7, 0);
    // Two frames need two steps and the stop a third, so five steps are more than enough.
    for (int i = 0; i < 5; ++i) c.quant();
    EXPECT_EQ(iml_object_running(0), 0);
    EXPECT_EQ(iml_object_running(7), 0);
    EXPECT_EQ(iml_object_link(0), -1);
}

// Slots run from 0 to 31, so -1 and 32 are the nearest wrong values on each side. Events with such
// a slot do nothing, and the queries answer 0.
TEST(ImlObject, SlotArgumentsOutsideTheSlotsAreIgnored) {
    ImlCase c;
    c.load(markerObject(2, 20, 5), 0);
    for (int code : {1, 2, 3, 6, 8, 24})
        for (int a : {-1, 32, 1000}) iml_object_event(code, a, 0);
    iml_object_event(IML_EV_LINK, 0, 32);
    // For a chain the slot is the second argument, while the first is a channel, so the bad values
    // are passed there.
    iml_object_event(IML_EV_CHAIN, 0, -1);
    iml_object_event(IML_EV_CHAIN, 0, 40);
    EXPECT_EQ(iml_object_link(0), -1);
    EXPECT_EQ(iml_object_running(0), 0);
    EXPECT_EQ(iml_object_running(-1), 0);
    EXPECT_EQ(iml_object_locked(32), 0);
    EXPECT_EQ(iml_object_hit(32, 0, 0, 0), 0);
}

TEST(ImlObject, LockedSlotsIgnoreTheirEventsAndStopAll) {
    ImlCase c;
    c.load(markerObject(2, 20, 5), 0, 3);
    c.load(markerObject(2, 30, 5), 1, 3);
    c.load(markerObject(2, 40, 5), 2, 4);
    for (int s = 0; s < 3; ++s) iml_object_event(IML_EV_PLAY, s, 0);
    // The step returns how many objects it moved, here all three.
    EXPECT_EQ(iml_objects_quant(), 3);
    // Locking also stops a running object, and unlocking does not start it again: it takes the
    // play event further down.
    iml_object_lock(1);
    EXPECT_EQ(iml_object_running(1), 0);
    iml_object_event(IML_EV_PLAY, 1, 0);
    EXPECT_EQ(iml_object_running(1), 0);
    // The first argument is a channel: slot 0 on channel 3 stops, and slot 2 on channel 4 runs on.
    iml_object_event(IML_EV_STOP_ALL, 3, 0);
    EXPECT_EQ(iml_object_running(0), 0);
    EXPECT_EQ(iml_object_running(2), 1);
    iml_object_unlock(1);
    iml_object_event(IML_EV_PLAY, 1, 0);
    EXPECT_EQ(iml_object_running(1), 1);

    // Suspending holds back the steps but remembers who was running, so after the resume slots 1
    // and 2 go on and slot 0, stopped earlier, stays stopped.
    iml_objects_suspend();
    EXPECT_EQ(iml_objects_quant(), 0);
    iml_objects_resume();
    EXPECT_EQ(iml_object_running(1), 1);
    EXPECT_EQ(iml_object_running(2), 1);
    EXPECT_EQ(iml_object_running(0), 0);

    iml_object_unlink(3);
    // The reset stops the objects and clears their channels but keeps them loaded, unlike
    // iml_objects_free.
    iml_objects_reset();
    EXPECT_EQ(iml_object_running(2), 0);
    EXPECT_EQ(iml_object_channel(2), 0);
    EXPECT_NE(iml_object_get(2), nullptr);
}

TEST(ImlObject, RewindGoesBackToTheFirstFrame) {
    ImlCase c;
    c.load(markerObject(3, 20, 5), 0);
    iml_object_event(IML_EV_PLAY, 0, 0);
    c.quant();
    c.quant();
    EXPECT_EQ(iml_object_frame(0), 1);
    // Rewinding makes frame 0 current without playing it and does not stop the object, so the next
    // step writes 150 with no new play event.
    iml_object_event(IML_EV_REWIND, 0, 0);
    EXPECT_EQ(iml_object_frame(0), 0);
    c.quant();
    EXPECT_EQ(height(20, 5), 150);
}

// The inexact test uses the box round all frames and leaves out its border pixels: x must lie
// between 10 and 29, so 28 hits and 29 does not. The exact test uses the current frame alone and
// measures to its start plus size, so 14, its last pixel, still hits and 15 does not.
TEST(ImlObject, HitsTheBoxOrTheCurrentFrameStrictly) {
    ImlCase c;
    Ml3Object o;
    o.frames.push_back(fixtures::ml3AbsoluteFrame(10, 10, 5, 5, 120));   // 10..14
    o.frames.push_back(fixtures::ml3AbsoluteFrame(20, 12, 10, 4, 120));  // box 10..29 x 10..15
    c.load(o, 0);
    struct Case {
        int x, y, exact, hit;
    };
    // The last case lies inside frame 1, but frame 0 is current, so the exact test misses it.
    const Case cases[] = {{11, 11, 0, 1}, {10, 11, 0, 0}, {28, 14, 0, 1}, {29, 14, 0, 0}, {28, 15, 0, 0},
                          {11, 11, 1, 1}, {14, 11, 1, 1}, {15, 11, 1, 0}, {21, 13, 1, 0}};
    for (const Case& k : cases) EXPECT_EQ(iml_object_hit(0, k.x, k.y, k.exact), k.hit) << k.x << "," << k.y;
    EXPECT_EQ(iml_object_hit(1, 11, 11, 0), 0);
}

TEST(ImlObject, LoadingAUsedSlotReplacesItsObject) {
    ImlCase c;
    c.load(markerObject(2, 20, 5), 0, 3);
    iml_object_event(IML_EV_PLAY, 0, 0);
    // The slot is loaded again while its object is playing. The new object takes over the slot and
    // its channel and starts out stopped.
    c.load(markerObject(5, 20, 5), 0, 4);
    ASSERT_NE(iml_object_get(0), nullptr);
    EXPECT_EQ(iml_object_get(0)->frameCount, 5);
    EXPECT_EQ(iml_object_channel(0), 4);
    EXPECT_EQ(iml_object_running(0), 0);
    iml_objects_alloc();
    iml_objects_free();
    EXPECT_EQ(iml_object_get(0), nullptr);
}

TEST(ImlObject, ReadsRawAndPackedFramesAlike) {
    ImlCase c;
    Ml3Object o;
    o.absolute = false;
    Ml3Frame f = fixtures::ml3DeltaFrame(3, 4, 40, 2, 2, 1, 20);
    f.plane.assign(80, 5 << 2);
    ml3SetNegative(f, 33);
    // The frame is copied here, before the packing flags are set, so the file holds the same
    // picture once raw and once packed.
    o.frames.push_back(f);
    f.packHeights = f.packPlane = true;
    o.frames.push_back(f);
    IMLObject raw;
    ASSERT_TRUE(c.read(fixtures::ml3Bytes(o), raw).ok());
    EXPECT_EQ(raw.frameCount, 2);
    EXPECT_EQ(raw.frames[0].heights, raw.frames[1].heights);
    EXPECT_EQ(raw.frames[0].plane, raw.frames[1].plane);
    // There is one sign bit per pixel in 32-bit words. The 80 pixels need three words, and pixel
    // 33 is bit 1 of the second, which gives 2.
    EXPECT_EQ(raw.frames[1].signBits, (std::vector<uint32_t>{0, 2, 0}));
    EXPECT_EQ(raw.x0, 3);
    // Box ends are inclusive: 3 + 40 - 1 = 42 across and 4 + 2 - 1 = 5 down.
    EXPECT_EQ(raw.x1, 42);
    EXPECT_EQ(raw.y1, 5);
    // Both frames finish in one step, so no running totals are needed. The two-step frame in the
    // next test gets 16 entries, one for each of its 4 x 4 pixels.
    EXPECT_TRUE(raw.accumulator.empty());
}

TEST(ImlObject, BrokenFilesAreRefused) {
    // A valid object that the cases spoil one field at a time. Its heights are packed, so the
    // packed sizes can be broken too.
    auto good = [] {
        Ml3Object o;
        o.absolute = false;
        o.frames.push_back(fixtures::ml3DeltaFrame(0, 0, 4, 4, 3, 2, 20));
        o.frames.back().plane.assign(16, 4);
        o.frames.back().packHeights = true;
        return o;
    };
    ImlCase c;
    IMLObject obj;
    // The unspoiled object must load, or the refusals below would prove nothing about the field
    // changed.
    ASSERT_TRUE(c.read(fixtures::ml3Bytes(good()), obj).ok());
    EXPECT_EQ(obj.accumulator.size(), 16u);

    std::vector<std::pair<const char*, Ml3Object>> cases;
    Ml3Object o = good();
    o.magic = "ML2";
    cases.push_back({"magic", o});
    o = good();
    // The header claims two frames while one is written, so the count must be checked against the
    // data that is really there.
    o.frameCountField = 2;
    cases.push_back({"more frames than the file holds", o});
    o = good();
    o.frameCountField = 0;
    cases.push_back({"no frames", o});
    o = good();
    o.frameCountField = -5;
    cases.push_back({"negative frame count", o});
    o = good();
    o.frames[0].sx = 0;
    cases.push_back({"empty frame", o});
    o = good();
    o.frames[0].sy = -4;
    cases.push_back({"negative frame", o});
    o = good();
    o.frames[0].sx = 4096;
    cases.push_back({"wider than the map", o});
    o = good();
    o.frames[0].heightSizeField = 1000;
    cases.push_back({"packed size past the end", o});
    o = good();
    // One packed byte lies within the file but cannot yield all 16 pixels, so the unpacking has to
    // notice that its input ran out.
    o.frames[0].heightSizeField = 1;
    cases.push_back({"packed picture short of its frame", o});
    o = good();
    o.frames[0].planeSizeField = -3;
    cases.push_back({"negative plane size", o});
    o = good();
    o.frames[0].steps = 1 << 20;
    cases.push_back({"too many steps", o});
    for (auto& [what, bad] : cases) {
        IMLObject out;
        const XLoadStatus s = c.read(fixtures::ml3Bytes(bad), out);
        EXPECT_FALSE(s.ok()) << what;
        if (!s.ok()) {
            EXPECT_STREQ(s.message, "ML-VOT invalid format") << what;
        }
    }
    std::vector<uint8_t> cut = fixtures::ml3Bytes(good());
    // The cuts fall before the first byte, inside the magic, further on, and one byte before the
    // end, so even the last missing byte must be noticed.
    for (size_t n : {size_t(0), size_t(2), size_t(50), cut.size() - 1}) {
        IMLObject out;
        EXPECT_FALSE(c.read(std::vector<uint8_t>(cut.begin(), cut.begin() + static_cast<long>(n)), out).ok()) << n;
    }
    IMLObject missing;
    // A file that cannot be opened keeps the stream's message and is not reported as a bad format.
    const XLoadStatus s = iml_object_read_file(c.files.file("none.ml3").c_str(), missing);
    EXPECT_STREQ(s.message, "CREATE/OPEN FAILURE");
}

TEST(ImlObject, AWrongSlotOrAMissingFileIsFatal) {
    for (int slot : {32, -1}) {
        // The load ends the process, so it runs in a child whose exit code and log can be checked.
        // The file does not exist either, yet the log names the slot, so the slot is checked
        // before the file is opened.
        const fixtures::ChildResult r = fixtures::runInChild([slot] { iml_object_load("x.ml3", slot, 0); });
        EXPECT_EQ(r.exitCode, 1);
        // The logged value is -1 for both slots; it is not the slot number.
        EXPECT_EQ(r.log, "Abbort: Wrong IML object ID code:1 val:-1\nSubj:") << slot;
    }
    // Slot 0 is valid, so this load gets as far as opening the file and fails there, with the
    // file's name in the log.
    const fixtures::ChildResult r = fixtures::runInChild([] { iml_object_load("x.ml3", 0, 0); });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.log.find("CREATE/OPEN FAILURE"), std::string::npos);
    EXPECT_NE(r.log.find("File name:x.ml3"), std::string::npos);
}

}  // namespace

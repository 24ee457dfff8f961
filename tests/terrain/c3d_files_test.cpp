// The .m3d and .a3d files loaded onto an Object, and the fatal records of broken model files.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "fixtures/c3d_writer.h"
#include "fixtures/child.h"
#include "fixtures/model_files.h"
#include "fixtures/tempdir.h"
#include "lib/zurur/xbuffer.h"
#include "terrain/heap.h"
#include "terrain/object.h"

using namespace fixtures;

namespace {

// Builds small .m3d and .a3d files in memory, feeds them to an Object and compares what it then
// holds, or the record left by a failure. A model description is changed by a function and encoded
// to bytes, then either written to a temporary directory and loaded by name or read straight from
// an XBuffer. A broken file loaded by name ends the process, so those loads run in a child; the
// direct readers return a C3DStatus, so the Object and the shared loadMemHeap can be examined
// afterwards. Tests that load in their own process finish with free_models.
std::string record(const std::string& message, int code, int value) {
    return "Abbort: " + message + " code:" + std::to_string(code) + " val:" + std::to_string(value) + "\nSubj:";
}

// The bytes of the cube vehicle after `change`.
std::function<std::vector<uint8_t>()> m3dWith(std::function<void(M3DFile&)> change) {
    // Captured by copy because the returned function runs long after the parameter is gone. Each
    // call starts from a fresh cube vehicle, so one case cannot affect another.
    return [change] {
        M3DFile f = cubeVehicle();
        change(f);
        return encodeM3D(f);
    };
}

// The cube vehicle with its last 10 bytes (inside the slot records) cut off.
std::vector<uint8_t> slotsCutOff() {
    std::vector<uint8_t> b = encodeM3D(cubeVehicle());
    // The slot records come last in the file, so the body, wheels, debris and bound still read and
    // the failure comes late.
    b.resize(b.size() - 10);
    return b;
}

}  // namespace

TEST(M3DFile, CubeVehicleFillsEveryModelField) {
    ModelFiles files;
    Object o;
    files.load(o, "car.m3d", cubeVehicle(), 128);

    EXPECT_EQ(o.ID, 64);
    // The size passed to the load is in 1/256 units: 128 / 256 = 0.5. The extents below do not
    // depend on it, as a load without a size also gives rmax 70.
    EXPECT_EQ(o.scale_size, 0.5);
    EXPECT_EQ(o.scale_size_copy, 0.5);
    EXPECT_EQ(o.draw_mode, 1);  // the parameters were read after the model
    ASSERT_EQ(o.n_models, 1);
    EXPECT_EQ(o.model, o.models);
    EXPECT_EQ(o.model->num_poly, 12);
    EXPECT_EQ(o.model->num_vert, 8);
    EXPECT_EQ(o.xmax, 40);
    EXPECT_EQ(o.ymax, 40);
    EXPECT_EQ(o.zmax, 40);
    // The radius of a cube reaching 40 on each axis is 40 * sqrt(3) = 69.28, rounded up to 70.
    EXPECT_EQ(o.rmax, 70);
    EXPECT_EQ(o.body_color_offset, 160);
    EXPECT_EQ(o.body_color_shift, 3);

    ASSERT_EQ(o.n_wheels, 2);
    const Wheel& steer = o.wheels[0];
    EXPECT_EQ(steer.steer, 1);
    EXPECT_EQ(steer.r, Real3(30.5, -20.25, -35.0));
    EXPECT_EQ(steer.values[0], 11);
    EXPECT_EQ(steer.values[2], 13);
    EXPECT_EQ(steer.model.num_poly, 4);
    // The wheel's model has whole-number offsets of its own, kept beside the real position 30.5,
    // -20.25, -35.
    EXPECT_EQ(steer.model.x_off, 30);
    EXPECT_EQ(steer.model.y_off, -20);
    EXPECT_EQ(steer.model.z_off, -35);
    EXPECT_EQ(steer.work, 0.0);
    const Wheel& plain = o.wheels[1];
    EXPECT_EQ(plain.steer, 0);
    EXPECT_EQ(plain.values[0], 21);
    EXPECT_EQ(plain.values[1], 22);
    EXPECT_EQ(plain.model.num_poly, 0);  // no model of its own in the file
    EXPECT_EQ(plain.model.vertices, nullptr);

    ASSERT_EQ(o.n_debris, 1);
    EXPECT_EQ(o.debris_models[0].num_poly, 4);
    EXPECT_NE(o.debris_models[0].triangles, nullptr);
    EXPECT_EQ(o.debris_bounds[0].num_poly, 4);
    EXPECT_NE(o.debris_bounds[0].polygons, nullptr);

    ASSERT_NE(o.bound, nullptr);
    EXPECT_EQ(o.bound->num_poly, 6);
    EXPECT_EQ(o.bound->polygons[0].num_vert, 4);

    // Mask 5 is binary 101, so slots 0 and 2 exist. Positions and angles are indexed by the bit
    // number, not packed: the second stored slot is found at index 2.
    EXPECT_EQ(o.slot_mask, 5);
    EXPECT_EQ(o.slot_positions[0], Int3(10, 0, 40));
    EXPECT_EQ(o.slot_positions[2], Int3(-10, 5, 40));
    EXPECT_EQ(o.slot_angles[2], 1024);
    // The heap is a global that model reads share. A size other than 0 here would mean that a
    // block of this load is still held there.
    EXPECT_EQ(loadMemHeap.size, 0);

    // Slots exist for bits 0 and 2 only.
    Object gun;
    o.set_slot_data(0, &gun);
    o.set_slot_data(1, &gun);
    o.set_slot_data(2, &gun);
    o.set_slot_data(5, &gun);
    EXPECT_EQ(o.slot_data[0], &gun);
    EXPECT_EQ(o.slot_data[1], nullptr);
    EXPECT_EQ(o.slot_data[2], &gun);

    // Counts and pointers are both reset, so the Object is empty again and can take another load.
    // The slot pointers are dropped without being deleted: gun is a local variable which the
    // Object merely points to.
    o.free_models();
    EXPECT_EQ(o.n_models, 0);
    EXPECT_EQ(o.models, nullptr);
    EXPECT_EQ(o.bound, nullptr);
    EXPECT_EQ(o.wheels, nullptr);
    EXPECT_EQ(o.n_debris, 0);
    EXPECT_EQ(o.slot_mask, 0);
    EXPECT_EQ(o.slot_data[0], nullptr);
}

TEST(M3DFile, SlotMaskZeroHasNoSlotRecords) {
    M3DFile f = cubeVehicle();
    f.slotMask = 0;
    f.wheels.clear();
    f.debrisModels.clear();
    f.debrisBounds.clear();
    std::vector<uint8_t> bytes = encodeM3D(f);
    XBuffer buf(bytes.data(), static_cast<unsigned>(bytes.size()));
    Object o;
    ASSERT_TRUE(o.read_m3d(buf));
    // Reading ends exactly at the last byte, which shows that with mask 0 the reader looks for
    // nothing after the bound.
    EXPECT_EQ(buf.tell(), static_cast<int>(bytes.size()));
    EXPECT_EQ(o.slot_mask, 0);
    EXPECT_EQ(o.n_wheels, 0);
    EXPECT_EQ(o.wheels, nullptr);
    EXPECT_EQ(o.debris_models, nullptr);
    o.free_models();
}

// The pair is a cube of 12 triangles followed by a tetrahedron of 4, so the polygon counts tell
// the frames apart. The current model starts at the first frame, and this kind of file has no
// bound, so that pointer stays null.
TEST(A3DFile, AnimatedPairLoadsBothFramesAndMarksTheKind) {
    ModelFiles files;
    Object o;
    files.load(o, "bird.a3d", animatedPair(), 256);
    EXPECT_EQ(o.ID, 8);
    EXPECT_EQ(o.scale_size, 1.0);
    ASSERT_EQ(o.n_models, 2);
    EXPECT_EQ(o.model, o.models);
    EXPECT_EQ(o.models[0].num_poly, 12);
    EXPECT_EQ(o.models[1].num_poly, 4);
    EXPECT_EQ(o.models[1].vertices[0].x, 30);
    EXPECT_EQ(o.xmax, 30);
    // Worked as for the cube vehicle: 30 * sqrt(3) = 51.96, rounded up to 52.
    EXPECT_EQ(o.rmax, 52);
    EXPECT_EQ(o.body_color_offset, 144);
    EXPECT_EQ(o.bound, nullptr);
    o.free_models();
    EXPECT_EQ(o.model, nullptr);
}

// Each broken file ends the program with exactly this record.
TEST(ModelFiles, BrokenFilesEndWithTheirRecord) {
    struct Case {
        const char* name;
        const char* file;
        std::function<std::vector<uint8_t>()> bytes;
        // An empty log means that the message is known but its value is not fixed by the table;
        // such a case is compared by its beginning.
        std::string log;
        int exitCode;
    };
    // The code in the record is also the exit status. A wrong version in the body gives the
    // version itself, 7, while in the bound it gives 1. Version 256 must give 1 as well, because
    // an exit status keeps the low 8 bits and 256 would come out as 0, a success. A bound face has
    // 4 corners at 8 bytes, so a count of 20 gives 160 bytes, enough for five of the six faces; a
    // count of 25 leaves 8 bytes unused.
    const Case cases[] = {
        {"body version 7", "a.m3d", m3dWith([](M3DFile& f) { f.body.version = 7; }),
         record("Incorrect C3D version", 7, -1), 7},
        {"bound version 7", "a.m3d", m3dWith([](M3DFile& f) { f.bound.version = 7; }),
         record("Incorrect C3D version", 1, -1), 1},
        {"version 256 keeps a failing exit status", "a.m3d", m3dWith([](M3DFile& f) { f.body.version = 256; }),
         record("Incorrect C3D version", 1, -1), 1},
        {"old version", "a.m3d", m3dWith([](M3DFile& f) { f.debrisModels[0].version = 3; }),
         record("C3D - old version.You need to update all m3d & a3d", 1, -1), 1},
        {"quadrilateral body", "a.m3d", m3dWith([](M3DFile& f) { f.body = cubeBound(); }),
         record("Non triangular 3D model", 1, -1), 1},
        {"bound corners undercounted", "a.m3d", m3dWith([](M3DFile& f) { f.bound.numRefs = 20; }),
         record("Load mem heap overflow at addr", 1, 16), 1},
        {"bound corners overcounted", "a.m3d", m3dWith([](M3DFile& f) { f.bound.numRefs = 25; }),
         record("Abundance of locked memory", 1, -1), 1},
        {"wheel model index out of range", "a.m3d",
         m3dWith([](M3DFile& f) { f.wheels[0].model.polygons[1].vertices[0] = 99; }),
         record("C3D - bad vertex index", 1, 99), 1},
        {"negative wheel count", "a.m3d", m3dWith([](M3DFile& f) { f.numWheels = -2; }),
         record("C3D - bad count", 1, -2), 1},
        {"huge debris count", "a.m3d", m3dWith([](M3DFile& f) { f.numDebris = 1 << 30; }),
         record("C3D - unexpected end of file", 1, 1116), 1},
        {"slots cut off", "a.m3d", slotsCutOff, "", 1},
        {"no frames", "a.a3d",
         [] {
             // With no frames there would be nothing for the current model to point to, so a count
             // of 0 is refused just like a negative one.
             A3DFile f = animatedPair();
             f.frames.clear();
             return encodeA3D(f);
         },
         record("C3D - bad count", 1, 0), 1},
        {"frame count past the file", "a.a3d",
         [] {
             A3DFile f = animatedPair();
             // The file holds two frames but claims three, so the read of the third runs off the
             // end.
             f.numFrames = 3;
             return encodeA3D(f);
         },
         "", 1},
        {"capital extension", "a.M3D", [] { return encodeM3D(cubeVehicle()); },
         record("Unable to recognize 3d model file extension", 1, -1), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string path = dir.file(c.file);
        writeFile(path, c.bytes());
        // The fatal record ends the process that loads the file, so the load happens in a child.
        // The file is written beforehand, and the temporary directory outlives the child's run.
        auto r = runInChild([&] {
            Object o;
            o.load_model(path.c_str(), 256);
        });
        EXPECT_EQ(r.exitCode, c.exitCode);
        // For an empty log, rfind with position 0 looks at the start of the string alone, so the
        // result 0 means that the log begins with this text, whatever value follows.
        if (!c.log.empty())
            EXPECT_EQ(r.log, c.log);
        else
            EXPECT_EQ(r.log.rfind("Abbort: C3D - unexpected end of file code:1 val:", 0), 0u) << r.log;
    }
}

TEST(ModelFiles, MissingFileIsTheStreamsOpenFailure) {
    auto r = runInChild([] {
        Object o;
        o.load_model("nowhere/none.m3d", 256);
    });
    EXPECT_EQ(r.exitCode, 1);
    // This record comes from the file stream and not from the model reader: its subject carries
    // the file name, which the model records leave empty.
    EXPECT_EQ(r.log, "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:nowhere/none.m3d\n");
}

// A file that breaks after some of its models were read reports by return, leaves no block in the load heap, and
// everything already read is released by free_models (the sanitizer's leak check sees any block left behind).
TEST(ModelFiles, LateFailuresHoldNoHeapBlock) {
    struct Case {
        const char* name;
        std::function<std::vector<uint8_t>()> bytes;
        int a3d;
        const char* message;
    };
    // Each case breaks at a later point than the first model, so the Object already owns something
    // when the error returns.
    const Case cases[] = {
        {"debris bound broken after its model", m3dWith([](M3DFile& f) { f.debrisBounds[0].numRefs = 11; }), 0,
         "Load mem heap overflow at addr"},
        {"bound broken after wheels and debris", m3dWith([](M3DFile& f) { f.bound.version = 5; }), 0,
         "Incorrect C3D version"},
        {"slots cut off after the bound", slotsCutOff, 0, "C3D - unexpected end of file"},
        {"second frame not triangular",
         [] {
             A3DFile f = animatedPair();
             f.frames[1] = tetrahedronBound(20);
             // A corner is a vertex number paired with a normal number, so both lists grow
             // together. The fourth corner makes this face no triangle, and it is met after the
             // first frame has loaded.
             f.frames[1].polygons[0].vertices.push_back(0);
             f.frames[1].polygons[0].normals.push_back(0);
             return encodeA3D(f);
         },
         1, "Non triangular 3D model"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = c.bytes();
        XBuffer buf(bytes.data(), static_cast<unsigned>(bytes.size()));
        Object o;
        C3DStatus s = c.a3d ? o.read_a3d(buf) : o.read_m3d(buf);
        ASSERT_FALSE(s);
        EXPECT_STREQ(s.message, c.message);
        EXPECT_EQ(loadMemHeap.size, 0);
        EXPECT_EQ(loadMemHeap.block, nullptr);
        // The Object is only partly filled here, so free_models has to cope with parts that were
        // not reached as well as release those that were.
        o.free_models();
        EXPECT_EQ(o.models, nullptr);
    }
}

// Loading a model file onto an object that already holds models replaces them: the leak check at the end of
// the run sees any block of the first load left behind.
TEST(ModelFiles, ReloadReplacesWhatTheObjectHeld) {
    fixtures::ModelFiles files;
    Object o;
    files.load(o, "car.m3d", cubeVehicle(), 256);
    files.load(o, "bird.a3d", animatedPair(), 128);
    EXPECT_EQ(o.n_models, 2);
    // The animated file has neither wheels nor a bound, so zero and null here can only come from
    // clearing what the vehicle left, not from overwriting it.
    EXPECT_EQ(o.n_wheels, 0);
    EXPECT_EQ(o.bound, nullptr);
    files.load(o, "car.m3d", cubeVehicle(), 256);
    EXPECT_EQ(o.n_models, 1);
    EXPECT_NE(o.bound, nullptr);
    o.free_models();
}

// The two file loaders read what the load by name reads (the load by name also sets the size).
TEST(ModelFiles, TheM3DAndA3DLoadersReadTheirFiles) {
    ModelFiles files;
    Object car, carDirect, bird, birdDirect;
    files.load(car, "car.m3d", cubeVehicle(), 256);
    files.load(bird, "bird.a3d", animatedPair(), 256);
    {
        // The model paths are full ones, so the change of directory matters just to names the
        // loaders open relative to it. The block ends before the checks and limits the change to
        // these two loads.
        ScopedChdir here(files.path());
        carDirect.load_m3d((files.path() + "/car.m3d").c_str());
        birdDirect.load_a3d((files.path() + "/bird.a3d").c_str());
    }
    EXPECT_EQ(carDirect.ID, 64);
    ASSERT_EQ(carDirect.n_models, 1);
    EXPECT_EQ(carDirect.model->num_poly, 12);
    EXPECT_EQ(carDirect.rmax, 70);
    EXPECT_EQ(carDirect.body_color_offset, 160);
    EXPECT_NE(carDirect.bound, nullptr);
    EXPECT_EQ(carDirect.draw_mode, car.draw_mode);  // the parameters are read after the model
    EXPECT_EQ(birdDirect.ID, 8);
    ASSERT_EQ(birdDirect.n_models, 2);
    EXPECT_EQ(birdDirect.models[1].num_poly, 4);
    EXPECT_EQ(birdDirect.bound, nullptr);
    for (Object* o : {&car, &carDirect, &bird, &birdDirect}) o->free_models();
}


// C3D records read into models: byte vertices and normals, triangles, bound polygons, header values, one block.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fixtures/c3d_writer.h"
#include "lib/zurur/xbuffer.h"
#include "terrain/c3d_model.h"
#include "terrain/heap.h"

using namespace fixtures;

namespace {

// A buffer over a copy of the bytes, as the loaders read a whole file.
struct Image {
    // Declared before buf because members are built in the order of declaration: buf takes the
    // address and size of this vector, which must already be filled.
    std::vector<uint8_t> bytes;
    // Holds a pointer into bytes, so the vector must keep its storage for as long as the buffer is
    // read.
    XBuffer buf;
    explicit Image(std::vector<uint8_t> b)
        : bytes(std::move(b)), buf(bytes.data(), static_cast<unsigned>(bytes.size())) {}
};

int triangleCount(const C3DRecord& r) { return static_cast<int>(r.polygons.size()); }

}  // namespace

TEST(C3DRecord, CubeReadsAsTrianglesWithEveryField) {
    C3DRecord rec = cubeModel(40);
    // Entries 6 to 8 of the header are the x, y and z offsets. Different values with one negative
    // make a swapped field or a lost sign visible.
    rec.header[6] = 7;
    rec.header[7] = -8;
    rec.header[8] = 9;
    // The side is 80, and 80 * 80 * 80 = 512000; the added half is lost if the volume passes
    // through an integer.
    rec.volume = 512000.5;
    rec.centre[0] = 1.25;
    rec.centre[1] = -2.5;
    rec.centre[2] = 3.75;
    // Nine different values, so an exchange of rows and columns would show as well as a wrong
    // offset.
    const double tensor[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9.5};
    std::memcpy(rec.tensor, tensor, sizeof tensor);
    Image img(encodeC3D(rec));

    Model m;
    // init comes before the read so that the counts, pointers and tensor start from a known empty
    // state.
    m.init();
    // The second argument picks the form in memory: 0 fills triangles and leaves polygons null, 1
    // does the reverse.
    ASSERT_TRUE(m.read(img.buf, 0));
    EXPECT_EQ(img.buf.tell(), static_cast<int>(img.bytes.size()));  // trailer skipped too
    EXPECT_EQ(loadMemHeap.size, 0);                                 // the heap let go of the block
    // A successful read hands the block to the model, which must then release it with free; free
    // sets this mark back to 0.
    EXPECT_EQ(m.memory_own, 1);
    ASSERT_EQ(m.num_vert, 8);
    ASSERT_EQ(m.num_norm, 6);
    ASSERT_EQ(m.num_poly, 12);
    EXPECT_EQ(m.polygons, nullptr);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(m.vertices[i].x, rec.vertices[i].x) << i;
        EXPECT_EQ(m.vertices[i].y, rec.vertices[i].y) << i;
        EXPECT_EQ(m.vertices[i].z, rec.vertices[i].z) << i;
    }
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(m.normals[i].x, rec.normals[i].x) << i;
        EXPECT_EQ(m.normals[i].y, rec.normals[i].y) << i;
        EXPECT_EQ(m.normals[i].z, rec.normals[i].z) << i;
        EXPECT_EQ(m.normals[i].power, rec.normals[i].power) << i;
    }
    for (int p = 0; p < triangleCount(rec); ++p) {
        const ModelTriangle& t = m.triangles[p];
        for (int k = 0; k < 3; ++k) {
            // Corner numbers from the file become pointers into the model's own arrays. They hold
            // only while those arrays stay where they are, so the arrays cannot be moved or
            // released separately from the faces.
            EXPECT_EQ(t.vertices[k], m.vertices + rec.polygons[p].vertices[k]) << p;
            EXPECT_EQ(t.normals[k], m.normals + rec.polygons[p].normals[k]) << p;
        }
        EXPECT_EQ(t.color_id, rec.polygons[p].colorId) << p;
        EXPECT_EQ(t.middle_x, rec.polygons[p].middle[0]) << p;
        EXPECT_EQ(t.middle_y, rec.polygons[p].middle[1]) << p;
        EXPECT_EQ(t.middle_z, rec.polygons[p].middle[2]) << p;
    }
    // Listed in the order of the file's header, so that one loop can compare the named fields by
    // index: maxima, minima, offsets, then the radius.
    const int32_t header[10] = {m.xmax, m.ymax, m.zmax, m.xmin, m.ymin, m.zmin, m.x_off, m.y_off, m.z_off, m.rmax};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(header[i], rec.header[i]) << i;
    EXPECT_EQ(m.volume, 512000.5);
    EXPECT_EQ(m.rcm, Real3(1.25, -2.5, 3.75));
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(m.J[i], tensor[i]) << i;
    m.free();
    EXPECT_EQ(m.num_vert, 0);
    EXPECT_EQ(m.vertices, nullptr);
    EXPECT_EQ(m.triangles, nullptr);
    EXPECT_EQ(m.memory_own, 0);
}

// Bound faces store their own corner count, so one reader serves the cube with 6 faces of 4
// corners and the tetrahedron with 4 faces of 3.
TEST(C3DRecord, BoundPolygonsOfThreeAndFourCorners) {
    struct Case {
        const char* name;
        C3DRecord rec;
        int corners;
    };
    const Case cases[] = {{"cube of quadrilaterals", cubeBound(30), 4}, {"tetrahedron", tetrahedronBound(20), 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image img(encodeC3D(c.rec));
        Model m;
        m.init();
        ASSERT_TRUE(m.read(img.buf, 1));
        EXPECT_EQ(loadMemHeap.size, 0);
        EXPECT_EQ(m.triangles, nullptr);
        ASSERT_EQ(m.num_poly, static_cast<int>(c.rec.polygons.size()));
        for (int p = 0; p < m.num_poly; ++p) {
            const ModelPolygon& poly = m.polygons[p];
            const C3DPolygon& src = c.rec.polygons[p];
            // Stops the test on a mismatch, because the loop below indexes the corner arrays up to
            // this count.
            ASSERT_EQ(poly.num_vert, c.corners);
            for (int k = 0; k < c.corners; ++k) {
                EXPECT_EQ(poly.vertices[k], m.vertices + src.vertices[k]);
                EXPECT_EQ(poly.normals[k], m.normals + src.normals[k]);
            }
            EXPECT_EQ(poly.color_id, src.colorId);
            // A bound face keeps the flat normal and its power from its own record, in addition to
            // the normals its corners point to.
            EXPECT_EQ(poly.flat_x, src.flatNormal[0]);
            EXPECT_EQ(poly.flat_y, src.flatNormal[1]);
            EXPECT_EQ(poly.flat_z, src.flatNormal[2]);
            EXPECT_EQ(poly.flat_power, src.flatPower);
            EXPECT_EQ(poly.middle_x, src.middle[0]);
            EXPECT_EQ(poly.middle_y, src.middle[1]);
            EXPECT_EQ(poly.middle_z, src.middle[2]);
        }
        m.free();
    }
}

TEST(C3DRecord, ColourIdsOutsideTheTableBecomeTheBodyColour) {
    struct Case {
        int stored, kept;
    };
    // Both edges of the range are covered: 0 and 24 are kept, while 25 and -3 become 1. The read
    // still succeeds, so a strange id does not reject the model.
    const Case cases[] = {{0, 0}, {24, 24}, {25, 1}, {30, 1}, {1000, 1}, {-3, 1}};
    for (const Case& c : cases) {
        C3DRecord rec = tetrahedronModel(20);
        rec.polygons[2].colorId = c.stored;
        // The replacement has to work in both memory forms, so the record is encoded and read once
        // as triangles and once as bound polygons.
        for (int bound = 0; bound < 2; ++bound) {
            Image img(encodeC3D(rec));
            Model m;
            m.init();
            ASSERT_TRUE(m.read(img.buf, bound));
            EXPECT_EQ(bound ? m.polygons[2].color_id : m.triangles[2].color_id, c.kept)
                << "stored " << c.stored << " bound " << bound;
            m.free();
        }
    }
}

TEST(C3DRecord, ReadsConsecutiveRecordsFromOneBuffer) {
    std::vector<uint8_t> bytes = encodeC3D(cubeModel(10));
    std::vector<uint8_t> second = encodeC3D(tetrahedronBound(12));
    // Taken before the insert, since afterwards the size covers both records. It marks where the
    // second one begins.
    const size_t first = bytes.size();
    bytes.insert(bytes.end(), second.begin(), second.end());
    Image img(bytes);
    Model a, b;
    a.init();
    b.init();
    ASSERT_TRUE(a.read(img.buf, 0));
    // The first read must also step over its trailer, or the second would take trailer bytes for
    // its version and counts.
    EXPECT_EQ(img.buf.tell(), static_cast<int>(first));
    ASSERT_TRUE(b.read(img.buf, 1));
    EXPECT_EQ(img.buf.tell(), static_cast<int>(bytes.size()));
    EXPECT_EQ(a.num_poly, 12);
    EXPECT_EQ(b.num_poly, 4);
    // The first vertex of this tetrahedron lies at x = 12, the size it was made with, which shows
    // that b was filled from the second record.
    EXPECT_EQ(b.vertices[0].x, 12);
    a.free();
    b.free();
}

TEST(C3DRecord, EmptyModelHasIdentityTensorAndKeepsItsVolume) {
    // The fields are given odd values first, so the checks after init show which of them it resets
    // and which it leaves alone.
    Model m;
    m.volume = 42.0;
    m.rcm = Real3(1, 2, 3);
    m.J[1] = 5.0;
    m.num_vert = 3;
    m.init();
    EXPECT_EQ(m.num_vert, 0);
    EXPECT_EQ(m.rcm, Real3());
    EXPECT_TRUE(m.J == Matrix33::identity());
    // The volume is the exception to the reset: an emptied model still reports the value it had
    // before.
    EXPECT_EQ(m.volume, 42.0);
}

TEST(C3DRecord, AccountingUsesTheFileFormatsFourBytePointers) {
    // Triangles: 6 per vertex, 5 per normal, 28 per triangle; bound: 24 per polygon and 8 per corner.
    EXPECT_EQ(Model::accounted_size(8, 6, 12, 36, 0), 6 * 8 + 5 * 6 + 28 * 12);
    // The corner count matters in this form alone: 48 + 30 + 144 + 192 = 414. The 8 bytes per
    // corner are one vertex and one normal pointer of 4 bytes each. The triangle form also comes
    // to 414, as 48 + 30 + 336, where 28 per triangle is six such pointers and 4 further bytes. On
    // a 64-bit build real pointers are wider, so sizeof would not give these totals.
    EXPECT_EQ(Model::accounted_size(8, 6, 6, 24, 1), 6 * 8 + 5 * 6 + 24 * 6 + 8 * 24);
}

TEST(C3DRecord, ErrorsComeBackByReturnAndLeaveNothingHeld) {
    struct Case {
        const char* name;
        C3DRecord rec;
        int bound;
        size_t cut;  // bytes dropped from the end
        const char* message;
        // For an unexpected end of file the value is the position where the refused read starts;
        // for a bad count or index it is the offending number.
        int code, value;
    };
    // Takes the record by value and returns the changed copy, which lets a case be written as one
    // expression.
    auto with = [](C3DRecord r, auto change) {
        change(r);
        return r;
    };
    // The full cube record is 1084 bytes, the last 12 * 12 = 144 of them trailer. Losing one byte
    // fails at 1084 - 144 = 940, though the trailer is skipped and not stored. Cutting 984 bytes
    // leaves 100, so the version reads and the rest of the header fails at 4. A vertex count of 1
    // << 28 at 19 bytes each needs 5100273664 bytes, beyond 32 bits, and is refused at 176, right
    // behind the header. Counting 28 corners for 24 leaves 4 * 8 = 32 bytes unfilled, which is an
    // error too.
    const Case cases[] = {
        {"version 7", with(cubeModel(), [](C3DRecord& r) { r.version = 7; }), 0, 0, "Incorrect C3D version", 7, -1},
        {"version 7 bound", with(cubeBound(), [](C3DRecord& r) { r.version = 7; }), 1, 0, "Incorrect C3D version", 1,
         -1},
        {"version 3", with(cubeModel(), [](C3DRecord& r) { r.version = 3; }), 0, 0,
         "C3D - old version.You need to update all m3d & a3d", 1, -1},
        {"quadrilateral in a triangle model", cubeBound(), 0, 0, "Non triangular 3D model", 1, -1},
        {"too few corners counted", with(cubeBound(), [](C3DRecord& r) { r.numRefs = 20; }), 1, 0,
         "Load mem heap overflow at addr", 1, 16},
        {"too many corners counted", with(cubeBound(), [](C3DRecord& r) { r.numRefs = 28; }), 1, 0,
         "Abundance of locked memory", 1, -1},
        {"vertex index past the vertices", with(cubeModel(), [](C3DRecord& r) { r.polygons[3].vertices[1] = 8; }), 0,
         0, "C3D - bad vertex index", 1, 8},
        {"negative normal index", with(cubeModel(), [](C3DRecord& r) { r.polygons[0].normals[2] = -1; }), 0, 0,
         "C3D - bad normal index", 1, -1},
        {"negative vertex count", with(cubeModel(), [](C3DRecord& r) { r.numVert = -1; }), 0, 0, "C3D - bad count", 1,
         -1},
        {"counts beyond the file", with(cubeModel(), [](C3DRecord& r) { r.numVert = 1 << 28; }), 0, 0,
         "C3D - unexpected end of file", 1, 176},
        {"trailer cut short", cubeModel(), 0, 1, "C3D - unexpected end of file", 1, 1084 - 144},
        {"header cut short", cubeModel(), 0, 1084 - 100, "C3D - unexpected end of file", 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = encodeC3D(c.rec);
        bytes.resize(bytes.size() - c.cut);
        Image img(bytes);
        Model m;
        m.init();
        C3DStatus s = m.read(img.buf, c.bound);
        ASSERT_FALSE(s);
        EXPECT_STREQ(s.message, c.message);
        EXPECT_EQ(s.code, c.code);
        EXPECT_EQ(s.value, c.value);
        // A failed read has to give its block back, otherwise it would still sit in the shared
        // heap when the next case starts. The model owns nothing afterwards, which is why the loop
        // has no call to free.
        EXPECT_EQ(loadMemHeap.size, 0);
        EXPECT_EQ(m.memory_own, 0);
        EXPECT_EQ(m.vertices, nullptr);
    }
}

// A tiny record typed out byte for byte from the file layout (little-endian; 0xAA and 0xBB fill the bytes
// the reader skips): three vertices, two normals, two triangles, 367 bytes in all.
static const uint8_t TinyModel[] = {
    // Header, 176 bytes.
    0x08, 0x00, 0x00, 0x00,  // version 8
    0x03, 0x00, 0x00, 0x00,  // num_vert 3
    0x02, 0x00, 0x00, 0x00,  // num_norm 2
    0x02, 0x00, 0x00, 0x00,  // num_poly 2
    0x06, 0x00, 0x00, 0x00,  // num_refs 6
    0x14, 0x00, 0x00, 0x00,  // xmax 20
    0x0A, 0x00, 0x00, 0x00,  // ymax 10
    0x05, 0x00, 0x00, 0x00,  // zmax 5
    0xEC, 0xFF, 0xFF, 0xFF,  // xmin -20
    0xF6, 0xFF, 0xFF, 0xFF,  // ymin -10
    0x00, 0x00, 0x00, 0x00,  // zmin 0
    0x03, 0x00, 0x00, 0x00,  // x offset 3
    0xFC, 0xFF, 0xFF, 0xFF,  // y offset -4
    0x02, 0x01, 0x00, 0x00,  // z offset 258
    0x17, 0x00, 0x00, 0x00,  // radius 23
    0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA,  // three unused int32
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x40,  // volume 2.5
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F,  // centre of mass x 1.0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0xBF,  //                y -0.5
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //                z 0.0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F,  // tensor [0] 1.0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0xBF,  //        [1] -1.0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //        [2] 0.0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //        [3] 0.0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40,  //        [4] 2.0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //        [5] 0.0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //        [6] 0.0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //        [7] 0.0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x3F,  //        [8] 0.5
    // Vertices, 19 bytes each: 12 skipped, x, y, z, 4 skipped.
    // (20, -10, 0)
    0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0x14, 0xF6, 0x00, 0xAA, 0xAA, 0xAA, 0xAA,
    // (-20, 10, 5)
    0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xEC, 0x0A, 0x05, 0xAA, 0xAA, 0xAA, 0xAA,
    // (0, 10, 0)
    0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0x00, 0x0A, 0x00, 0xAA, 0xAA, 0xAA, 0xAA,
    // Normals, 8 bytes each: x, y, z, power, 4 skipped.
    0x00, 0x00, 0x7F, 0x00, 0xAA, 0xAA, 0xAA, 0xAA,  // (0, 0, 127), diffuse only
    0x81, 0x00, 0x00, 0x08, 0xAA, 0xAA, 0xAA, 0xAA,  // (-127, 0, 0), power 8
    // Polygon 0, 23 + 8 * 3 bytes.
    0x03, 0x00, 0x00, 0x00,  // 3 vertices
    0xAA, 0xAA, 0xAA, 0xAA,  // skipped
    0x07, 0x00, 0x00, 0x00,  // colour id 7
    0xAA, 0xAA, 0xAA, 0xAA,  // skipped
    0x00, 0x00, 0x7F, 0x00,  // flat normal (0, 0, 127), power 0
    0x00, 0x03, 0x01,        // middle (0, 3, 1)
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // vertex 0, normal 0
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // vertex 1, normal 0
    0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,  // vertex 2, normal 1
    // Polygon 1.
    0x03, 0x00, 0x00, 0x00,  // 3 vertices
    0xAA, 0xAA, 0xAA, 0xAA,  // skipped
    0x1E, 0x00, 0x00, 0x00,  // colour id 30: above 24, read as 1
    0xAA, 0xAA, 0xAA, 0xAA,  // skipped
    0x81, 0x00, 0x00, 0x08,  // flat normal (-127, 0, 0), power 8
    0xF9, 0x03, 0x02,        // middle (-7, 3, 2)
    0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,  // vertex 2, normal 1
    0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,  // vertex 1, normal 1
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // vertex 0, normal 0
    // Trailer, 12 bytes per polygon, skipped.
    0xBB, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB,
    0xBB, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB,
};
// A byte dropped or doubled in the dump would shift the fields behind it; this stops the build
// instead. The sum is 176 + 57 + 16 + 94 + 24, where 47 is a polygon's 23 fixed bytes plus 3
// corners of 8.
static_assert(sizeof TinyModel == 367, "176 + 3 * 19 + 2 * 8 + 2 * 47 + 2 * 12");

// The byte dump read both ways, field by field.
TEST(C3DRecord, HandWrittenBytesReadFieldByField) {
    // The file has one layout for both forms, so the same bytes must give the same vertices,
    // normals and header values whichever form is asked for.
    for (int bound : {0, 1}) {
        SCOPED_TRACE(bound ? "bound" : "triangles");
        Image img(std::vector<uint8_t>(TinyModel, TinyModel + sizeof TinyModel));
        Model m;
        m.init();
        ASSERT_TRUE(m.read(img.buf, bound));
        // The end position includes the 24 trailer bytes, although their 0xBB filling appears in
        // no field.
        EXPECT_EQ(img.buf.tell(), 367);
        EXPECT_EQ(loadMemHeap.size, 0);
        EXPECT_EQ(m.memory_own, 1);
        ASSERT_EQ(m.num_vert, 3);
        ASSERT_EQ(m.num_norm, 2);
        ASSERT_EQ(m.num_poly, 2);
        EXPECT_EQ(m.xmax, 20);
        EXPECT_EQ(m.ymax, 10);
        EXPECT_EQ(m.zmax, 5);
        EXPECT_EQ(m.xmin, -20);
        EXPECT_EQ(m.ymin, -10);
        EXPECT_EQ(m.zmin, 0);
        EXPECT_EQ(m.x_off, 3);
        EXPECT_EQ(m.y_off, -4);
        // Stored as 02 01 00 00, that is 2 + 1 * 256. A reader that kept just the low byte would
        // give 2.
        EXPECT_EQ(m.z_off, 258);
        EXPECT_EQ(m.rmax, 23);
        EXPECT_EQ(m.volume, 2.5);
        EXPECT_EQ(m.rcm, Real3(1.0, -0.5, 0.0));
        const double tensor[9] = {1.0, -1.0, 0, 0, 2.0, 0, 0, 0, 0.5};
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(m.J[i], tensor[i]) << i;
        // Coordinates are signed bytes: 0xEC is 236 - 256 = -20 and 0xF6 is 246 - 256 = -10. Read
        // as unsigned they would come out as 236 and 246.
        const int vertices[3][3] = {{20, -10, 0}, {-20, 10, 5}, {0, 10, 0}};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(m.vertices[i].x, vertices[i][0]) << i;
            EXPECT_EQ(m.vertices[i].y, vertices[i][1]) << i;
            EXPECT_EQ(m.vertices[i].z, vertices[i][2]) << i;
        }
        EXPECT_EQ(m.normals[0].x, 0);
        EXPECT_EQ(m.normals[0].y, 0);
        EXPECT_EQ(m.normals[0].z, 127);
        EXPECT_EQ(m.normals[0].power, 0);
        // 0x81 is 129 - 256 = -127, the negative counterpart of the 0x7F in the first normal.
        EXPECT_EQ(m.normals[1].x, -127);
        EXPECT_EQ(m.normals[1].y, 0);
        EXPECT_EQ(m.normals[1].z, 0);
        EXPECT_EQ(m.normals[1].power, 8);
        // Per polygon: vertex and normal numbers, colour id, middle point.
        const int refs[2][3][2] = {{{0, 0}, {1, 0}, {2, 1}}, {{2, 1}, {1, 1}, {0, 0}}};
        const int colours[2] = {7, 1};
        // The middle point is signed as well: 0xF9 is 249 - 256 = -7.
        const int middles[2][3] = {{0, 3, 1}, {-7, 3, 2}};
        for (int p = 0; p < 2; ++p) {
            SCOPED_TRACE(p);
            if (!bound) {
                ASSERT_EQ(m.polygons, nullptr);
                const ModelTriangle& t = m.triangles[p];
                for (int k = 0; k < 3; ++k) {
                    // Polygon 1 lists its corners as 2, 1, 0, so this also checks that the order
                    // in the file is kept and not sorted.
                    EXPECT_EQ(t.vertices[k], m.vertices + refs[p][k][0]) << k;
                    EXPECT_EQ(t.normals[k], m.normals + refs[p][k][1]) << k;
                }
                EXPECT_EQ(t.color_id, colours[p]);
                EXPECT_EQ(t.middle_x, middles[p][0]);
                EXPECT_EQ(t.middle_y, middles[p][1]);
                EXPECT_EQ(t.middle_z, middles[p][2]);
            } else {
                ASSERT_EQ(m.triangles, nullptr);
                const ModelPolygon& q = m.polygons[p];
                ASSERT_EQ(q.num_vert, 3);
                for (int k = 0; k < 3; ++k) {
                    EXPECT_EQ(q.vertices[k], m.vertices + refs[p][k][0]) << k;
                    EXPECT_EQ(q.normals[k], m.normals + refs[p][k][1]) << k;
                }
                EXPECT_EQ(q.color_id, colours[p]);
                EXPECT_EQ(q.middle_x, middles[p][0]);
                EXPECT_EQ(q.middle_y, middles[p][1]);
                EXPECT_EQ(q.middle_z, middles[p][2]);
                // Polygon 0 expects (0, 0, 127) with power 0 and polygon 1 expects (-127, 0, 0)
                // with power 8; the choice on p spells out the two sets.
                EXPECT_EQ(q.flat_x, p ? -127 : 0);
                EXPECT_EQ(q.flat_y, 0);
                EXPECT_EQ(q.flat_z, p ? 0 : 127);
                EXPECT_EQ(q.flat_power, p ? 8 : 0);
            }
        }
        m.free();
    }
}

// The fatal-on-error form of reading a bound record: a good record reads as with the checking core.
TEST(C3DRecord, LoadBoundReadsAPolygonRecord) {
    Image img(encodeC3D(tetrahedronBound(12)));
    Model m;
    m.init();
    // There is no status to test here, so success shows in the fields below.
    m.load_bound(img.buf);
    EXPECT_EQ(m.num_poly, 4);
    // No flag was passed, so a null triangles pointer with filled polygons shows that this call
    // picks the polygon form itself.
    EXPECT_EQ(m.triangles, nullptr);
    EXPECT_EQ(m.polygons[0].num_vert, 3);
    EXPECT_EQ(m.vertices[0].x, 12);
    m.free();
}


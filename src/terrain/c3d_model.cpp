// C3D models: reading C3D records into exact-size blocks, and the .m3d and .a3d file loaders of Object.
#include "terrain/c3d_model.h"

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "lib/zurur/xbuffer.h"
#include "lib/zurur/xerrh.h"
#include "lib/zurur/xstream.h"
#include "terrain/heap.h"
#include "terrain/object.h"

namespace {

const char kIncorrectVersion[] = "Incorrect C3D version";
const char kOldVersion[] = "C3D - old version.You need to update all m3d & a3d";
const char kNonTriangular[] = "Non triangular 3D model";
const char kAbundance[] = "Abundance of locked memory";
const char kUnknownExtension[] = "Unable to recognize 3d model file extension";
// Checks of our own: a file that ends early, a count or an index that does not fit the file or the model.
const char kTruncated[] = "C3D - unexpected end of file";
const char kBadCount[] = "C3D - bad count";
const char kBadVertex[] = "C3D - bad vertex index";
const char kBadNormal[] = "C3D - bad normal index";

C3DStatus failure(const char* message, int code, int64_t value) {
    C3DStatus s;
    s.message = message;
    s.code = code;
    s.value = value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : static_cast<int>(value);
    return s;
}

// The record a C3D error is written with: an exit code that is a multiple of 256 would read as success, so
// such a code is written (and exits) as 1.
C3DStatus forRecord(C3DStatus status) {
    if (!status.ok() && !(status.code & 255))
        status.code = 1;
    return status;
}

// The record's reader: the bounded reader over the buffer's bytes, at the buffer's read position.
XReader readerOf(const XBuffer& file) {
    XReader r(file.buf, file.buf && file.size > 0 ? static_cast<size_t>(file.size) : 0);
    r.seek(file.offset > 0 ? static_cast<size_t>(file.offset) : 0);
    return r;
}

// True when n more bytes remain (checked before reads whose sizes come from counts of the file).
bool has(const XReader& r, int64_t n) { return r.ok() && n >= 0 && static_cast<uint64_t>(n) <= r.remaining(); }
C3DStatus truncated(const XReader& r) { return failure(kTruncated, 1, static_cast<int64_t>(r.tell())); }

// What the checking pass learned of a record, for the filling pass.
struct RecordCounts {
    int64_t numVert = 0, numNorm = 0, numPoly = 0, refs = 0;
};

// Walks one record, checking every count and index against the file and the accounting of the load heap,
// without touching memory; on success `r` stands behind the record's trailer.
C3DStatus checkRecord(XReader& r, int bound, RecordCounts& out) {
    if (!has(r, 4))
        return truncated(r);
    int version = r.s32();
    if (version != C3D_VERSION && version != C3D_OLD_VERSION)
        return failure(kIncorrectVersion, bound ? 1 : version, -1);
    if (!has(r, C3D_HEADER_SIZE - 4))
        return truncated(r);
    int64_t nv = r.s32(), nn = r.s32(), np = r.s32(), nrefs = r.s32();
    r.skip(C3D_HEADER_SIZE - 20);
    if (version == C3D_OLD_VERSION)
        return failure(kOldVersion, 1, -1);
    for (int64_t count : {nv, nn, np})
        if (count < 0)
            return failure(kBadCount, 1, count);
    // Every polygon takes at least its fixed part and its trailer entry.
    if (!has(r, nv * C3D_VERTEX_SIZE + nn * C3D_NORMAL_SIZE + np * (C3D_POLYGON_SIZE + C3D_TRAILER_SIZE)))
        return truncated(r);
    r.skip(nv * C3D_VERTEX_SIZE + nn * C3D_NORMAL_SIZE);

    // The load heap's accounting in the file format's units: one block, carved in order, used exactly.
    const int64_t accounted = Model::accounted_size(nv, nn, np, nrefs, bound);
    int64_t used = 0;
    auto carve = [&](int64_t piece) {
        used += piece;
        return used <= accounted;
    };
    const char* overflow = loadMemHeap.overflowMessage;
    if (!carve(6 * nv))
        return failure(overflow, 1, 6 * nv);
    if (!carve(5 * nn))
        return failure(overflow, 1, 5 * nn);
    if (!carve((bound ? 24 : 28) * np))
        return failure(overflow, 1, (bound ? 24 : 28) * np);

    int64_t refs = 0;
    for (int64_t i = 0; i < np; ++i) {
        if (!has(r, C3D_POLYGON_SIZE))
            return truncated(r);
        int64_t n = r.s32();
        r.skip(C3D_POLYGON_SIZE - 4);
        if (!bound && n != 3)
            return failure(kNonTriangular, 1, -1);
        if (n < 0)
            return failure(kBadCount, 1, n);
        if (!has(r, 8 * n))
            return truncated(r);
        if (bound) {
            if (!carve(4 * n) || !carve(4 * n))
                return failure(overflow, 1, 4 * n);
        }
        for (int64_t k = 0; k < n; ++k) {
            int32_t vi = r.s32(), ni = r.s32();
            if (vi < 0 || vi >= nv)
                return failure(kBadVertex, 1, vi);
            if (ni < 0 || ni >= nn)
                return failure(kBadNormal, 1, ni);
        }
        refs += n;
    }
    if (!has(r, np * C3D_TRAILER_SIZE))
        return truncated(r);
    r.skip(np * C3D_TRAILER_SIZE);
    if (used < accounted)
        return failure(kAbundance, 1, -1);
    out.numVert = nv;
    out.numNorm = nn;
    out.numPoly = np;
    out.refs = refs;
    return C3DStatus{};
}

// Size of the real block: the byte arrays, padding to pointer alignment, the polygon records and (bound
// models) the per-polygon pointer arrays.
int64_t bytePart(const RecordCounts& c) { return 6 * c.numVert + 5 * c.numNorm; }
int64_t padding(const RecordCounts& c) {
    const int64_t align = alignof(ModelTriangle) > alignof(ModelPolygon) ? alignof(ModelTriangle)
                                                                          : alignof(ModelPolygon);
    return (align - bytePart(c) % align) % align;
}
int64_t realSize(const RecordCounts& c, int bound) {
    int64_t polys = bound ? int64_t(sizeof(ModelPolygon)) * c.numPoly + 2 * int64_t(sizeof(void*)) * c.refs
                          : int64_t(sizeof(ModelTriangle)) * c.numPoly;
    return bytePart(c) + padding(c) + polys;
}

}  // namespace

void c3d_check(const C3DStatus& status) { xtAbortOnFailure(forRecord(status)); }

int64_t Model::accounted_size(int64_t numVert, int64_t numNorm, int64_t numPoly, int64_t numRefs, int bound) {
    return bound ? 6 * numVert + 5 * numNorm + 24 * numPoly + 8 * numRefs : 6 * numVert + 5 * numNorm + 28 * numPoly;
}

void Model::init() {
    num_vert = num_norm = num_poly = 0;
    vertices = nullptr;
    normals = nullptr;
    triangles = nullptr;
    polygons = nullptr;
    memory_own = 0;
    rcm = Real3();
    J = Matrix33::identity();
}

void Model::free() {
    if (memory_own)
        MemoryHeap::free_block(vertices);
    init();
}

void Model::load(XBuffer& file) { c3d_check(read(file, 0)); }
void Model::load_bound(XBuffer& file) { c3d_check(read(file, 1)); }

C3DStatus Model::read(XBuffer& file, int bound) {
    XReader check = readerOf(file);
    RecordCounts counts;
    C3DStatus status = checkRecord(check, bound, counts);
    if (!status) {
        init();
        return status;
    }
    const int64_t total = realSize(counts, bound);
    if (total > std::numeric_limits<int>::max()) {
        init();
        return failure(kBadCount, 1, counts.numPoly);
    }

    // The record is sound: fill one exact block from the load heap.
    XReader r = readerOf(file);
    r.skip(4);
    num_vert = static_cast<int32_t>(r.s32());
    num_norm = static_cast<int32_t>(r.s32());
    num_poly = static_cast<int32_t>(r.s32());
    r.skip(4);
    int32_t* header[10] = {&xmax, &ymax, &zmax, &xmin, &ymin, &zmin, &x_off, &y_off, &z_off, &rmax};
    for (int32_t* h : header)
        *h = r.s32();
    r.skip(12);
    volume = r.f64();
    rcm.x = r.f64();
    rcm.y = r.f64();
    rcm.z = r.f64();
    for (int i = 0; i < 9; ++i)
        J[i] = r.f64();

    loadMemHeap.alloc(static_cast<int>(total));
    memory_own = 1;
    vertices = static_cast<ModelVertex*>(loadMemHeap.carve(static_cast<int>(6 * counts.numVert)));
    normals = static_cast<ModelNormal*>(loadMemHeap.carve(static_cast<int>(5 * counts.numNorm)));
    loadMemHeap.carve(static_cast<int>(padding(counts)));
    triangles = nullptr;
    polygons = nullptr;
    if (bound)
        polygons = static_cast<ModelPolygon*>(loadMemHeap.carve(static_cast<int>(sizeof(ModelPolygon) * num_poly)));
    else
        triangles =
            static_cast<ModelTriangle*>(loadMemHeap.carve(static_cast<int>(sizeof(ModelTriangle) * num_poly)));

    for (int i = 0; i < num_vert; ++i) {
        r.skip(12);
        ModelVertex& v = vertices[i];
        v.x = r.s8();
        v.y = r.s8();
        v.z = r.s8();
        v.sy = v.sx = v.h = 0;
        r.skip(4);
    }
    for (int i = 0; i < num_norm; ++i) {
        ModelNormal& n = normals[i];
        n.x = r.s8();
        n.y = r.s8();
        n.z = r.s8();
        n.power = r.u8();
        n.light = 0;
        r.skip(4);
    }
    for (int i = 0; i < num_poly; ++i) {
        int n = r.s32();
        r.skip(4);
        int colorId = r.s32();
        uint8_t color = static_cast<uint8_t>(colorId > 24 || colorId < 0 ? 1 : colorId);
        r.skip(4);
        int8_t fx = r.s8(), fy = r.s8(), fz = r.s8();
        uint8_t fp = r.u8();
        int8_t mx = r.s8(), my = r.s8(), mz = r.s8();
        if (bound) {
            ModelPolygon& p = polygons[i];
            p.num_vert = n;
            p.vertices = static_cast<ModelVertex**>(loadMemHeap.carve(static_cast<int>(sizeof(void*) * n)));
            p.normals = static_cast<ModelNormal**>(loadMemHeap.carve(static_cast<int>(sizeof(void*) * n)));
            p.color_id = color;
            p.middle_x = mx;
            p.middle_y = my;
            p.middle_z = mz;
            p.flat_x = fx;
            p.flat_y = fy;
            p.flat_z = fz;
            p.flat_light = 0;
            p.flat_power = fp;
            for (int k = 0; k < n; ++k) {
                p.vertices[k] = vertices + r.s32();
                p.normals[k] = normals + r.s32();
            }
        } else {
            ModelTriangle& t = triangles[i];
            t.color_id = color;
            t.middle_x = mx;
            t.middle_y = my;
            t.middle_z = mz;
            for (int k = 0; k < 3; ++k) {
                t.vertices[k] = vertices + r.s32();
                t.normals[k] = normals + r.s32();
            }
        }
    }
    r.skip(int64_t(C3D_TRAILER_SIZE) * num_poly);
    loadMemHeap.end();
    file.offset = static_cast<int>(r.tell());
    return C3DStatus{};
}

// ---- Object's model files ----

namespace {

// Loads a model file through one of Object's checking readers, then the model's parameters. A file that
// cannot be read reports the record the file layer writes for it.
XLoadStatus readModelFile(Object& object, const char* fileName, C3DStatus (Object::*read)(XBuffer&)) {
    std::vector<uint8_t> bytes;
    if (!xtReadWholeFile(fileName, bytes))
        return XLoadStatus::failure("CREATE/OPEN FAILURE", (std::string("File name:") + fileName).c_str(), 1, 0);
    XBuffer buf(bytes.empty() ? nullptr : bytes.data(), static_cast<unsigned>(bytes.size()));
    buf.size = static_cast<int>(bytes.size());
    C3DStatus s = (object.*read)(buf);
    if (!s)
        return forRecord(s);
    object.load_parameters(fileName);
    return XLoadStatus::success();
}

}  // namespace

C3DStatus Object::read_m3d(XBuffer& file) {
    free_models();  // a reload replaces what the object held
    n_models = 1;
    models = new Model[1];
    bound = new Model[1];
    model = models;
    C3DStatus s = models[0].read(file, 0);
    if (!s)
        return s;
    XReader r = readerOf(file);
    if (!has(r, 32))
        return truncated(r);
    xmax = r.s32();
    ymax = r.s32();
    zmax = r.s32();
    rmax = r.s32();
    int32_t wheels_count = r.s32();
    int32_t debris_count = r.s32();
    body_color_offset = r.s32();
    body_color_shift = r.s32();
    file.offset = static_cast<int>(r.tell());
    if (wheels_count < 0)
        return failure(kBadCount, 1, wheels_count);
    if (debris_count < 0)
        return failure(kBadCount, 1, debris_count);
    // Each wheel takes at least 40 bytes, each debris pair two headers.
    if (!has(r, int64_t(wheels_count) * 40 + int64_t(debris_count) * 2 * C3D_HEADER_SIZE))
        return truncated(r);
    if (wheels_count) {
        wheels = new Wheel[wheels_count];
        n_wheels = wheels_count;
    }
    if (debris_count) {
        debris_models = new Model[debris_count];
        debris_bounds = new Model[debris_count];
        n_debris = debris_count;
    }
    for (int i = 0; i < n_wheels; ++i) {
        Wheel& w = wheels[i];
        r = readerOf(file);
        if (!has(r, 40))
            return truncated(r);
        w.steer = r.s32();
        w.r.x = r.f64();
        w.r.y = r.f64();
        w.r.z = r.f64();
        for (int32_t& v : w.values)
            v = r.s32();
        file.offset = static_cast<int>(r.tell());
        if (w.steer && !(s = w.model.read(file, 0)))
            return s;
        w.work = 0.0;
    }
    for (int i = 0; i < n_debris; ++i) {
        if (!(s = debris_models[i].read(file, 0)) || !(s = debris_bounds[i].read(file, 1)))
            return s;
    }
    if (!(s = bound->read(file, 1)))
        return s;
    r = readerOf(file);
    if (!has(r, 4))
        return truncated(r);
    slot_mask = r.s32();
    if (slot_mask) {
        if (!has(r, 3 * 16))
            return truncated(r);
        for (int n = 0; n < 3; ++n) {
            slot_positions[n].x = r.s32();
            slot_positions[n].y = r.s32();
            slot_positions[n].z = r.s32();
            slot_angles[n] = r.s32();
            slot_data[n] = nullptr;
        }
    }
    file.offset = static_cast<int>(r.tell());
    return C3DStatus{};
}

C3DStatus Object::read_a3d(XBuffer& file) {
    free_models();  // a reload replaces what the object held
    XReader r = readerOf(file);
    if (!has(r, 28))
        return truncated(r);
    int32_t frames = r.s32();
    xmax = r.s32();
    ymax = r.s32();
    zmax = r.s32();
    rmax = r.s32();
    body_color_offset = r.s32();
    body_color_shift = r.s32();
    file.offset = static_cast<int>(r.tell());
    // An animation needs a frame to show: the renderer picks a frame modulo the count.
    if (frames < 1)
        return failure(kBadCount, 1, frames);
    if (!has(r, int64_t(frames) * C3D_HEADER_SIZE))
        return truncated(r);
    n_models = frames;
    models = new Model[frames];
    for (int i = 0; i < frames; ++i) {
        C3DStatus s = models[i].read(file, 0);
        if (!s)
            return s;
    }
    ID = 8;
    model = models;
    return C3DStatus{};
}

void Object::load_m3d(const char* fileName) { xtAbortOnFailure(readModelFile(*this, fileName, &Object::read_m3d)); }

void Object::load_a3d(const char* fileName) { xtAbortOnFailure(readModelFile(*this, fileName, &Object::read_a3d)); }

void Object::load_model(const char* fileName, int size) { xtAbortOnFailure(read_model(fileName, size)); }

XLoadStatus Object::read_model(const char* fileName, int size) {
    const char* name = fileName ? fileName : "";
    if (std::strstr(name, ".m3d")) {
        scale_size = scale_size_copy = size / 256.0;
        return readModelFile(*this, name, &Object::read_m3d);
    }
    if (std::strstr(name, ".a3d")) {
        scale_size = scale_size_copy = size / 256.0;
        return readModelFile(*this, name, &Object::read_a3d);
    }
    return XLoadStatus::failure(kUnknownExtension);
}

void Object::set_slot_data(int n, Object* value) {
    if (n >= 0 && n < 3 && (slot_mask >> n & 1))
        slot_data[n] = value;
}

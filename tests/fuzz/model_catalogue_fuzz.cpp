// Fuzz target of the model catalogue's section of game.lst, read through the in-memory text reader. The
// models it may name are "cube.m3d" and "pair.a3d" of a private directory (with the physics parameter files
// a model load reads); every other name fails by status.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fixtures/c3d_writer.h"
#include "fixtures/common_prm_writer.h"
#include "fixtures/tempdir.h"
#include "terrain/model_catalogue.h"
#include "terrain/parser.h"

namespace {

// The directory of the two model files, made once and made the working directory for the whole run.
struct ModelDirectory {
    fixtures::TempDir dir{fixtures::TempPlace::Memory};
    ModelDirectory() {
        fixtures::writeM3D(dir.file("cube.m3d"), fixtures::cubeVehicle());
        fixtures::writeA3D(dir.file("pair.a3d"), fixtures::animatedPair());
        fixtures::writeParameterFiles(dir.path());  // a model load reads its physics parameters
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ModelDirectory models;
    static fixtures::ScopedChdir here(models.dir.path());
    if (size > (1u << 16))
        return 0;
    Parser text(data, static_cast<int>(size), nullptr);
    ModelList list;
    XLoadStatus s = list.read(text);
    if (s.ok() && list.count > 0) {
        // A loaded catalogue answers lookups of its first name and of every addressable entry.
        list.find(list.names[0]);
        for (int i = 0; i < list.count; ++i)
            list.get(i);
    }
    list.free();
    return 0;
}

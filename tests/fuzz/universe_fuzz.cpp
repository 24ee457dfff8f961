// Fuzz target of the universe parameter file readers: the first byte picks the reader, the rest is its file.
// The files read before it in a new universe come from the test universe; selector 10 re-reads a saved bunch.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fixtures/prm_writer.h"
#include "fixtures/tempdir.h"
#include "fixtures/universe_prm_writer.h"
#include "core/game_random.h"
#include "universe/universe_files.h"
#include "universe/universe_state.h"

namespace {

using Reader = XLoadStatus (*)(PrmFile&);

struct Step {
    const char* name;
    Reader reader;
    const fixtures::PrmLines fixtures::UniversePrmSet::*lines;
};

const Step steps[] = {
    {"item.prm", ektReadItemTypes, &fixtures::UniversePrmSet::item},
    {"worlds.prm", ektReadWorlds, &fixtures::UniversePrmSet::worlds},
    {"escaves.prm", ektReadEscaves, &fixtures::UniversePrmSet::escaves},
    {"spots.prm", ektReadSpots, &fixtures::UniversePrmSet::spots},
    {"passages.prm", ektReadPassages, &fixtures::UniversePrmSet::passages},
    {"car.prm", ektReadMechosTypes, &fixtures::UniversePrmSet::car},
    {"tabutask.prm", ektReadTasks, &fixtures::UniversePrmSet::tabutask},
    {"bunches.prm", ektReadBunches, &fixtures::UniversePrmSet::bunches},
    {"tovrels.prm", ektReadTovrelCount, &fixtures::UniversePrmSet::tovrels},
    {"price.prm", ektReadPrices, &fixtures::UniversePrmSet::price},
};
constexpr int stepCount = 10;

// Reads a text held in memory through one reader.
XLoadStatus readText(const void* data, size_t size, const char* name, Reader reader) {
    char* b = new char[size + 1];
    if (size)
        std::memcpy(b, data, size);
    b[size] = 0;
    PrmFile f;
    XLoadStatus s = f.load(b, static_cast<int>(size), name);
    return s ? reader(f) : s;
}

// Reads the test universe's files of the steps before `upTo` (the world arrays once the tasks are in).
bool readSampleUpTo(int upTo) {
    static const fixtures::UniversePrmSet sample = fixtures::testUniverse();
    for (int i = 0; i < upTo; ++i) {
        std::string text = fixtures::prmText(sample.*steps[i].lines);
        if (!readText(text.data(), text.size(), steps[i].name, steps[i].reader))
            return false;
        if (i == 6 && !ektBuildWorldArrays())
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 16))
        return 0;
    int pick = data[0] % (stepCount + 1);
    ektFreeUniverse();
    DollyIdCounter = 1;
    gameRandomState = 83;
    if (pick < stepCount) {
        if (readSampleUpTo(pick)) {
            readText(data + 1, size - 1, steps[pick].name, steps[pick].reader);
            if (pick == 6)
                ektBuildWorldArrays();
        }
    } else if (readSampleUpTo(stepCount)) {
        // A saved bunch: the record of bunches.prm with the run-time words of the fuzzed block.
        static const std::string bunches = fixtures::prmText(fixtures::testUniverse().bunches);
        char* b = new char[bunches.size() + 1];
        std::memcpy(b, bunches.c_str(), bunches.size() + 1);
        PrmFile f;
        if (f.load(b, static_cast<int>(bunches.size()), "bunches.prm") && f.header_ok()) {
            XReader in(data + 1, size - 1);
            for (int i = 0; i < 3; ++i)
                if (!ektReadBunchAgain(in, f, 14 - 5 * i))
                    break;
        }
    }
    ektFreeUniverse();
    return 0;
}

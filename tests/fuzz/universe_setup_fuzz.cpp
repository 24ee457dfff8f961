// Fuzz target of a new universe's set-up: the first byte picks one of the parameter files that shape the rivals,
// the cars and the Gamer, the rest replaces it in the test universe; bit 7 of that byte makes it a network game.
// A universe that reads runs a few universe steps. The test universe is written once; each input replaces one file
// and puts the test universe's own bytes back afterwards.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "fixtures/tempdir.h"
#include "fixtures/universe_prm_writer.h"
#include "core/current_world.h"
#include "core/game_random.h"
#include "network/net_connect.h"
#include "network/net_game_params.h"
#include "universe/ekt_quant.h"
#include "universe/ekt_setup.h"

namespace {

const char* const files[] = {"worlds.prm", "escaves.prm", "spots.prm", "car.prm", "bunches.prm", "tovrels.prm"};
constexpr int fileCount = 6;

void writeBytes(const std::string& name, const uint8_t* data, size_t size) {
    if (FILE* f = std::fopen(name.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

// The sample universe's files, written once, with the bytes of the six replaceable ones kept.
struct SampleUniverse {
    fixtures::TempDir dir{fixtures::TempPlace::Memory};
    std::string original[fileCount];
    SampleUniverse() {
        fixtures::writeUniverse(dir.path(), fixtures::testUniverse());
        for (int i = 0; i < fileCount; ++i) {
            std::ifstream in(dir.file(files[i]), std::ios::binary);
            original[i].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SampleUniverse sample;
    static fixtures::ScopedChdir cd(sample.dir.path());
    if (size < 1 || size > (1u << 16))
        return 0;
    const int pick = (data[0] & 0x7f) % fileCount;
    const bool network = data[0] & 0x80;
    const std::string name = files[pick];
    writeBytes(name, data + 1, size - 1);
    net_game_on = network ? 1 : 0;
    net_game_params = NetGameParams::cleared();
    net_game_params.gameType = data[0] % 6;
    net_game_params.world = static_cast<int8_t>(size);
    net_game_params.second = static_cast<int8_t>(size >> 3);
    net_game_extra = data[0] & 15;
    gameRandomState = 83;
    if (ektNewUniverse() && !network) {
        Gamer->status = data[0] & 1 ? 18 : 11;
        for (int i = 0; i < 64; ++i)
            ektQuant();
    }
    net_game_on = 0;
    ektFreeUniverse();
    CurrentWorld = 0;
    const std::string& kept = sample.original[pick];
    writeBytes(name, reinterpret_cast<const uint8_t*>(kept.data()), kept.size());
    return 0;
}

// Fuzz target of a new universe's set-up: the first byte picks one of the parameter files that shape the rivals,
// the cars and the Gamer, the rest replaces it in the test universe; bit 7 of that byte makes it a network game.
// A universe that reads runs a few universe steps.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fixtures/tempdir.h"
#include "fixtures/universe_prm_writer.h"
#include "game/current_world.h"
#include "game/game_random.h"
#include "network/net_connect.h"
#include "network/net_game_standin.h"
#include "universe/ekt_quant.h"
#include "universe/ekt_setup.h"

namespace {

const char* const files[] = {"worlds.prm", "escaves.prm", "spots.prm", "car.prm", "bunches.prm", "tovrels.prm"};
constexpr int fileCount = 6;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 16))
        return 0;
    const int pick = (data[0] & 0x7f) % fileCount;
    const bool network = data[0] & 0x80;
    fixtures::TempDir dir;
    fixtures::writeUniverse(dir.path(), fixtures::testUniverse());
    const std::string name = dir.file(files[pick]);
    if (FILE* f = std::fopen(name.c_str(), "wb")) {
        std::fwrite(data + 1, 1, size - 1, f);
        std::fclose(f);
    }
    fixtures::ScopedChdir cd(dir.path());
    net_game_on = network ? 1 : 0;
    net_game_params = NetGameParams{};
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
    return 0;
}

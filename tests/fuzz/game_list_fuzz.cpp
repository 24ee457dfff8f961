// Fuzz target: the sections of "game.lst" that the game data read themselves (the loading pictures' list, the
// ten worlds' skip tables, the four constants), read through the in-memory text reader in the file's key order.
// The pictures it names are looked up in a private directory that holds one small picture, "p.bmp".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fixtures/game_data_writer.h"
#include "fixtures/tempdir.h"
#include "game/data/game_data.h"
#include "game/data/loading_picture.h"
#include "network/net_connect.h"
#include "terrain/parser.h"

namespace {

// The directory of the one picture, made once and made the working directory for the whole run.
struct PictureDirectory {
    fixtures::TempDir dir{fixtures::TempPlace::Memory};
    PictureDirectory() {
        fixtures::makeDirs(dir.path() + "/resource/video/svs");
        const std::vector<uint8_t> bytes =
            fixtures::loadingPictureBytes(std::vector<uint8_t>(768, 9), 4, 2, std::vector<uint8_t>(8, 5));
        fixtures::writeFile(dir.path() + "/resource/video/svs/p.bmp", std::vector<unsigned char>(bytes.begin(), bytes.end()));
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PictureDirectory pictures;
    static fixtures::ScopedChdir here(pictures.dir.path());
    if (size > (1u << 16))
        return 0;
    net_game_on = size & 1;  // the network game's real location counts come from the same records
    Parser text(data, static_cast<int>(size), nullptr);
    XLoadStatus s = read_game_list_images(text);
    if (s.ok())
        s = read_game_list_skip_tables(text);
    if (s.ok())
        s = read_game_list_constants(text);
    // Whatever was read stays within its bounds.
    if (loadingPictureCount < 0 || loadingPictureCount > GAME_LIST_MAX_IMAGES)
        std::abort();
    for (const SkipTable& t : skipTables) {
        if (t.count < 0 || t.count > GAME_LIST_MAX_SKIPS || (t.count > 0 && (!t.ids || !t.names || !t.order)))
            std::abort();
        if (net_game_on && t.realCount != 0)
            std::abort();
    }
    free_loading_pictures();
    free_game_list_skip_tables();
    net_game_on = 0;
    return 0;
}

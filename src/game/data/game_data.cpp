// Loading the game's data in the fixed key order of "game.lst", releasing them, and leaving the game.
#include "game/data/game_data.h"

#include <cstring>

#include "dynamics/motion_scale.h"
#include "world/ai_message.h"
#include "game/data/crypts.h"
#include "core/current_world.h"
#include "world/effects/effect_dispatcher.h"
#include "game/data/loading_picture.h"
#include "core/object_lists.h"
#include "game/data/world_life.h"
#include "core/world_object.h"
#include "interface/aci_operations.h"
#include "interface/aci_prompt.h"
#include "lib/zurur/xerrh.h"
#include "network/net_connect.h"
#include "network/net_connection.h"
#include "network/net_game_params.h"
#include "network/net_players.h"
#include "terrain/background_stack.h"
#include "terrain/model_catalogue.h"
#include "terrain/parser.h"
#include "terrain/vmap.h"
#include "universe/palette_prepare.h"
#include "terrain/world_palette.h"
#include "units/action_dispatcher.h"
#include "units/ai_factor.h"
#include "units/compas.h"
#include "units/camera_state.h"
#include "units/shuffle_letters.h"
#include "units/unit_matrix.h"
#include "world/bullet_control.h"
#include "world/items_dispatcher.h"
#include "world/local_map_process.h"
#include "world/mobile_location.h"
#include "world/world_lists.h"

// Loads the data that lasts for a whole game and takes it down again. load_game_data reads the
// crypts and "jungle.lst" first, then passes one "game.lst" parser through the section readers,
// each going on from where the one before stopped, so their order must match the file. The section
// readers return a status, which load_game_data turns into a fatal stop. gameDataLoaded is set
// once everything is in place and decides whether free_game_data releases the data. finish_game
// chooses how much of the world, map and data goes when the game is left.
int gameDataLoaded = 0;

namespace {

// The key, forward from the read position; a missing key is the parser's "Parser: Name not found" record.
XLoadStatus findKey(Parser& file, const char* key) {
    return file.try_find_key(key) ? XLoadStatus::success() : XLoadStatus::failure("Parser: Name not found", key, 1, 0);
}

XLoadStatus readInt(Parser& file, const char* key, int32_t& v) {
    XLoadStatus s = findKey(file, key);
    // Zeroed before the read, so a missing key leaves 0 in the output and not an old value.
    v = 0;
    if (s) file >= v;
    return s;
}

XLoadStatus readCount(Parser& file, const char* key, int32_t max, int32_t& n) {
    XLoadStatus s = readInt(file, key, n);
    if (s && (n < 0 || n > max)) s = XLoadStatus::failure("Bad game.lst Count", key, 1, n);
    return s;
}

// Returns a new array that the caller must delete[]. A null token becomes an empty string, and n +
// 1 copies the terminator as well.
char* copyToken(const char* token) {
    const char* text = token ? token : "";
    size_t n = std::strlen(text);
    char* out = new char[n + 1];
    std::memcpy(out, text, n + 1);
    return out;
}

}  // namespace

// The fatal form of readCount, for callers that size an array directly from the result.
int32_t read_game_list_count(Parser& file, const char* key, int32_t max) {
    int32_t n = 0;
    xtAbortOnFailure(readCount(file, key, max, n));
    return n;
}

XLoadStatus read_game_list_images(Parser& file) {
    int32_t n = 0;
    XLoadStatus s = readCount(file, "NumImage", GAME_LIST_MAX_IMAGES, n);
    if (!s) return s;
    loadingPictureCount = n;
    loadingPictures = new LoadingPicture[n];
    loadingPictureShown = -1;
    for (int i = 0; i < n; ++i) {
        if (!(s = findKey(file, "NameImage"))) return s;
        const char* name = file.next_token();
        load_loading_picture(loadingPictures[i], name ? name : "");
    }
    return s;
}

XLoadStatus read_game_list_skip_tables(Parser& file) {
    XLoadStatus s;
    for (SkipTable& t : skipTables) {
        int32_t count = 0;
        if (!(s = readCount(file, "NumSkipML", GAME_LIST_MAX_SKIPS, count))) return s;
        if (!(s = readInt(file, "RealNumLocation", t.realCount))) return s;
        // The value is read even in a network game, because the parser has to move past it, and is
        // only then replaced by 0.
        if (net_game_on) t.realCount = 0;
        if (count == 0) continue;
        t.count = count;
        t.ids = new int32_t[count]();
        // The () sets every pointer to null. If a later record fails, the release can still run
        // over all count entries, as delete[] of null does nothing.
        t.names = new char*[count]();
        t.order = new int32_t[count]();
        for (int i = 0; i < count; ++i) {
            if (!(s = readInt(file, "SkipLocationID", t.ids[i]))) return s;
            if (!(s = findKey(file, "SkipLocationName"))) return s;
            t.names[i] = copyToken(file.next_token());
        }
    }
    return s;
}

void free_game_list_skip_tables() {
    for (SkipTable& t : skipTables) {
        if (t.names)
            for (int i = 0; i < t.count; ++i) delete[] t.names[i];
        delete[] t.names;
        delete[] t.ids;
        delete[] t.order;
        // Resetting the whole entry drops the deleted pointers and the count, so the table can be
        // filled again or released twice.
        t = SkipTable{};
    }
}

XLoadStatus read_game_list_constants(Parser& file) {
    XLoadStatus s;
    if (!(s = readInt(file, "UnitTimeConst", UnitTimeConst))) return s;
    if (!(s = readInt(file, "WeaponWaitTime", WeaponWaitTime))) return s;
    if (!(s = readInt(file, "MaxOxigenBar", MaxOxigenBar))) return s;
    return readInt(file, "TotalTovrelSpeed", TotalTovrelSpeed);
}

void load_game_data() {
    cameraPointGiven = 1;
    terrainLoadRequest = 1;
    passageRecordA = -1;
    passageRecordB = -1;

    load_crypts();
    shuffle_letters();

    {
        Parser jungle("jungle.lst");
        xtAbortOnFailure(read_ai_factor_table(jungle));
    }

    for (int32_t& flag : worldFlags) flag = 0;
    backgroundStack.init(200);

    Parser file("game.lst");
    xtAbortOnFailure(read_game_list_images(file));
    xtAbortOnFailure(read_game_list_skip_tables(file));

    xtAbortOnFailure(load_ai_messages(file));
    aciPrompt.alloc(16);

    unitMatrixCount = read_game_list_count(file, "NumUnitMatrix", GAME_LIST_MAX_MATRICES);
    unitMatrices = new UnitMatrix[unitMatrixCount];
    for (int i = 0; i < unitMatrixCount; ++i) UnitMatrix::load(unitMatrices[i], file);
    // Linking waits until all the matrices are loaded, since it works on the whole array.
    xtAbortOnFailure(link_unit_matrices(unitMatrices, unitMatrixCount));

    xtAbortOnFailure(read_game_list_constants(file));

    bulletTypeCount = read_game_list_count(file, "GameBulletNumType", GAME_LIST_MAX_BULLETS);
    bulletTypes = new BulletControlType[bulletTypeCount];
    for (int i = 0; i < bulletTypeCount; ++i) {
        // The index records the position in the array and is set before the record is read.
        bulletTypes[i].index = i;
        BulletControlType::load(bulletTypes[i], file);
    }

    modelList.load(file);

    gameObjectDispatcher.count = 0;
    gameObjectDispatcher.head = nullptr;
    gameObjectDispatcher.drawHead = nullptr;

    localMapProcess.init(file);
    effectDispatcher.init(file);
    itemsDispatcher.init(file);
    actionDispatcher.init(file);

    load_world_palettes();
    Compas::init();

    if (net_game_on) netIdEnterWorld(CurrentWorld);
    // Set last, so free_game_data does not touch data that is only partly loaded.
    gameDataLoaded = 1;
}

void free_game_data() {
    if (gameDataLoaded) {
        if (CurrentWorld == 4) motionScaleFactor *= 2.0;

        Compas::free();
        free_world_palettes();
        actionDispatcher.free();
        effectDispatcher.free();
        itemsDispatcher.free();
        localMapProcess.free();
        modelList.free();
        backgroundStack.free();

        delete[] bulletTypes;
        bulletTypes = nullptr;
        bulletTypeCount = 0;
        free_ai_messages();
        aciPrompt.free();
        // Each matrix releases its own data before the array that holds it is deleted.
        for (int i = 0; i < unitMatrixCount; ++i) UnitMatrix::free(unitMatrices[i]);
        delete[] unitMatrices;
        unitMatrices = nullptr;
        unitMatrixCount = 0;
        free_crypts();
        free_game_list_skip_tables();
        free_shuffled_letters();
        free_loading_pictures();
        gameDataLoaded = 0;
    }
    // This stands outside the loaded check, so a network game is left even when no game data was
    // loaded. Clearing net_game_on keeps a second call from closing the connection again.
    if (net_game_on) {
        if (net_game_params.gameType == NET_GAME_CHECKPOINTS) GloryPlace::free_all();
        net_get_players();
        net_close();
        net_game_on = 0;
    }
}

void finish_game(int mode) {
    switch (mode) {
    case 1:
        // The world is closed first, while the map and the game data still exist; the fall through
        // then releases both.
        close_world();
        [[fallthrough]];
    case 2:
        MobileLocation::free_all();
        if (vMap) {
            vMap->release();
            delete vMap;
            // The null pointer marks the map as gone: a repeated call skips this block, and
            // load_crypt_tables then uses row mask 0.
            vMap = nullptr;
        }
        free_palette_buffers();
        free_game_data();
        break;
    case 0:
        free_game_data();
        break;
    default:
        break;
    }
}

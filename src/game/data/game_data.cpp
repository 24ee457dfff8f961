// Loading the game's data in the fixed key order of "game.lst", releasing them, and leaving the game.
#include "game/data/game_data.h"

#include <cstring>

#include "dynamics/motion_scale.h"
#include "game/messages/ai_message.h"
#include "game/data/crypts.h"
#include "core/current_world.h"
#include "game/effects/effect_dispatcher.h"
#include "game/data/loading_picture.h"
#include "game/objects/object_lists.h"
#include "game/data/world_life.h"
#include "game/objects/world_object.h"
#include "interface/aci_services.h"
#include "lib/zurur/xerrh.h"
#include "network/net_connect.h"
#include "network/net_world.h"
#include "terrain/background_stack.h"
#include "terrain/model_catalogue.h"
#include "terrain/parser.h"
#include "terrain/vmap.h"
#include "terrain/world_palette.h"
#include "units/action_dispatcher.h"
#include "units/ai_factor.h"
#include "units/compas.h"
#include "units/saved_words.h"
#include "units/shuffle_letters.h"
#include "units/unit_matrix.h"
#include "world/bullet_control.h"
#include "world/items_dispatcher.h"
#include "world/local_map_process.h"
#include "world/mobile_location.h"
#include "world/world_lists.h"

int32_t UnitTimeConst = 0, WeaponWaitTime = 0, MaxOxigenBar = 0, TotalTovrelSpeed = 0;
SkipTable skipTables[SKIP_WORLD_COUNT];
int32_t unitMatrixCount = 0;
UnitMatrix* unitMatrices = nullptr;
int32_t bulletTypeCount = 0;
BulletControlType* bulletTypes = nullptr;

namespace {

// 1 from load_game_data to free_game_data: what free_game_data may release.
int gameDataLoaded = 0;

int32_t readInt(Parser& file, const char* key) {
    file.find_key(key);
    int32_t v = 0;
    file >= v;
    return v;
}

char* copyToken(const char* token) {
    const char* text = token ? token : "";
    size_t n = std::strlen(text);
    char* out = new char[n + 1];
    std::memcpy(out, text, n + 1);
    return out;
}

void readSkipTables(Parser& file) {
    for (SkipTable& t : skipTables) {
        t.count = read_game_list_count(file, "NumSkipML", GAME_LIST_MAX_SKIPS);
        t.realCount = readInt(file, "RealNumLocation");
        if (net_game_on) t.realCount = 0;
        if (t.count == 0) continue;
        t.ids = new int32_t[t.count]();
        t.names = new char*[t.count]();
        t.order = new int32_t[t.count]();
        for (int i = 0; i < t.count; ++i) {
            t.ids[i] = readInt(file, "SkipLocationID");
            file.find_key("SkipLocationName");
            t.names[i] = copyToken(file.next_token());
        }
    }
}

void freeSkipTables() {
    for (SkipTable& t : skipTables) {
        if (t.names)
            for (int i = 0; i < t.count; ++i) delete[] t.names[i];
        delete[] t.names;
        delete[] t.ids;
        delete[] t.order;
        t = SkipTable{};
    }
}

}  // namespace

int32_t read_game_list_count(Parser& file, const char* key, int32_t max) {
    int32_t n = readInt(file, key);
    if (n < 0 || n > max) xtErrorLog.abort("Bad game.lst Count", 1, n, key);
    return n;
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
        for (aiFactorType& record : aiFactorTable) aiFactorType::load(record, jungle);
    }

    for (int32_t& flag : worldFlags) flag = 0;
    backgroundStack.init(200);

    Parser file("game.lst");
    loadingPictureCount = read_game_list_count(file, "NumImage", GAME_LIST_MAX_IMAGES);
    loadingPictures = new LoadingPicture[loadingPictureCount];
    for (int i = 0; i < loadingPictureCount; ++i) {
        file.find_key("NameImage");
        const char* name = file.next_token();
        load_loading_picture(loadingPictures[i], name ? name : "");
    }
    loadingPictureShown = -1;

    readSkipTables(file);

    xtAbortOnFailure(load_ai_messages(file));
    aciPrompt.alloc(16);

    unitMatrixCount = read_game_list_count(file, "NumUnitMatrix", GAME_LIST_MAX_MATRICES);
    unitMatrices = new UnitMatrix[unitMatrixCount];
    for (int i = 0; i < unitMatrixCount; ++i) UnitMatrix::load(unitMatrices[i], file);
    xtAbortOnFailure(link_unit_matrices(unitMatrices, unitMatrixCount));

    UnitTimeConst = readInt(file, "UnitTimeConst");
    WeaponWaitTime = readInt(file, "WeaponWaitTime");
    MaxOxigenBar = readInt(file, "MaxOxigenBar");
    TotalTovrelSpeed = readInt(file, "TotalTovrelSpeed");

    bulletTypeCount = read_game_list_count(file, "GameBulletNumType", GAME_LIST_MAX_BULLETS);
    bulletTypes = new BulletControlType[bulletTypeCount];
    for (int i = 0; i < bulletTypeCount; ++i) {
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
        for (int i = 0; i < unitMatrixCount; ++i) UnitMatrix::free(unitMatrices[i]);
        delete[] unitMatrices;
        unitMatrices = nullptr;
        unitMatrixCount = 0;
        free_crypts();
        freeSkipTables();
        free_shuffled_letters();
        free_loading_pictures();
        gameDataLoaded = 0;
    }
    if (net_game_on) {
        if (net_game_params.gameType == 2) GloryPlace::free_all();
        net_get_players();
        net_close();
        net_game_on = 0;
    }
}

void finish_game(int mode) {
    switch (mode) {
    case 1:
        close_world();
        [[fallthrough]];
    case 2:
        MobileLocation::free_all();
        if (vMap) {
            vMap->release();
            delete vMap;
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

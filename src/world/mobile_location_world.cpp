// The mobile locations of the current world: loading the world's pieces, trails and prototypes, and the
// calls of the world life cycle (free, reload, reset, quant, check).
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/current_world.h"
#include "world/game_lists.h"
#include "core/game_random.h"
#include "terrain/vmap.h"
#include "world/mobile_location.h"
#include "world/vlc_tables.h"

MobileLocation** MLTable = nullptr;
int32_t MLTableSize = 0;
MobileLocation* MLTrails[8] = {};
MobileLocation* MLExplosionTrails[4] = {};
MobileLocation* MLTntPrototypes[2] = {};

namespace {

const char* const tntPrototypeNames[10][2] = {
    {"fgrib0", "fgrib1"}, {"ggrib0", "ggrib1"}, {"None", "ngrib1"}, {"None", "None"}, {"None", "None"},
    {"None", "None"},     {"None", "None"},     {"None", "None"},   {"None", "None"}, {"None", "None"},
};

MobileLocation* loadFull(const std::string& path) {
    // The path is used as given, whereas load_all looks for the table's pieces in the world's own
    // folder.
    MobileLocation* m = new MobileLocation;
    XLoadStatus status = m->load(path.c_str(), 1);
    if (!status) {
        delete m;
        xtAbortOnFailure(status);
    }
    return m;
}

// The .vot files of the world's "data.vot" folder (extension in any case; folders skipped), in name order.
std::vector<std::string> listPieces() {
    std::vector<std::string> names;
    char* dir = worldPath("data.vot");
    std::string path = dir ? dir : "data.vot";
    delete[] dir;
    // The error code overloads do not throw for directory errors, so a missing folder simply gives
    // an empty list.
    std::error_code ec;
    for (std::filesystem::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_directory(ec)) continue;
        std::string n = it->path().filename().string();
        if (n.size() < 4) continue;
        std::string ext = n.substr(n.size() - 4);
        // The cast to unsigned char is needed because tolower is undefined for negative values
        // other than EOF.
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (ext == ".vot") names.push_back(n);
    }
    // Directory order is unspecified; sorting gives the table the same order on every run.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

const char* ml_tnt_prototype_name(int world, int kind) {
    if (world < 0 || world > 9 || kind < 0 || kind > 1) return "None";
    return tntPrototypeNames[world][kind];
}

MobileLocation* MobileLocation::find(const char* text) {
    if (!text) return nullptr;
    // Compares with the name stored inside the piece, not its file name, and case matters. The
    // first match wins when names repeat.
    for (int i = 0; i < MLTableSize; ++i)
        if (MLTable[i] && std::strcmp(MLTable[i]->name, text) == 0) return MLTable[i];
    return nullptr;
}

void MobileLocation::load_all() {
    SkipTable* skips = (CurrentWorld >= 0 && CurrentWorld < SKIP_WORLD_COUNT) ? &skipTables[CurrentWorld] : nullptr;
    // Without a skip table n is 0, so the loops below never touch the null pointer.
    const int n = skips ? skips->count : 0;
    if (skips && skips->order) {
        // Starts from the identity and only swaps entries, so order remains a permutation of 0 to
        // n - 1. The shuffle decides which of the listed pieces this load leaves out.
        for (int i = 0; i < n; ++i) skips->order[i] = i;
        for (int i = 0; i < n; ++i) {
            const int a = static_cast<int>(gameRandom(static_cast<uint32_t>(n)));
            const int b = static_cast<int>(gameRandom(static_cast<uint32_t>(n)));
            if (a != b) std::swap(skips->order[a], skips->order[b]);
        }
    }

    for (int k = 0; k < 8; ++k) MLTrails[k] = loadFull("resource/mlvot/bugtrl" + std::to_string(k) + ".vot");
    for (int k = 0; k < 4; ++k) MLExplosionTrails[k] = loadFull("resource/mlvot/exptrl" + std::to_string(k) + ".vot");
    for (int k = 0; k < 2; ++k) {
        const char* proto = ml_tnt_prototype_name(CurrentWorld, k);
        // strcmp gives nonzero for a real name; "None" leaves the entry null, so users of the
        // prototypes must allow for that.
        MLTntPrototypes[k] = std::strcmp(proto, "None") ? loadFull(std::string("resource/mlvot/") + proto + ".vot")
                                                        : nullptr;
    }

    const std::vector<std::string> files = listPieces();
    // The extra entry avoids an empty array and stays null.
    MLTable = new MobileLocation*[files.size() + 1]();
    MLTableSize = 0;
    for (const std::string& file : files) {
        bool skip = false;
        for (int k = 0; k < n && skips->order && skips->names; ++k) {
            const char* candidate = skips->names[skips->order[k]];
            // Listed names at shuffled positions from realCount on are left out. With 5 names and
            // a realCount of 2, the two drawn first load and the other three do not. Files that
            // are not listed load regardless.
            if (candidate && file == candidate && k >= skips->realCount) skip = true;
        }
        if (skip) continue;
        MobileLocation* m = new MobileLocation;
        XLoadStatus status = m->load(file.c_str(), 0);
        if (!status) {
            delete m;
            xtAbortOnFailure(status);
        }
        // The size grows only for loaded pieces, so skipped files leave no gaps.
        MLTable[MLTableSize++] = m;
    }

    load_vlc_tables();
}

void MobileLocation::free_all() {
    ml_free_stamp_buffers();
    // Goes before the pieces are deleted, the reverse of the order in load_all.
    free_vlc_tables();
    for (int i = 0; i < MLTableSize; ++i) delete MLTable[i];
    delete[] MLTable;
    // Clearing the pointer and the size makes find and the loops over the table see an empty one,
    // and a second call harmless. Copies made from these pieces must no longer be used, as their
    // frames are gone.
    MLTable = nullptr;
    MLTableSize = 0;
    for (MobileLocation*& m : MLTrails) { delete m; m = nullptr; }
    for (MobileLocation*& m : MLExplosionTrails) { delete m; m = nullptr; }
    for (MobileLocation*& m : MLTntPrototypes) { delete m; m = nullptr; }
}

void MobileLocation::reload_all() {
    // The skip order is drawn again on loading, so a different choice of the listed pieces may
    // appear.
    free_all();
    load_all();
}

void MobileLocation::reset_all() {
    for (int i = 0; i < MLTableSize; ++i) {
        MobileLocation* m = MLTable[i];
        if (!m || !m->progress) continue;
        m->dormant = 1;
        m->stepCounter = -1;
        // Must come before currentFrame is reset, or the progress of the frame in play would
        // survive. The map is not restored; the next step or check wakes the piece.
        m->progress[m->currentFrame] = 0;
        m->currentFrame = 0;
    }
}

int MobileLocation::quant_all() {
    int moved = 0;
    for (int i = 0; i < MLTableSize; ++i)
        if (MLTable[i]) moved += MLTable[i]->step(1, 0, 0);
    return moved;
}

void MobileLocation::check_all() {
    for (int i = 0; i < MLTableSize; ++i)
        if (MLTable[i]) MLTable[i]->check();
}

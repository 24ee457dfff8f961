// The objects block of a saved game: the version 6 writer and the reader of versions 0 to 6.
#include "game/data/objects_save.h"

#include <cstring>
#include <optional>

#include "game/data/crypts.h"
#include "core/view_state.h"
#include "game/data/world_life.h"
#include "lib/zurur/xstream.h"
#include "units/units_state.h"
#include "units/action_dispatcher.h"
#include "units/camera_state.h"
#include "units/shuffle_letters.h"
#include "world/sensor_data.h"

namespace {

// One text for each way a block can fail: version out of range, data too short or signature
// mismatch.
const char* const badSignature = "Bad Save Signature";

// Crypt pairs of a version 0 block, per world.
const int32_t version0CryptCounts[CRYPT_WORLD_COUNT] = {26, 25, 19, 5, 1, 1, 4, 2, 4, 5};

// Bytes of one saved crypt: contents (int32) and state (int8).
constexpr size_t SAVED_CRYPT_SIZE = 5;

void put32(std::vector<uint8_t>& out, int32_t v) {
    // The shift is done on the unsigned value, so negative numbers such as the -1 of an unset
    // passage are written as their plain bit pattern, lowest byte first.
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

// Word t (0 the type, 1 and 2 the parameters) of a generator item.
int32_t& generatorWord(GeneratorItem& item, int t) { return t == 0 ? item.type : t == 1 ? item.param1 : item.param2; }

// The six generator words of name index i: each word of the world-0 entry, then of the world-1 entry.
void putGeneratorPair(std::vector<uint8_t>& out, int i) {
    // The table holds world 0 at entries 0 and 1 and world 1 at entries 2 and 3. For i = 1 the
    // words come from entries 1, 3, 1, 3, 1, 3: both types, both first parameters, both second
    // parameters.
    for (int t = 0; t < 3; ++t) {
        put32(out, generatorWord(special_generator_items[i], t));
        put32(out, generatorWord(special_generator_items[i + 2], t));
    }
}

// Everything a block can carry, read first and applied only when the whole block has been read.
struct ReadBlock {
    int32_t version = 0;
    int32_t viewX = 0, viewY = 0, dialogue = 0;
    // True just for worlds whose saved crypt count equals the loaded table's; the others keep
    // their live crypts.
    bool cryptsApply[CRYPT_WORLD_COUNT] = {};
    std::vector<int32_t> cryptContents[CRYPT_WORLD_COUNT];
    std::vector<int8_t> cryptStates[CRYPT_WORLD_COUNT];
    int32_t passageA = -1, passageB = -1;
    // This and the other "has" flags tell apply which parts the block's version carried; a part
    // left false leaves the live values alone.
    bool hasStory = false;                  // versions 3 and up
    int32_t flagA = 0, flagB = 0, death = 0;
    int32_t order[13] = {};
    char letters[13] = {};
    bool hasAllowed = false;                // versions 4 and up
    int32_t allowed38 = 0, allowed37 = 0;
    // Indexed as world * 2 + flag, the same layout as worldFlags.
    int32_t flags[WORLD_FLAG_COUNT] = {};
    bool hasTables = false;                 // version 6
    GeneratorItem tables[GENERATOR_ITEM_COUNT] = {};
    bool hasCounters = false;               // versions 5 and 6
    int32_t counters[3] = {};
};

// Consumes the crypt part of the block for each world, whether or not its contents are kept, so
// that the fields after it are read from the right place.
bool readCryptStates(XReader& in, ReadBlock& b) {
    for (int n = 0; n < CRYPT_WORLD_COUNT; ++n) {
        if (b.version == 0) {
            // Version 0 stores no counts, so the fixed ones give the length: world 0 takes 26 * 5
            // = 130 bytes.
            if (!in.skip(static_cast<size_t>(version0CryptCounts[n]) * SAVED_CRYPT_SIZE)) return false;
            continue;
        }
        uint32_t count = in.count32(CRYPT_MAX_COUNT, SAVED_CRYPT_SIZE);
        if (in.failed()) return false;
        // Crypts are matched by position, so saved states are kept only when the counts agree.
        // Versions 1 and 2 are skipped even then.
        if (b.version >= 3 && static_cast<int32_t>(count) == cryptTables[n].count) {
            b.cryptsApply[n] = true;
            b.cryptContents[n].resize(count);
            b.cryptStates[n].resize(count);
            for (uint32_t i = 0; i < count; ++i) {
                b.cryptContents[n][i] = in.s32();
                b.cryptStates[n][i] = in.s8();
            }
        } else if (!in.skip(static_cast<size_t>(count) * SAVED_CRYPT_SIZE)) {
            return false;
        }
    }
    return !in.failed();
}

// Does not check for a short read itself; readBlock tests the reader after all the parts.
void readStory(XReader& in, ReadBlock& b) {
    b.hasStory = true;
    b.flagA = in.s32();
    b.flagB = in.s32();
    b.death = in.s32();
    for (int32_t& v : b.order) v = in.s32();
    in.bytes(b.letters, sizeof b.letters);
}

void readAllowed(XReader& in, ReadBlock& b) {
    b.hasAllowed = true;
    b.allowed38 = in.s32();
    b.allowed37 = in.s32();
}

// The only place where a read block reaches the live game. It has no way to fail, so it must be
// given a block that readBlock has accepted.
void apply(const ReadBlock& b) {
    ViewState::cameraX = b.viewX;
    ViewState::cameraY = b.viewY;
    furyLevel = b.dialogue;
    cameraPointGiven = 1;
    terrainLoadRequest = 1;
    for (int n = 0; n < CRYPT_WORLD_COUNT; ++n) {
        if (!b.cryptsApply[n]) continue;
        // The loop runs to the live count while the vectors were sized at reading time, so the
        // crypt tables must not be reloaded between the read and the commit.
        for (int i = 0; i < cryptTables[n].count; ++i) {
            cryptTables[n].records[i].contents = b.cryptContents[n][i];
            cryptTables[n].records[i].state = b.cryptStates[n][i];
        }
    }
    passageRecordA = b.passageA;
    passageRecordB = b.passageB;
    if (b.hasStory) {
        actionDispatcher.spot1Done = b.flagA;
        actionDispatcher.signDone = b.flagB;
        actionDispatcher.deathContinued = b.death;
        // The size is that of the live array, so letterOrder must not grow beyond the 13 words
        // kept in the block.
        std::memcpy(letterOrder, b.order, sizeof letterOrder);
        // With no letter storage the saved letters are dropped; the rest of the story is still
        // applied.
        if (shuffledLetters) std::memcpy(shuffledLetters, b.letters, sizeof b.letters);
    }
    if (b.hasAllowed) {
        actionDispatcher.item38Allowed = b.allowed38;
        actionDispatcher.item37Allowed = b.allowed37;
        std::memcpy(worldFlags, b.flags, sizeof worldFlags);
    }
    if (b.hasTables)
        for (int i = 0; i < GENERATOR_ITEM_COUNT; ++i) special_generator_items[i] = b.tables[i];
    if (b.hasCounters) {
        actionDispatcher.spotExits = b.counters[0];
        actionDispatcher.escaveExits = b.counters[1];
        actionDispatcher.cycleHints = b.counters[2];
    }
    // The armor and energy kept between the player's units are not part of the block.
    savedArmor = -1;
    savedEnergy = -1;
}

}  // namespace

void save_crypts(std::vector<uint8_t>& out) {
    for (const CryptTable& table : cryptTables) {
        put32(out, table.count);
        for (int i = 0; i < table.count; ++i) {
            // Four bytes of contents and one of state, which is the SAVED_CRYPT_SIZE the reader
            // steps by.
            put32(out, table.records[i].contents);
            out.push_back(static_cast<uint8_t>(table.records[i].state));
        }
    }
}

// The order here must match the version 6 case of readBlock field by field. A change of layout
// needs a new version number and a case of its own, or existing saves would be misread.
void write_game_objects(std::vector<uint8_t>& out) {
    put32(out, OBJECTS_SAVE_VERSION);
    put32(out, ViewState::cameraX);
    put32(out, ViewState::cameraY);
    put32(out, furyLevel);
    save_crypts(out);
    put32(out, passageRecordA);
    put32(out, passageRecordB);
    put32(out, actionDispatcher.spot1Done);
    put32(out, actionDispatcher.signDone);
    put32(out, actionDispatcher.deathContinued);
    for (int32_t v : letterOrder) put32(out, v);
    // Thirteen bytes go out even without letters, as zeros, because the reader takes a fixed
    // number.
    for (int i = 0; i < 13; ++i) out.push_back(shuffledLetters ? static_cast<uint8_t>(shuffledLetters[i]) : 0);
    put32(out, actionDispatcher.item38Allowed);
    put32(out, actionDispatcher.item37Allowed);
    // Each round writes flag i of both worlds and then the generator words of name i, so the
    // second pair of flags comes after the first six generator words.
    for (int i = 0; i < 2; ++i) {
        put32(out, worldFlags[i]);      // world 0 flag i
        put32(out, worldFlags[2 + i]);  // world 1 flag i
        putGeneratorPair(out, i);
    }
    put32(out, actionDispatcher.spotExits);
    put32(out, actionDispatcher.escaveExits);
    put32(out, actionDispatcher.cycleHints);
    // The signature closes the block: if the reader has gone out of step with the writer, the
    // words it finds here will normally not match.
    put32(out, SAVE_SIGNATURE_1);
    put32(out, SAVE_SIGNATURE_2);
}

void save_game_objects(XStream& out) {
    std::vector<uint8_t> block;
    write_game_objects(block);
    out.write(block.data(), static_cast<unsigned>(block.size()));
}

namespace {

// The block read by read_game_objects_block, waiting for the whole save.
std::optional<ReadBlock> pendingBlock;

// Fills only b. From the live game it looks at nothing but the crypt table counts, in
// readCryptStates, so a failure at any point leaves the game unchanged.
XLoadStatus readBlock(XReader& in, ReadBlock& b) {
    b.version = in.s32();
    // The reader's state is tested along with the range, since a version taken from a short read
    // means nothing.
    if (in.failed() || b.version < 0 || b.version > OBJECTS_SAVE_VERSION)
        return XLoadStatus::failure(badSignature, nullptr, 1, b.version);
    b.viewX = in.s32();
    b.viewY = in.s32();
    b.dialogue = in.s32();
    if (!readCryptStates(in, b))
        return XLoadStatus::failure(badSignature);
    b.passageA = in.s32();
    b.passageB = in.s32();

    bool signed_ = false;
    switch (b.version) {
    case 0:
        // The remaining 83 words, 332 bytes, are passed over and not applied. For versions 0 to 3
        // no signature is compared, so a short tail is caught by the last check.
        in.skip(83 * 4);
        break;
    case 1:
    case 2:
        in.skip(73 * 4);
        break;
    case 3:
        readStory(in, b);
        in.skip(35 * 4);
        break;
    case 4:
    case 5:
        readStory(in, b);
        readAllowed(in, b);
        // Flag 0 of world 0, then of world 1, then flag 1 of each: the version 6 order without the
        // generator words in between.
        b.flags[0] = in.s32();
        b.flags[2] = in.s32();
        b.flags[1] = in.s32();
        b.flags[3] = in.s32();
        if (b.version == 5) {
            b.hasCounters = true;
            for (int32_t& c : b.counters) c = in.s32();
        }
        signed_ = true;
        break;
    default:  // 6
        readStory(in, b);
        readAllowed(in, b);
        b.hasTables = true;
        for (int i = 0; i < 2; ++i) {
            b.flags[i] = in.s32();
            b.flags[2 + i] = in.s32();
            for (int t = 0; t < 3; ++t) {
                // generatorWord returns a reference, so this stores into the block's own table and
                // not into special_generator_items.
                generatorWord(b.tables[i], t) = in.s32();
                generatorWord(b.tables[i + 2], t) = in.s32();
            }
        }
        b.hasCounters = true;
        for (int32_t& c : b.counters) c = in.s32();
        signed_ = true;
        break;
    }
    if (signed_) {
        int32_t first = in.s32();
        if (in.failed() || first != SAVE_SIGNATURE_1)
            return XLoadStatus::failure(badSignature);
        int32_t second = in.s32();
        if (in.failed() || second != SAVE_SIGNATURE_2)
            return XLoadStatus::failure(badSignature);
    }
    if (in.failed())
        return XLoadStatus::failure(badSignature);
    return XLoadStatus::success();
}

}  // namespace

XLoadStatus load_game_objects(XReader& in) {
    // Reads and applies in one step, without touching a block that read_game_objects_block may
    // have set aside.
    ReadBlock b;
    if (XLoadStatus s = readBlock(in, b); !s)
        return s;
    apply(b);
    return XLoadStatus::success();
}

XLoadStatus read_game_objects_block(XReader& in) {
    // Dropped first, so that after a failed read a commit cannot apply the block of an earlier
    // save.
    pendingBlock.reset();
    ReadBlock b;
    if (XLoadStatus s = readBlock(in, b); !s)
        return s;
    pendingBlock = std::move(b);
    return XLoadStatus::success();
}

void commit_game_objects_block() {
    // A commit with nothing pending does nothing, and clearing the block afterwards keeps a second
    // commit from applying it again.
    if (pendingBlock)
        apply(*pendingBlock);
    pendingBlock.reset();
}

void discard_game_objects_block() { pendingBlock.reset(); }

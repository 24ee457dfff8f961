// The saved-game file: writing a slot, the automatic save, loading a slot, and the in-place pack and unpack of
// a save file's body.
#include "interface/aci_save_game.h"

#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <utility>
#include <string>
#include <system_error>

#include "core/current_world.h"
#include "core/language_flags.h"
#include "interface/acs_engine.h"
#include "interface/acs_menu.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_location.h"
#include "interface/aci_notice.h"
#include "media/aci_packed_file.h"
#include "menus/aci_slot_header.h"
#include "interface/aci_texts.h"
#include "interface/aci_trade.h"
#include "interface/inv_matrix.h"
#include "interface/save_block_table.h"
#include "menus/iscreen_game_commands.h"
#include "network/net_connect.h"
#include "universe/diagen_model.h"
#include "universe/ekt_clock.h"
#include "universe/interface_lists.h"
#include "universe/universe_save.h"
#include "universe/universe_state.h"
#include "lib/zurur/xtrace.h"

int32_t aciAutoSaveRequest = 0;

namespace {

const char* const badSaveFile = "Bad save file...";
// The world whose towns have no automatic save.
constexpr int noAutoSaveWorld = 3;
void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

XLoadStatus openFailure(const char* fileName) {
    return XLoadStatus::failure("CREATE/OPEN FAILURE", (std::string("File name:") + fileName).c_str(), 1, 0);
}

std::string cut(std::string text) {
    if (text.size() > aciSaveTextMax)
        text.resize(aciSaveTextMax);
    return text;
}

bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// A save file split into its head and its body (as stored).
struct SaveImage {
    uint32_t word = 0;
    std::vector<uint8_t> head;  // name and info line
    std::vector<uint8_t> body;
};

XLoadStatus readImage(const char* fileName, SaveImage& image) {
    std::vector<uint8_t> bytes;
    if (!xtReadWholeFile(fileName, bytes))
        return openFailure(fileName);
    aciSlotHeader h;
    if (XLoadStatus s = aciReadSlotHeader(bytes.data(), bytes.size(), h); !s)
        return XLoadStatus::failure(badSaveFile, "header");
    image.word = h.word;
    const size_t headBytes = static_cast<size_t>(h.name_length() + h.info_length());
    image.head.assign(bytes.begin() + 4, bytes.begin() + 4 + static_cast<std::ptrdiff_t>(headBytes));
    image.body.assign(bytes.begin() + 4 + static_cast<std::ptrdiff_t>(headBytes), bytes.end());
    return XLoadStatus::success();
}

XLoadStatus writeImage(const char* fileName, const SaveImage& image) {
    std::vector<uint8_t> out;
    put32(out, image.word);
    out.insert(out.end(), image.head.begin(), image.head.end());
    out.insert(out.end(), image.body.begin(), image.body.end());
    return aciReplaceFile(fileName, out.data(), out.size());
}

// The packed form of a plain body: int16 8, int32 length, zlib's one-call compress with room of zlib's bound.
XLoadStatus packBody(const std::vector<uint8_t>& plain, std::vector<uint8_t>& packed) {
    uLongf room = compressBound(static_cast<uLong>(plain.size()));
    packed.assign(aciPackedHeaderSize + room, 0);
    packed[0] = 8;
    for (int i = 0; i < 4; ++i)
        packed[2 + i] = static_cast<uint8_t>(static_cast<uint32_t>(plain.size()) >> (8 * i));
    const int result = compress(packed.data() + aciPackedHeaderSize, &room, plain.data(), static_cast<uLong>(plain.size()));
    if (result == Z_BUF_ERROR)
        std::printf("not enough room in the output buffer.\n");
    else if (result == Z_MEM_ERROR)
        std::printf("not enough memory.\n");
    if (result != Z_OK)
        return XLoadStatus::failure(badSaveFile, "pack", 1, result);
    packed.resize(aciPackedHeaderSize + room);
    return XLoadStatus::success();
}

// The plain body of a packed one; the declared length must be made exactly.
XLoadStatus unpackBody(const std::vector<uint8_t>& packed, std::vector<uint8_t>& plain) {
    plain.clear();
    XReader in(packed);
    const int method = in.s16();
    const int64_t length = in.s32();
    const size_t bodyBytes = packed.size() < aciPackedHeaderSize ? 0 : packed.size() - aciPackedHeaderSize;
    if (in.failed() || !aciUnpackedSizeFits(length, bodyBytes, method))
        return XLoadStatus::failure(badSaveFile, "packed body");
    const uint8_t* data = packed.data() + aciPackedHeaderSize;
    if (method == 0) {
        plain.assign(data, data + length);
        return XLoadStatus::success();
    }
    std::vector<uint8_t> room(static_cast<size_t>(length) + 12);
    uLongf made = static_cast<uLongf>(room.size());
    const int result = uncompress(room.data(), &made, data, static_cast<uLong>(bodyBytes));
    switch (result) {
    case Z_MEM_ERROR: std::printf("not enough memory.\n"); break;
    case Z_DATA_ERROR: std::printf("error data.\n"); break;
    case Z_BUF_ERROR: std::printf("not enough room in the output buffer.\n"); break;
    default: break;
    }
    if (result != Z_OK)
        return XLoadStatus::failure(badSaveFile, "unpack", 1, result);
    if (made != static_cast<uLongf>(length))
        return XLoadStatus::failure(badSaveFile, "unpacked length");
    room.resize(made);
    plain = std::move(room);
    return XLoadStatus::success();
}

// The hold's item of that type, in some cell of the matrix.
bool holdHasType(const invMatrix& m, int type) {
    for (const invCell& c : m.cells)
        if (c.item && c.item->id == type)
            return true;
    return false;
}

// The Gamer's goods as read, without those the hold read does not show.
void rebuildGamerItems(const invMatrix* hold, ektActInt*& gamerItems) {
    if (!hold)
        return;
    ektActInt* kept = nullptr;
    for (const ektActInt* r = gamerItems; r; r = ektNext(r)) {
        if (!holdHasType(*hold, r->code)) {
            std::printf("Can't find item GGamer type:%d\n", r->code);
            continue;
        }
        auto* copy = new ektActInt;
        copy->ui[0] = r->ui[0];
        copy->ui[1] = r->ui[1];
        copy->code = r->code;
        copy->price = r->price;
        copy->sellPrice = r->sellPrice;
        copy->param1 = r->param1;
        copy->param2 = r->param2;
        ektLink(kept, copy);
    }
    ektFreeActIntList(gamerItems);
    gamerItems = kept;
}

// Every item of the hold has a record of its code among the Gamer's goods (the town entry binds each to one).
bool holdItemsHaveRecords(const invMatrix* hold, const ektActInt* gamerItems) {
    if (!hold)
        return true;
    for (const aciElement* e = hold->items.head; e; e = e->next) {
        const int code = static_cast<const invItem*>(e)->id;
        int items = 0, records = 0;
        for (const aciElement* o = hold->items.head; o; o = o->next)
            items += static_cast<const invItem*>(o)->id == code;
        for (const ektActInt* r = gamerItems; r; r = ektNext(r))
            records += r->code == code;
        if (items > records)
            return false;
    }
    return true;
}

// Without an interface the block is read as one without a world map: the hold is passed over, the cash is kept.
XLoadStatus readBlockWithoutInterface(XReader& in, int32_t& cash) {
    const uint32_t version = in.u32();
    if (!in.failed() && version > 1)
        return XLoadStatus::failure("Bad save version...", nullptr, 1, -1);
    if (in.s32() != -1 && !in.failed()) {
        const uint32_t count = in.count32(UINT32_MAX >> 4, 16);
        in.skip(static_cast<size_t>(count) * 16);
    }
    cash = in.s32();
    if (in.failed())
        return XLoadStatus::failure("Bad save block...", "interface");
    return XLoadStatus::success();
}

// The interface block read, waiting for the whole save: the dispatcher's block, or the cash alone without one.
struct PendingInterface {
    bool read = false;
    bool withInterface = false;
    aciReadBlock block;
    int32_t cash = 0;
    // Read alone (without the lists block): the live Gamer's goods, bound to the hold read, that replace them.
    ektActInt* gamerItems = nullptr;
    bool ownGamerItems = false;
};
PendingInterface pendingInterface;

int slotToLoad() { return iscreen_save_slot; }

}  // namespace

void aciWriteInterfaceBlock(std::vector<uint8_t>& out) {
    if (aciCurrentDispatcher) {
        aciCurrentDispatcher->write_block(out);
    } else {
        // No interface: no hold, and the cash.
        put32(out, 1);
        put32(out, static_cast<uint32_t>(-1));
        put32(out, static_cast<uint32_t>(aciCash));
    }
}

XLoadStatus aciReadInterfaceBlock(XReader& in) {
    aciDiscardInterfaceBlock();
    PendingInterface& p = pendingInterface;
    if (!aciCurrentDispatcher) {
        if (XLoadStatus s = readBlockWithoutInterface(in, p.cash); !s)
            return s;
        p.read = true;
        return XLoadStatus::success();
    }
    if (XLoadStatus s = aciCurrentDispatcher->read_block(in, p.block); !s)
        return s;
    p.read = p.withInterface = true;
    // The Gamer's goods read with this save (or, read alone, a copy of the live ones) are bound to the hold read.
    if (!ektInterfaceListsRead()) {
        p.ownGamerItems = true;
        for (const ektActInt* r = aciGamerItems; r; r = ektNext(r))
            ektLink(p.gamerItems, new ektActInt(*r));
    }
    ektActInt*& gamerItems = p.ownGamerItems ? p.gamerItems : ektReadGamerItems();
    rebuildGamerItems(p.block.hold, gamerItems);
    if (!holdItemsHaveRecords(p.block.hold, gamerItems)) {
        aciDiscardInterfaceBlock();
        return XLoadStatus::failure(badSaveFile, "hold item without goods");
    }
    return XLoadStatus::success();
}

void aciCommitInterfaceBlock() {
    PendingInterface& p = pendingInterface;
    if (p.read && p.withInterface && aciCurrentDispatcher) {
        aciCurrentDispatcher->apply_block(p.block);
        if (p.ownGamerItems) {
            ektFreeActIntList(aciGamerItems);
            aciGamerItems = std::exchange(p.gamerItems, nullptr);
        }
    }
    else if (p.read && !p.withInterface)
        aciCash = p.cash;
    aciDiscardInterfaceBlock();
}

void aciDiscardInterfaceBlock() {
    PendingInterface& p = pendingInterface;
    if (p.block.hold && aciCurrentDispatcher)
        aciCurrentDispatcher->drop_block(p.block);
    ektFreeActIntList(p.gamerItems);
    p = PendingInterface();
}

std::string aciSaveInfoLine() {
    std::string place;
    if (const actIntDispatcher* d = aciCurrentDispatcher; d && d->curLocation)
        place = d->curLocation->name2.empty() ? d->curLocation->name : d->curLocation->name2;
    char time[48];
    std::snprintf(time, sizeof time, ", %d:%02d:%02d:%02d", ektClock.day, ektClock.hour, ektClock.minute,
                  ektClock.second);
    return cut(place + time);
}

void aciWriteSaveBody(std::vector<uint8_t>& body) {
    const int world = CurrentWorld;
    if (CurrentWorld < 0)
        CurrentWorld = aciSavedCurrentWorld;
    save_blocks_write(body);
    CurrentWorld = world;
}

XLoadStatus aciWriteSaveFile(const char* fileName, const std::string& name) {
    const std::string slotName = cut(blank(name) ? std::string(aciText(ACI_TEXT_UNNAMED)) : name);
    const std::string info = aciSaveInfoLine();

    // A held item lies in no cell.
    if (actIntDispatcher* d = aciCurrentDispatcher; d && d->itemInHand && (d->flags & ACI_ITEM_IN_HAND)) {
        d->itemInHand->column = d->itemInHand->row = -1;
        if (auto* r = static_cast<ektActInt*>(d->itemInHand->universeItem))
            r->ui[0] = r->ui[1] = -1;
    }

    std::vector<uint8_t> plain;
    aciWriteSaveBody(plain);
    SaveImage image;
    image.word = static_cast<uint32_t>(info.size()) << 16 | static_cast<uint32_t>(slotName.size()) | aciSavePackedBit;
    image.head.assign(slotName.begin(), slotName.end());
    image.head.insert(image.head.end(), info.begin(), info.end());
    if (XLoadStatus s = packBody(plain, image.body); !s)
        return s;
    const std::filesystem::path folder = std::filesystem::path(fileName).parent_path();
    std::error_code ignored;
    if (!folder.empty())
        std::filesystem::create_directories(folder, ignored);
    return writeImage(fileName, image);
}

XLoadStatus aciLoadSaveFile(const char* fileName) {
    SaveImage image;
    if (XLoadStatus s = readImage(fileName, image); !s)
        return s;
    const bool packed = (image.word & aciSavePackedBit) != 0;
    std::vector<uint8_t> plain;
    if (packed) {
        if (XLoadStatus s = unpackBody(image.body, plain); !s)
            return s;
    } else {
        plain = image.body;
    }
    xt_trace("acsLoadData\n");
    XReader in(plain);
    if (XLoadStatus s = save_blocks_load(in); !s)
        return s;
    // A loaded slot is left packed.
    return packed ? XLoadStatus::success() : aciPackSave(fileName);
}

const char* aciNotSavedText() {
    // "НЕ ЗАПИСАНО" in the Russian set (code page 866).
    return russianTexts ? "\x8D\x85 \x87\x80\x8F\x88\x91\x80\x8D\x8E" : "NOT SAVED";
}

bool aciSaveGame() {
    int slot = acsSaveSlot;
    std::string name;
    bool haveName = false;
    if (aciAutoSaveRequest) {
        slot = aciAutoSaveSlot;
        name = aciText(ACI_TEXT_AUTOSAVE);
        haveName = true;
    } else if (aciScreenDispatcher* menu = aciScreenDispatcherPtr) {
        if (menu->input)
            menu->accept_input();
        if (aciScreenObject* o = menu->find_object(acsSaveNameField); o && o->type == ACS_INPUT_FIELD) {
            name = static_cast<aciScreenInputField*>(o)->str();
            haveName = true;
        }
    }
    bool saved = false;
    if (slot >= 0 && slot < aciSaveSlotCount && haveName) {
        // A save that cannot be written (a full disk, a folder that cannot be written) leaves the game running and
        // the slot's previous file whole: the new one is written beside it and replaces it only when whole.
        const std::string file = aciSlotFileName(slot);
        const XLoadStatus s = aciWriteSaveFile(file.c_str(), name);
        saved = s.ok();
        if (!saved)
            std::printf("%s %s %s\n", aciNotSavedText(), s.message, s.subject.c_str());
    }
    aciAutoSaveRequest = 0;
    return saved;
}

void aciAutoSave() {
    if (net_game_on)
        return;
    const actIntDispatcher* d = aciCurrentDispatcher;
    if (d && d->curLocation && d->curLocation->world == noAutoSaveWorld)
        return;
    aciAutoSaveRequest = 1;
    // A failed automatic save says so in the town's shop panel: "AUTOSAVE" over "NOT SAVED".
    if (!aciSaveGame())
        aciShowNotice(aciText(ACI_TEXT_AUTOSAVE), aciNotSavedText());
}

void acsLoadData() {
    const int slot = slotToLoad();
    if (slot < 0)
        return;
    xtAbortOnFailure(aciLoadSaveFile(aciSlotFileName(slot).c_str()));
}

void aciLoadGame() { acsLoadData(); }

XLoadStatus aciPackSave(const char* fileName) {
    SaveImage image;
    if (XLoadStatus s = readImage(fileName, image); !s)
        return s;
    if (image.word & aciSavePackedBit)
        return XLoadStatus::success();
    std::vector<uint8_t> packed;
    if (XLoadStatus s = packBody(image.body, packed); !s)
        return s;
    image.word |= aciSavePackedBit;
    image.body = std::move(packed);
    return writeImage(fileName, image);
}

XLoadStatus aciUnPackSave(const char* fileName) {
    SaveImage image;
    if (XLoadStatus s = readImage(fileName, image); !s)
        return s;
    if (!(image.word & aciSavePackedBit))
        return XLoadStatus::success();
    std::vector<uint8_t> plain;
    if (XLoadStatus s = unpackBody(image.body, plain); !s)
        return s;
    image.word &= ~aciSavePackedBit;
    image.body = std::move(plain);
    return writeImage(fileName, image);
}

// The dialogue block of a saved game: the status counters and flags, then per room its visits, the molecule names
// of its cells in states 2 to 5 and its open subjects with their answer indexes.
//
// Layout (little-endian): int32 version (3), e, b, z, s, armed, cleared, rubeecated (version 3 only), int32 R;
// R times: int16 L and L + 1 bytes (room name, NUL); int32 distinct visits, all visits; for states 2, 3, 4, 5:
// int16 n, n times uint8 l and l + 1 bytes (molecule name, NUL); int32 m, m times int16 l, int16 answer index and
// l + 1 bytes (subject name, NUL).
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "lib/zurur/xstream.h"
#include "universe/diagen_model.h"
#include "lib/zurur/xtrace.h"

namespace {

constexpr int32_t dgVersion = 3;
// The reader's name buffer: a room or subject name holds at most this many bytes and its NUL.
constexpr size_t dgNameBuffer = 268;
constexpr size_t dgLongestName = dgNameBuffer - 1;
constexpr size_t dgLongestCellName = 255;
const char* const badBlock = "Wrong dgSave format";

void put16(std::vector<uint8_t>& out, int32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> 8));
}

void put32(std::vector<uint8_t>& out, int32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

// A name cut to the longest its field can carry, then its NUL.
void putName(std::vector<uint8_t>& out, const std::string& name, size_t longest) {
    const size_t n = std::min(name.size(), longest);
    out.insert(out.end(), name.begin(), name.begin() + static_cast<std::ptrdiff_t>(n));
    out.push_back(0);
}

size_t nameLength(const std::string& name, size_t longest) { return std::min(name.size(), longest); }

std::string cellName(const dgCell& c) { return c.molecule ? std::string(c.molecule) : std::string(); }

struct SavedSubject {
    std::string name;
    int index = 0;
};

struct SavedRoom {
    std::string name;
    dgRoom* room = nullptr;
    int32_t distinct = 0, all = 0;
    std::vector<std::string> cells[4];  // states 2 to 5
    std::vector<SavedSubject> subjects;
};

struct SavedBlock {
    int32_t version = 0;
    int32_t e = 0, b = 0, z = 0, s = 0, armed = 0, cleared = 0, rubeecated = 0;
    std::vector<SavedRoom> rooms;
};

// A name of `length` bytes and its NUL; the text up to its first NUL. False when it does not fit the buffer or
// the bytes left.
bool readName(XReader& in, int32_t length, size_t longest, std::string& out) {
    if (length < 0 || static_cast<size_t>(length) > longest)
        return false;
    const uint8_t* p = in.span(static_cast<size_t>(length) + 1);
    if (!p)
        return false;
    const char* text = reinterpret_cast<const char*>(p);
    out.assign(text, strnlen(text, static_cast<size_t>(length)));
    return true;
}

// The block read by DiagenDispatcher::readBlock, waiting for the whole save.
std::optional<SavedBlock> pendingBlock;

XLoadStatus readRoom(XReader& in, SavedRoom& r) {
    if (!readName(in, in.s16(), dgLongestName, r.name))
        return XLoadStatus::failure(badBlock, "Room name");
    r.distinct = in.s32();
    r.all = in.s32();
    for (auto& list : r.cells) {
        const int32_t n = in.s16();
        if (n < 0 || !in.fits(n, 2))
            return XLoadStatus::failure(badBlock, "Cell count");
        for (int32_t i = 0; i < n; ++i) {
            std::string name;
            if (!readName(in, in.u8(), dgLongestCellName, name))
                return XLoadStatus::failure(badBlock, "Cell name");
            list.push_back(std::move(name));
        }
    }
    const int32_t m = in.s32();
    if (m < 0 || !in.fits(m, 5))
        return XLoadStatus::failure(badBlock, "Subject count");
    for (int32_t i = 0; i < m; ++i) {
        SavedSubject s;
        const int32_t length = in.s16();
        s.index = in.s16();
        if (!readName(in, length, dgLongestName, s.name))
            return XLoadStatus::failure(badBlock, "Subject name");
        r.subjects.push_back(std::move(s));
    }
    return in.ok() ? XLoadStatus::success() : XLoadStatus::failure(badBlock, "Room block");
}

// Moves a closed subject of that exact name to the end of the open list; the subject, or null.
dgSubject* openSubject(dgRoom& room, const std::string& name) {
    for (size_t i = 0; i < room.closedSubjects.size(); ++i) {
        dgSubject* s = room.closedSubjects[i];
        if (s->name != name)
            continue;
        room.closedSubjects.erase(room.closedSubjects.begin() + static_cast<std::ptrdiff_t>(i));
        room.openSubjects.push_back(s);
        return s;
    }
    return nullptr;
}

void applyRoom(const SavedRoom& saved) {
    dgRoom& room = *saved.room;
    room.currentMolecule = nullptr;
    room.distinctVisits = saved.distinct;
    room.allVisits = saved.all;
    for (int k = 0; k < 4; ++k)
        for (const std::string& name : saved.cells[k])
            for (size_t at = 0; at < room.grid.size(); ++at)
                if (room.grid[at] && strcasecmp(cellName(*room.grid[at]).c_str(), name.c_str()) == 0)
                    room.state[at] = static_cast<uint8_t>(DG_DONE + k);
    for (const SavedSubject& s : saved.subjects)
        if (dgSubject* subject = openSubject(room, s.name)) {
            const int last = static_cast<int>(subject->answers.size()) - 1;
            subject->current = s.index < 0 ? 0 : std::min(s.index, std::max(last, 0));
        }
}

}  // namespace

void DiagenDispatcher::writeBlock(std::vector<uint8_t>& out) {
    for (int32_t v : {dgVersion, eStatus, bStatus, zStatus, sStatus, dgRandomArmed, dgCleared, dgRubeecated})
        put32(out, v);
    put32(out, static_cast<int32_t>(rooms.size()));
    for (const auto& r : rooms) {
        put16(out, static_cast<int32_t>(nameLength(r->name, dgLongestName)));
        putName(out, r->name, dgLongestName);
        put32(out, r->distinctVisits);
        put32(out, r->allVisits);
        for (int st = DG_DONE; st <= DG_FIRED; ++st) {
            std::vector<std::string> names;
            for (size_t at = 0; at < r->grid.size() && names.size() < 32767; ++at)
                if (r->grid[at] && r->state[at] == st)
                    names.push_back(cellName(*r->grid[at]));
            put16(out, static_cast<int32_t>(names.size()));
            for (const std::string& n : names) {
                out.push_back(static_cast<uint8_t>(nameLength(n, dgLongestCellName)));
                putName(out, n, dgLongestCellName);
            }
        }
        put32(out, static_cast<int32_t>(r->openSubjects.size()));
        for (const dgSubject* s : r->openSubjects) {
            put16(out, static_cast<int32_t>(nameLength(s->name, dgLongestName)));
            put16(out, s->current);
            putName(out, s->name, dgLongestName);
        }
    }
}

void DiagenDispatcher::save(XStream& out) {
    std::vector<uint8_t> block;
    writeBlock(block);
    out.write(block.data(), static_cast<unsigned>(block.size()));
}

XLoadStatus DiagenDispatcher::load(XReader& in) {
    if (XLoadStatus s = readBlock(in); !s)
        return s;
    applyBlock();
    return XLoadStatus::success();
}

void DiagenDispatcher::dropBlock() { pendingBlock.reset(); }

XLoadStatus DiagenDispatcher::readBlock(XReader& in) {
    xt_trace("DiagenDispatcher::load\n");
    pendingBlock.reset();
    SavedBlock b;
    b.version = in.s32();
    if (!in.ok())
        return XLoadStatus::failure(badBlock, "Version");
    if (b.version != 2 && b.version != 3)
        return XLoadStatus::failure("Intolerable dgVersion");
    b.e = in.s32();
    b.b = in.s32();
    b.z = in.s32();
    b.s = in.s32();
    b.armed = in.s32();
    b.cleared = in.s32();
    if (b.version == 3)
        b.rubeecated = in.s32();
    const int32_t count = in.s32();
    if (!in.ok() || count < 0)
        return XLoadStatus::failure(badBlock, "Room count");
    for (int32_t i = 0; i < count; ++i) {
        SavedRoom r;
        XLoadStatus s = readRoom(in, r);
        if (!s.ok())
            return s;
        b.rooms.push_back(std::move(r));
    }
    for (SavedRoom& r : b.rooms) {
        for (auto& room : rooms)
            if (room->name == r.name) {
                r.room = room.get();
                break;
            }
        if (!r.room)
            return XLoadStatus::failure("Room not found", r.name.c_str());
    }
    pendingBlock = std::move(b);
    return XLoadStatus::success();
}

void DiagenDispatcher::applyBlock() {
    if (!pendingBlock)
        return;
    const SavedBlock b = std::move(*pendingBlock);  // the rooms were found in this dispatcher
    pendingBlock.reset();
    // The whole block is sound: it takes effect.
    dgLoading = 1;
    eStatus = b.e;
    bStatus = b.b;
    zStatus = b.z;
    sStatus = b.s;
    dgRandomArmed = b.armed;
    dgCleared = b.cleared;
    if (b.version == 3)
        dgRubeecated = b.rubeecated;
    for (const SavedRoom& r : b.rooms)
        applyRoom(r);
    // A subject is open in every room at once.
    for (auto& room : rooms)
        for (size_t i = 0; i < room->openSubjects.size(); ++i) {
            const std::string name = room->openSubjects[i]->name;
            for (auto& other : rooms)
                openSubject(*other, name);
        }
}

void dgWriteSaveBlock(std::vector<uint8_t>& out) {
    if (diagenDispatcher)
        diagenDispatcher->writeBlock(out);
}

XLoadStatus dgReadSaveBlock(XReader& in) {
    return diagenDispatcher ? diagenDispatcher->readBlock(in) : XLoadStatus::success();
}

void dgCommitSaveBlock() {
    if (diagenDispatcher)
        diagenDispatcher->applyBlock();
}

void dgDiscardSaveBlock() { pendingBlock.reset(); }

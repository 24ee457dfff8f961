// The shot kind records of "game.lst": the name tables, the key order and the power, step and wait arithmetic.
#include "world/bullet_control.h"

#include <cstring>
#include <limits>

#include "world/game_lists.h"
#include "terrain/parser.h"

namespace {

// Turns one shot kind record of game.lst into a BulletControlType. The helpers search forward for
// a key, then read a number, a name or a set of mode names, and hand back an XLoadStatus, so read
// stops at the first failure with the earlier fields already written. Keys are therefore asked for
// in file order. A name's position in its table is the stored value, so each table must keep the
// order of its enum in the header.
const char* const bulletIdNames[] = {"ChainGun", "Rocket", "FireBall", "Terminator",
                                     "JumpBall", "Laser",  "Horde",    "Hypnotise"};
const char* const showIdNames[] = {"Particle", "FireBall", "Deform", "Dust", "Crater", "JumpBall", "Laser"};
const char* const targetModeNames[] = {"None", "Control", "LeftRound", "RightRound", "Random", "Wall"};
const char* const bulletModeNames[] = {"None", "Fly", "Target", "Aim", "Speed", "Impulse", "MapDestruction",
                                       "Untouch", "Physic"};

// Exact, case-sensitive search; a null token (no text left) gives -1 just like an unknown name, so
// callers need one test for both.
template <int N>
int nameIndex(const char* token, const char* const (&names)[N]) {
    if (!token) return -1;
    for (int i = 0; i < N; ++i)
        if (std::strcmp(token, names[i]) == 0) return i;
    return -1;
}

XLoadStatus badName(const char* token) { return XLoadStatus::failure("Bad Name 2 Int", token ? token : "", 1, -1); }

XLoadStatus findKey(Parser& parser, const char* key) {
    return parser.try_find_key(key) ? XLoadStatus::success() : XLoadStatus::failure("Parser: Name not found", key, 1, 0);
}

XLoadStatus readInt(Parser& parser, const char* key, int32_t& v) {
    XLoadStatus s = findKey(parser, key);
    // The value is cleared only once the key is found, so a missing key leaves the caller's field
    // untouched.
    if (s) {
        v = 0;
        parser >= v;
    }
    return s;
}

template <int N>
XLoadStatus readName(Parser& parser, const char* key, const char* const (&names)[N], int32_t& v) {
    XLoadStatus s = findKey(parser, key);
    if (!s) return s;
    const char* token = parser.next_token();
    const int i = nameIndex(token, names);
    if (i < 0) return badName(token);
    v = i;
    return s;
}

// One "BulletMode" name as its bit (0 for "None"), or -1.
int32_t modeBit(const char* token) {
    const int i = nameIndex(token, bulletModeNames);
    // "None" takes position 0 and owns no bit, so the others shift down by one: "Fly" at 1 gives 1
    // << 0 = 1, "Physic" at 8 gives 1 << 7 = 128.
    return i < 0 ? -1 : (i == 0 ? 0 : 1 << (i - 1));
}

XLoadStatus readMode(Parser& parser, int32_t& bits) {
    XLoadStatus s = findKey(parser, "BulletMode");
    if (!s) return s;
    const char* token = parser.next_token();
    // The value is either one bare name or a list in braces whose bits are joined.
    if (!token || std::strcmp(token, "{") != 0) {
        const int32_t b = modeBit(token);
        if (b < 0) return badName(token);
        bits = b;
        return s;
    }
    int32_t all = 0;
    for (;;) {
        token = parser.next_token();
        if (token && std::strcmp(token, "}") == 0) break;
        const int32_t b = modeBit(token);  // the end of the text before "}" is a missing name
        if (b < 0) return badName(token);
        all |= b;
    }
    // Stored only after the closing brace, so a bad name in the list leaves the record's mode
    // unchanged.
    bits = all;
    return s;
}

// Saturates at the int32_t limits where a plain cast would change the value.
int32_t clampInt(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

}  // namespace

XLoadStatus BulletControlType::read(BulletControlType& r, Parser& parser, int32_t weaponWaitTime) {
    XLoadStatus s;
    int32_t firstPower = 0, lastPower = 0;
    if (!(s = readName(parser, "BulletID", bulletIdNames, r.bulletId))) return s;
    if (!(s = readInt(parser, "LifeTime", r.lifeTime))) return s;
    if (!(s = readInt(parser, "FirstPower", firstPower))) return s;
    if (!(s = readInt(parser, "LastPower", lastPower))) return s;
    if (!(s = readInt(parser, "CraterType", r.craterType))) return s;
    if (!(s = readMode(parser, r.bulletMode))) return s;
    r.reserved = 0;
    // Wide arithmetic: a large power cannot overflow, and a life of 0 frames has no ramp.
    r.power = clampInt(int64_t{firstPower} * 65536 / 100);
    const int64_t last = int64_t{lastPower} * 65536 / 100;
    r.powerStep = r.lifeTime != 0 ? clampInt((last - r.power) / r.lifeTime) : 0;
    // The later keys must not be searched for here: a forward search would run on past the end of
    // this short record.
    if (r.bulletId == BULLET_CHAIN_GUN) return s;

    int32_t wait = 0;
    if (!(s = readInt(parser, "Speed", r.speed))) return s;
    if (!(s = readName(parser, "ShowID", showIdNames, r.showId))) return s;
    if (!(s = readInt(parser, "ShowType", r.showType))) return s;
    if (!(s = readInt(parser, "ExtentionShowType", r.extentionShowType))) return s;
    if (!(s = readInt(parser, "Precision", r.precision))) return s;
    if (!(s = readName(parser, "TargetMode", targetModeNames, r.targetMode))) return s;
    if (!(s = readInt(parser, "BulletScale", r.scale))) return s;
    if (!(s = readInt(parser, "AltOffset", r.altOffset))) return s;
    if (!(s = readInt(parser, "BulletRadius", r.radius))) return s;
    if (!(s = readInt(parser, "TapeSize", r.tapeSize))) return s;
    if (!(s = readInt(parser, "WaitTime", wait))) return s;
    // The weapon factor is in 1/256 units: a WaitTime of 20 with a factor of 128 gives 2560 >> 8 =
    // 10 frames. The product is formed in 64 bits before clamping.
    r.waitTime = clampInt((int64_t{wait} * weaponWaitTime) >> 8);
    return s;
}

// Uses the global WeaponWaitTime, which must hold its final value before any record is loaded,
// since the scaled wait is stored.
void BulletControlType::load(BulletControlType& record, Parser& parser) {
    xtAbortOnFailure(read(record, parser, WeaponWaitTime));
}

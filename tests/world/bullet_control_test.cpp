// Shot kind records of "game.lst": the name tables, the mode bits, the short "ChainGun" record, the power,
// step and wait arithmetic, and records refused for unknown names or missing keys.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "terrain/parser.h"
#include "world/bullet_control.h"

namespace {

// Feeds hand-written shot kind records to BulletControlType::read and checks both the fields it
// fills and the status it returns. textParser wraps a string in a parser, and fullRecord builds a
// complete record in which only the keys under test vary. The three tests then take whole records,
// a short record followed by a whole one on a single parser, and records that must be refused. The
// string behind a parser is a named object in each test, so its bytes outlive the reads.
Parser textParser(const std::string& text) {
    return Parser(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()), nullptr);
}

// The values are strings so that a case can pass unknown names, mode sets in braces or oversized
// numbers. The remaining keys hold fixed, mostly distinct numbers, which the field test compares
// one by one, so a value stored in the wrong field shows up.
std::string fullRecord(const std::string& id, const std::string& life, const std::string& first,
                       const std::string& last, const std::string& mode, const std::string& show,
                       const std::string& target, const std::string& wait) {
    return "BulletID " + id + "\nLifeTime " + life + "\nFirstPower " + first + "\nLastPower " + last +
           "\nCraterType 3\nBulletMode " + mode + "\nSpeed 20\nShowID " + show +
           "\nShowType 2\nExtentionShowType 5\nPrecision 7\nTargetMode " + target +
           "\nBulletScale 256\nAltOffset 10\nBulletRadius 4\nTapeSize 12\nWaitTime " + wait + "\n";
}

// The expected ids are plain numbers, not enum names, so a reordered name table fails here even if
// the enum is reordered with it.
struct RecordCase {
    const char* name;
    std::string text;
    // Scales the record's WaitTime in 256ths: 256 keeps it, while 128 halves it, so 300 becomes
    // 150.
    int32_t weaponWaitTime;
    int32_t bulletId, showId, targetMode, bulletMode, power, powerStep, waitTime;
};

TEST(BulletControlRecord, FieldsNamesAndArithmetic) {
    const RecordCase cases[] = {
        // 100% -> 65536; 50% -> 32768; (32768 - 65536) / 50 = -655 (toward zero); 300 * 128 >> 8 = 150.
        {"rocket", fullRecord("Rocket", "50", "100", "50", "{ Fly Impulse }", "FireBall", "Control", "300"), 128,
         1, 1, 1, 17, 65536, -655, 150},
        // 33 * 65536 / 100 = 21626; (0 - 21626) / 10 = -2162; 7 * 22 >> 8 = 0.
        {"laser", fullRecord("Laser", "10", "33", "0", "Target", "Laser", "Wall", "7"), 22, 5, 6, 5, 2, 21626,
         -2162, 0},
        // Rising power: 10% -> 6553, 90% -> 58982; (58982 - 6553) / 3 = 17476; 256 * 256 >> 8 = 256.
        {"jump ball", fullRecord("JumpBall", "3", "10", "90", "None", "JumpBall", "Random", "256"), 256, 4, 5, 4,
         0, 6553, 17476, 256},
        // Every mode name: 1 + 2 + 4 + 8 + 16 + 32 + 64 + 128 = 255.
        {"all modes",
         fullRecord("Hypnotise", "1", "1", "1", "{ None Fly Target Aim Speed Impulse MapDestruction Untouch Physic }",
                    "Crater", "RightRound", "1"),
         256, 7, 4, 3, 255, 655, 0, 1},
        // A life of 0 frames has no ramp; a huge power is held at the largest int.
        {"no life", fullRecord("Horde", "0", "4000000", "0", "{ }", "Dust", "LeftRound", "2"), 128, 6, 3, 2, 0,
         INT_MAX, 0, 1},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        Parser p = textParser(c.text);
        BulletControlType r;
        // A value that read must overwrite; the check for 0 below would prove nothing if the field
        // began at 0.
        r.reserved = 99;
        const XLoadStatus s = BulletControlType::read(r, p, c.weaponWaitTime);
        // A refused record ends the whole test here, since the checks below need a filled record;
        // the streamed message and subject tell which word was at fault.
        ASSERT_TRUE(s.ok()) << s.message << " " << s.subject;
        EXPECT_EQ(r.bulletId, c.bulletId);
        EXPECT_EQ(r.showId, c.showId);
        EXPECT_EQ(r.targetMode, c.targetMode);
        EXPECT_EQ(r.bulletMode, c.bulletMode);
        EXPECT_EQ(r.power, c.power);
        EXPECT_EQ(r.powerStep, c.powerStep);
        EXPECT_EQ(r.waitTime, c.waitTime);
        EXPECT_EQ(r.reserved, 0);
        // From here on the expected values are the constants written into fullRecord, the same for
        // each case.
        EXPECT_EQ(r.craterType, 3);
        EXPECT_EQ(r.speed, 20);
        EXPECT_EQ(r.showType, 2);
        EXPECT_EQ(r.extentionShowType, 5);
        EXPECT_EQ(r.precision, 7);
        EXPECT_EQ(r.scale, 256);
        EXPECT_EQ(r.altOffset, 10);
        EXPECT_EQ(r.radius, 4);
        EXPECT_EQ(r.tapeSize, 12);
    }
}

// Guards the point where a short record ends. If read went on to look for "Speed" after
// "BulletMode", it would find the laser's key and leave the parser in the middle of the next
// record.
TEST(BulletControlRecord, ChainGunStopsAfterItsSixKeys) {
    // The "ChainGun" record is followed by a full "Laser" record: the first read must not take the laser's
    // "Speed" and later keys, and the second read starts at the laser's "BulletID".
    const std::string text = "BulletID ChainGun\nLifeTime 4\nFirstPower 50\nLastPower 25\nCraterType -1\n"
                             "BulletMode Fly\n" +
                             fullRecord("Laser", "8", "100", "100", "Untouch", "Particle", "None", "512");
    // One parser serves both reads, because the position left by the first is what the second
    // depends on.
    Parser p = textParser(text);
    BulletControlType gun, laser;
    ASSERT_TRUE(BulletControlType::read(gun, p, 64).ok());
    EXPECT_EQ(gun.bulletId, 0);
    EXPECT_EQ(gun.lifeTime, 4);
    // 50 * 65536 / 100 = 32768, and the last power of 25 gives the 16384 used in the step below.
    EXPECT_EQ(gun.power, 32768);
    EXPECT_EQ(gun.powerStep, -4096);  // (16384 - 32768) / 4
    EXPECT_EQ(gun.craterType, -1);
    EXPECT_EQ(gun.bulletMode, 1);
    // The fields a "ChainGun" record does not read stay zero.
    EXPECT_EQ(gun.speed, 0);
    EXPECT_EQ(gun.showId, 0);
    EXPECT_EQ(gun.radius, 0);
    EXPECT_EQ(gun.tapeSize, 0);
    EXPECT_EQ(gun.waitTime, 0);
    EXPECT_EQ(gun.altOffset, 0);
    ASSERT_TRUE(BulletControlType::read(laser, p, 64).ok());
    EXPECT_EQ(laser.bulletId, 5);
    EXPECT_EQ(laser.lifeTime, 8);
    EXPECT_EQ(laser.bulletMode, 64);
    // First and last power are both 100, so the ramp over 8 frames is flat.
    EXPECT_EQ(laser.powerStep, 0);
    EXPECT_EQ(laser.waitTime, 128);  // 512 * 64 >> 8
}

// Each text has one fault. An unknown name is reported with the word itself as subject, a missing
// key with the name of the key.
TEST(BulletControlRecord, UnknownNamesAndMissingKeysAreRefused) {
    struct Bad {
        const char* name;
        std::string text;
        const char* message;
        const char* subject;
    };
    // The cases of a missing mode and an unclosed set use "ChainGun", whose record ends with
    // "BulletMode", so no later key can cause the refusal. The missing "WaitTime" needs a full
    // kind, with the sixteen keys before it present.
    const Bad cases[] = {
        {"bullet id", fullRecord("Cannon", "1", "1", "1", "Fly", "Particle", "None", "1"), "Bad Name 2 Int",
         "Cannon"},
        {"mode in set", fullRecord("Rocket", "1", "1", "1", "{ Fly Boom }", "Particle", "None", "1"),
         "Bad Name 2 Int", "Boom"},
        {"show", fullRecord("Rocket", "1", "1", "1", "Fly", "Sprite", "None", "1"), "Bad Name 2 Int", "Sprite"},
        {"target mode", fullRecord("Rocket", "1", "1", "1", "Fly", "Particle", "Left", "1"), "Bad Name 2 Int",
         "Left"},
        {"names are exact", fullRecord("rocket", "1", "1", "1", "Fly", "Particle", "None", "1"), "Bad Name 2 Int",
         "rocket"},
        {"set never closed", "BulletID ChainGun\nLifeTime 1\nFirstPower 1\nLastPower 1\nCraterType 0\nBulletMode { Fly",
         "Bad Name 2 Int", ""},
        {"mode missing", "BulletID ChainGun\nLifeTime 1\nFirstPower 1\nLastPower 1\nCraterType 0\n",
         "Parser: Name not found", "BulletMode"},
        {"wait missing", "BulletID Rocket\nLifeTime 1\nFirstPower 1\nLastPower 1\nCraterType 0\nBulletMode Fly\n"
                         "Speed 1\nShowID Laser\nShowType 0\nExtentionShowType 0\nPrecision 0\nTargetMode None\n"
                         "BulletScale 1\nAltOffset 0\nBulletRadius 1\nTapeSize 1\n",
         "Parser: Name not found", "WaitTime"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        Parser p = textParser(c.text);
        BulletControlType r;
        const XLoadStatus s = BulletControlType::read(r, p, 256);
        // An accepted record stops the test, as there would be no refusal to compare.
        ASSERT_FALSE(s.ok());
        EXPECT_STREQ(s.message, c.message);
        EXPECT_EQ(s.subject, c.subject);
    }
}

}  // namespace

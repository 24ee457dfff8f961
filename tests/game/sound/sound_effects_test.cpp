// Sound effects over a recording sound layer: the table, loading, play and stop rules, switches and the sound step.
#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/child.h"
#include "fixtures/tempdir.h"
#include "core/current_world.h"
#include "core/music_tracks.h"
#include "core/sound_effects.h"
#include "game/sound/sound_game.h"
#include "game/sound/sound_recorder.h"
#include "terrain/palette_animation.h"
#include "terrain/terrain_shaping.h"

namespace {

using soundtest::calls;
using Lines = std::vector<std::string>;

// The effect table as the documentation lists it: sample names, then each column by runs of rows.
const char* const ExpectedNames =
    "- - - underwater copterig cutterig crotrig explode explode2 crustest collis shot0 shot1 shot2 shot3 shot4 "
    "shot5 shot6 select0 select1 select2 event0 event1 event2 event3 event4 event5 door passage pick drop crack "
    "global mushroom item hit kidpull kidpush ghorb machotine repair shield spiral rigs crash horde cycle "
    "failedpass shock0 shock1 shock2 shock3 shock4 shock5 success failed thunder toggle bolt acid checkpoint "
    "swamp tear hideout grow noise talk0 talk01 talk02 talk1 talk11 talk12 talk2 talk21 talk22 window outin "
    "swarm angry getout gate step0 step1 step2 hand scratch0 scratch1 clap messiah sign boot larva endcycle "
    "revive revive2 thru discharge function resize barrier cloak beebsospy fire spobs beep damage shot";

// Rows first to last, both included, share one value. For example, {7, 10, 1} gives the four rows
// 7, 8, 9 and 10 the value 1.
struct Run {
    int first, last, value;
};

// The channels lie within 0 to 15, the same sixteen that soundOff stops. Channel 9 has a volume of
// its own, so moving a row to or from it also changes which volume the row follows.
const std::vector<Run> ChannelRuns = {
    {0, 2, 0},    {3, 3, 5},    {4, 6, 4},    {7, 10, 1},   {11, 12, 2},  {13, 13, 3},  {14, 15, 14},
    {16, 16, 6},  {17, 17, 3},  {18, 20, 9},  {21, 26, 6},  {27, 28, 8},  {29, 30, 9},  {31, 31, 10},
    {32, 32, 11}, {33, 33, 12}, {34, 34, 13}, {35, 35, 1},  {36, 44, 15}, {45, 45, 13}, {46, 46, 10},
    {47, 47, 8},  {48, 53, 1},  {54, 55, 10}, {56, 56, 12}, {57, 57, 10}, {58, 59, 7},  {60, 61, 10},
    {62, 62, 7},  {63, 63, 10}, {64, 64, 7},  {65, 65, 0},  {66, 66, 2},  {67, 67, 3},  {68, 68, 4},
    {69, 69, 2},  {70, 70, 3},  {71, 71, 4},  {72, 72, 2},  {73, 73, 3},  {74, 74, 4},  {75, 75, 11},
    {76, 76, 5},  {77, 77, 6},  {78, 78, 13}, {79, 79, 14}, {80, 80, 1},  {81, 81, 6},  {82, 82, 7},
    {83, 83, 8},  {84, 84, 12}, {85, 85, 6},  {86, 86, 7},  {87, 87, 8},  {88, 91, 1},  {92, 92, 10},
    {93, 94, 11}, {95, 95, 1},  {96, 96, 15}, {97, 102, 1}, {103, 103, 8}, {104, 104, 9}, {105, 105, 1},
    {106, 106, 2}};
const std::vector<Run> PriorityRuns = {
    {0, 3, 1},   {4, 6, 2},    {7, 8, 1},   {9, 9, 3},   {10, 10, 2},  {11, 13, 1},  {14, 14, 2},
    {15, 16, 1}, {17, 17, 2},  {18, 20, 1}, {21, 27, 2}, {28, 30, 1},  {31, 31, 2},  {32, 34, 1},
    {35, 36, 3}, {37, 37, 2},  {38, 44, 1}, {45, 45, 2}, {46, 46, 0},  {47, 47, 1},  {48, 53, 4},
    {54, 58, 1}, {59, 59, 2},  {60, 60, 1}, {61, 62, 2}, {63, 63, 1},  {64, 64, 3},  {65, 87, 1},
    {88, 90, 2}, {91, 91, 1},  {92, 92, 0}, {93, 94, 1}, {95, 95, 3},  {96, 96, 1},  {97, 102, 2},
    {103, 104, 1}, {105, 105, 4}, {106, 106, 1}};
const std::vector<Run> ModeRuns = {
    {0, 1, 255},   {2, 2, 0},     {3, 7, 255},   {8, 8, 128},   {9, 9, 255},   {10, 10, 0},
    {11, 17, 20},  {18, 20, 0},   {21, 28, 255}, {29, 31, 0},   {32, 32, 255}, {33, 33, 128},
    {34, 36, 0},   {37, 43, 255}, {44, 44, 0},   {45, 55, 255}, {56, 56, 64},  {57, 57, 255},
    {58, 58, 128}, {59, 65, 255}, {66, 74, 0},   {75, 87, 255}, {88, 88, 128}, {89, 101, 255},
    {102, 102, 0}, {103, 103, 255}, {104, 104, 0}, {105, 105, 255}, {106, 106, 20}};
// The class decides when a sample is freed. Class 1 rows go with the world, class 2 rows go with
// the town, and class 0 rows stay through both. So door (row 27) leaves with soundFreeWorld, talk0
// (row 66) with soundFreeEscave, and explode (row 7) with neither.
const std::vector<Run> ClassRuns = {{0, 2, 1},   {3, 20, 0},  {21, 27, 1}, {28, 31, 0},  {32, 33, 1},
                                    {34, 43, 0}, {44, 44, 1}, {45, 55, 0}, {56, 64, 1},  {65, 87, 2},
                                    {88, 102, 0}, {103, 103, 1}, {104, 106, 0}};

// Values are appended run by run and the row numbers only give the count, so the runs must follow
// each other from row 0 without gaps or overlaps. A gap would shift the value of every later row.
std::vector<int> expand(const std::vector<Run>& runs) {
    std::vector<int> v;
    for (const Run& r : runs)
        for (int i = r.first; i <= r.last; i++)
            v.push_back(r.value);
    return v;
}

// Names are split at white space, so a row without a name has to be written as "-" to keep its
// place in the list.
std::vector<std::string> expectedNames() {
    std::vector<std::string> v;
    std::istringstream in(ExpectedNames);
    for (std::string w; in >> w;)
        v.push_back(w == "-" ? "" : w);
    return v;
}

// The recorded calls that start with one of the prefixes.
Lines only(std::initializer_list<const char*> prefixes) {
    // The result keeps the order of the log, so tests can check that a release comes before the
    // load that replaces it.
    Lines out;
    for (const std::string& c : calls)
        for (const char* p : prefixes)
            if (c.rfind(p, 0) == 0) {
                // Leaving the prefix loop after the first match keeps a call that fits two
                // prefixes from being listed twice.
                out.push_back(c);
                break;
            }
    return out;
}

// Four rows carry the flag 256: explode2, cycle, success and failed. The loop bit is added on top,
// so a looped row 8 is logged with fl257.
int expectedFlags(int row) { return row == 8 || row == 46 || row == 54 || row == 55 ? 256 : 0; }

// The sound table, switches and call log are globals, so each test resets them before and after.
// Each test also works in its own temporary directory, which lets relative paths such as
// "resource/sound/effects" start out empty.
class SoundEffects : public ::testing::Test {
protected:
    void SetUp() override { soundtest::resetSoundState(); }
    void TearDown() override { soundtest::resetSoundState(); }

    // An (empty) effect file: the recording layer never reads it, the loader only needs to open it.
    void touch(const std::string& dir, const std::string& name) {
        fixtures::makeDirs(dir);
        fixtures::writeFile(dir + "/" + name + ".wav", std::string("x"));
    }
    // The three engine rows have no name in this list and get no file here. Tests that need an
    // engine create its two files themselves and then call soundSelectEngine.
    void touchAll(const std::string& dir) {
        for (const std::string& n : expectedNames())
            if (!n.empty())
                touch(dir, n);
    }
    // Sound started, every common sample loaded, the log cleared.
    void startWithAllSamples() {
        // Clearing the log last drops the init and load calls, so tests can compare the log
        // exactly or by index.
        soundInit();
        touchAll("resource/sound/effects");
        soundLoadEffects("resource/sound/effects", 0);
        calls.clear();
    }
    static std::string file(const std::string& dir, const std::string& name) { return dir + "/" + name + ".wav"; }

    // The directory must be declared before cd, which is initialised from its path. Members are
    // destroyed in reverse order, so cd also goes first.
    fixtures::TempDir dir;
    fixtures::ScopedChdir cd{dir.path()};
};

TEST_F(SoundEffects, TableRowsMatchTheDocumentedColumns) {
    const std::vector<int> channels = expand(ChannelRuns), priorities = expand(PriorityRuns), modes = expand(ModeRuns),
                           classes = expand(ClassRuns);
    const std::vector<std::string> names = expectedNames();
    // The size checks are fatal because the loop indexes all five lists up to SOUND_COUNT. They
    // also catch a run that is missing or too long.
    ASSERT_EQ(names.size(), size_t(SOUND_COUNT));
    ASSERT_EQ(channels.size(), size_t(SOUND_COUNT));
    ASSERT_EQ(priorities.size(), size_t(SOUND_COUNT));
    ASSERT_EQ(modes.size(), size_t(SOUND_COUNT));
    ASSERT_EQ(classes.size(), size_t(SOUND_COUNT));
    for (int i = 0; i < SOUND_COUNT; i++) {
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(soundTable[i].channel, channels[i]);
        EXPECT_EQ(soundTable[i].priority, priorities[i]);
        EXPECT_EQ(soundTable[i].mode, modes[i]);
        EXPECT_EQ(soundTable[i].flags, expectedFlags(i));
        EXPECT_EQ(soundTable[i].soundClass, classes[i]);
        EXPECT_EQ(std::string(soundTable[i].name), names[i]);
    }
    // The loop compares rows by number only, so these checks tie some of the named ids to their
    // rows.
    EXPECT_EQ(SOUND_EXPLODE, 7);
    EXPECT_EQ(SOUND_GLOBAL, 32);
    EXPECT_EQ(SOUND_SHOCK0, 48);
    EXPECT_EQ(SOUND_GATE, 80);
    EXPECT_EQ(SOUND_SHOT, 106);
}

TEST_F(SoundEffects, EveryEffectPlaysWithItsRowsChannelPriorityModeAndFlags) {
    startWithAllSamples();
    const std::vector<int> channels = expand(ChannelRuns), priorities = expand(PriorityRuns), modes = expand(ModeRuns);
    const std::vector<std::string> names = expectedNames();
    // The loop starts after the three nameless engine rows, which have no sample until an engine
    // is selected.
    for (int i = SOUND_UNDERWATER; i < SOUND_COUNT; i++) {
        for (int loop : {0, 1}) {
            calls.clear();
            soundPlay(SoundID(i), loop, 0);
            const std::string sample = file("resource/sound/effects", names[i]);
            // Exactly two calls are expected, the gain and then the play, with no pan and no stop.
            // The loop argument appears only as bit 1 of the flags, joined to the row's own.
            EXPECT_EQ(calls, (Lines{"gain " + sample + " 256",
                                    "play " + sample + " ch" + std::to_string(channels[i]) + " pr" +
                                        std::to_string(priorities[i]) + " mode" + std::to_string(modes[i]) + " fl" +
                                        std::to_string(expectedFlags(i) | loop)}))
                << "row " << i << " loop " << loop;
        }
    }
}

TEST_F(SoundEffects, GainFollowsTheChannel9VolumeOnlyOnChannel9) {
    startWithAllSamples();
    effectsVolume = 200;
    channel9Volume = 90;
    // Each play logs a gain and then a play, so the gains of the two sounds are at indexes 0 and
    // 2.
    soundPlay(SOUND_SELECT1, 0, 0);   // channel 9
    soundPlay(SOUND_DOOR, 0, 0);      // channel 8
    EXPECT_EQ(calls[0], "gain resource/sound/effects/select1.wav 90");
    EXPECT_EQ(calls[2], "gain resource/sound/effects/door.wav 200");
    calls.clear();
    // Setting the volume writes both values, so channel 9's separate 90 is lost.
    soundSetVolume(64);
    EXPECT_EQ(effectsVolume, 64);
    EXPECT_EQ(channel9Volume, 64);
}

TEST_F(SoundEffects, PanIsEightTimesTheDistanceMirroredAndStaysInTheLayersRange) {
    startWithAllSamples();
    const struct {
        int distance;
        // The pan is -8 times the distance, held within -10000 to 10000: 10 gives -80, and 1250 is
        // the last distance that is not cut. INT_MAX times 8 and the negation of INT_MIN both
        // overflow an int, so the extreme rows check that the limit holds there too.
        int pan;
    } cases[] = {{0, 0},       {10, -80},     {-10, 80},      {1250, -10000}, {-1250, 10000},
                 {1251, -10000}, {-2048, 10000}, {5000, -10000}, {INT_MAX, -10000}, {INT_MIN, 10000}};
    stereoPanning = 1;
    for (const auto& c : cases) {
        calls.clear();
        soundPlay(SOUND_EXPLODE, 0, c.distance);
        // The order is gain, pan, play, so the pan is at index 1. The 1 after "pan" is the channel
        // of the explosion.
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_EQ(calls[1], "pan 1 " + std::to_string(c.pan)) << "distance " << c.distance;
    }
    stereoPanning = 0;
    calls.clear();
    soundPlay(SOUND_EXPLODE, 0, 300);
    for (const std::string& c : calls)
        EXPECT_NE(c.rfind("pan", 0), 0u) << "no pan without stereo panning: " << c;
}

TEST_F(SoundEffects, NothingPlaysWhileEffectsAreOffOrWithoutASample) {
    startWithAllSamples();
    soundOff();
    // soundOff logs its own channel stops. They are cleared so that the log shows only what the
    // play and stop requests add.
    calls.clear();
    soundPlay(SOUND_EXPLODE, 0, 0);
    soundStop(SOUND_EXPLODE);
    EXPECT_TRUE(calls.empty());
    // Effects are switched on again so that the silence below comes from the missing sample and
    // the ids, not from the switch.
    soundOn(0);
    soundPlay(SOUND_ENGINE0, 0, 0);   // never loaded
    // -1 and SOUND_COUNT lie just outside the table on either side, so they must be refused before
    // they are used as an index.
    soundPlay(SoundID(-1), 0, 0);
    soundPlay(SoundID(SOUND_COUNT), 0, 0);
    EXPECT_TRUE(calls.empty());
}

TEST_F(SoundEffects, InitStartsTheLayerAt44100AndLinksThePaletteAnimationAndTheDent) {
    soundInit();
    EXPECT_EQ(calls, (Lines{"init 44100"}));
    EXPECT_EQ(soundAvailable, 1);
    EXPECT_EQ(effectsOn, 1);
    EXPECT_EQ(soundMuted, 0);

    // Two of the six event samples exist, which is why eventVariants is expected to return 2
    // below.
    touch("fx", "event0");
    touch("fx", "event1");
    touch("fx", "global");
    touch("fx", "thru");
    soundLoadEffects("fx", 0);
    backgroundSounds = 1;
    calls.clear();
    // A hard landing's dent: row 95 ("thru", channel 1, priority 3, mode 255), panned 8 times its distance.
    ASSERT_TRUE(terrainDentSound);
    stereoPanning = 1;
    // The sign is mirrored: a distance of -10 gives a pan of +80.
    terrainDentSound(-10);
    stereoPanning = 0;
    EXPECT_EQ(calls, (Lines{"gain fx/thru.wav 256", "pan 1 80", "play fx/thru.wav ch1 pr3 mode255 fl0"}));
    calls.clear();
    ASSERT_TRUE(paletteSoundLink.play && paletteSoundLink.soundOn && paletteSoundLink.eventVariants &&
                paletteSoundLink.ambientLoopAllowed);
    EXPECT_EQ(paletteSoundLink.soundOn(), 1);
    EXPECT_EQ(paletteSoundLink.eventVariants(), 2);
    EXPECT_EQ(paletteSoundLink.ambientLoopAllowed(), 1);
    // Row 32 plays on channel 11 with priority 1 and mode 255, and the loop argument shows up as
    // fl1. Stereo panning is off again by now, so no pan is logged.
    paletteSoundLink.play(SOUND_GLOBAL, 1, 0);
    EXPECT_EQ(calls, (Lines{"gain fx/global.wav 256", "play fx/global.wav ch11 pr1 mode255 fl1"}));
    soundOff();
    EXPECT_EQ(paletteSoundLink.soundOn(), 0);
}

TEST_F(SoundEffects, ALayerThatCannotStartLeavesTheGameMute) {
    // The start runs in a child process so that the text it prints can be captured and checked
    // along with the state printed below.
    fixtures::ChildResult r = fixtures::runInChild([] {
        soundtest::resetSoundState();
        // Set after the reset, so that the reset cannot put the result back before soundInit reads
        // it.
        soundtest::initResult = 0;
        soundInit();
        fixtures::makeDirs("fx");
        fixtures::writeFile("fx/explode.wav", std::string("x"));
        soundLoadEffects("fx", 0);
        soundPlay(SOUND_EXPLODE, 0, 0);
        soundSetVolume(10);
        std::printf("state %d %d %d %d\n", soundAvailable, effectsOn, soundMuted, effectsVolume);
        for (const std::string& c : calls)
            std::printf("call %s\n", c.c_str());
        soundtest::resetSoundState();
    });
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("\nInitialization of sound failed, mute mode accepted...\n"), std::string::npos) << r.out;
    // The four numbers show sound not available, effects off, muted, and the volume still at 256
    // although soundSetVolume(10) was called.
    EXPECT_NE(r.out.find("state 0 0 1 256\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("call play"), std::string::npos) << r.out;
}

TEST_F(SoundEffects, AWorldDirectoryReplacesCommonSamplesOfTheSameName) {
    soundInit();
    for (const char* n : {"explode", "event0", "event1", "door", "step0", "scratch1", "talk0"})
        touch("resource/sound/effects", n);
    // The loader adds its own slash after the directory, so the trailing one given here leads to
    // the double slash in the sample names expected below.
    soundLoadEffects("resource/sound/effects/", 0);
    const std::string common = "resource/sound/effects/";
    EXPECT_EQ(soundtest::nameOf(soundTable[SOUND_EXPLODE].sample), common + "/explode.wav");
    // The counts follow the samples that are loaded: event0 and event1 give 2, step0 gives 1, and
    // scratch1 gives 1 even without scratch0.
    EXPECT_EQ(eventVariants, 2);
    EXPECT_EQ(stepVariants, 1);
    EXPECT_EQ(scratchVariants, 1);
    EXPECT_EQ(soundTable[SOUND_COLLIS].sample, nullptr);   // no file: stays unloaded

    for (const char* n : {"explode", "event0"})
        touch("world1/sound", n);
    calls.clear();
    soundLoadEffects("world1/sound", 0);
    // Only rows with a file in the new directory change, in table order, explode (row 7) before
    // event0 (row 21). Each old sample is released before its replacement is loaded.
    EXPECT_EQ(only({"load", "release"}), (Lines{"release resource/sound/effects//explode.wav", "load world1/sound/explode.wav",
                            "release resource/sound/effects//event0.wav", "load world1/sound/event0.wav"}));
    EXPECT_EQ(soundtest::nameOf(soundTable[SOUND_EVENT1].sample), common + "/event1.wav");   // kept
    EXPECT_EQ(effectsOn, 1);

    // A world change reloads: world samples go first; explode is common, so the world's one stays.
    touch("world2/sound", "door");
    calls.clear();
    soundLoadEffects("world2/sound", 1);
    // With the second argument set to 1, the class 1 samples are released first, whichever
    // directory they came from. Door is therefore released as a common sample before the one from
    // world2 is loaded.
    EXPECT_EQ(only({"load", "release"}), (Lines{"release world1/sound/event0.wav", "release resource/sound/effects//event1.wav",
                            "release resource/sound/effects//door.wav", "load world2/sound/door.wav"}));
    EXPECT_EQ(soundtest::nameOf(soundTable[SOUND_EXPLODE].sample), "world1/sound/explode.wav");
    // The count is taken afresh on each load. Both event samples were freed and world2 has none,
    // so it drops from 2 to 0.
    EXPECT_EQ(eventVariants, 0);

    // Leaving the game frees the world samples; the replaced explosion still stays.
    soundFreeWorld();
    EXPECT_EQ(soundTable[SOUND_DOOR].sample, nullptr);
    EXPECT_EQ(soundtest::nameOf(soundTable[SOUND_EXPLODE].sample), "world1/sound/explode.wav");
    EXPECT_NE(soundTable[SOUND_TALK0].sample, nullptr);
    // Leaving a town frees the town samples only.
    soundFreeEscave();
    EXPECT_EQ(soundTable[SOUND_TALK0].sample, nullptr);
    EXPECT_EQ(soundTable[SOUND_STEP0].sample, nullptr);
    EXPECT_NE(soundTable[SOUND_EXPLODE].sample, nullptr);
    EXPECT_EQ(effectsOn, 1);
}

TEST_F(SoundEffects, EngineRowsLoadOnlyFromTheCommonDirectoryAndOnlyWithMechanicalSounds) {
    soundInit();
    touch("resource/sound/effects", "raffa");
    touch("resource/sound/effects", "raffa2");
    touch("resource/sound/effects", "truck");
    // These two files are bait. The second has no counterpart in the common directory, so a loader
    // that looked here for engine samples would be noticed.
    touch("world/sound", "truck");
    touch("world/sound", "truck2");

    // Without mechanical sounds the selection still sets the names of the engine rows but loads no
    // sample.
    soundSelectEngine(0);
    EXPECT_STREQ(soundTable[SOUND_ENGINE].name, "raffa");
    EXPECT_STREQ(soundTable[SOUND_ENGINE_STOP].name, "raffa2");
    soundLoadEffects("world/sound", 0);
    soundPlay(SOUND_ENGINE, 1, 0);
    EXPECT_EQ(only({"load", "play"}), Lines{}) << "nothing loads or plays without mechanical sounds";

    mechanicalSounds = 1;
    calls.clear();
    soundSelectEngine(4);   // "truck": the second name has no common file and keeps what it had (nothing)
    // Channel 0 is stopped before the engine samples are exchanged, so the old one is not playing
    // while it is replaced.
    EXPECT_EQ(calls, (Lines{"stop 0", "load resource/sound/effects/truck.wav"}));
    EXPECT_EQ(soundTable[SOUND_ENGINE_STOP].sample, nullptr);
    calls.clear();
    soundLoadEffects("world/sound", 0);   // the world's truck files do not count for the engine rows
    EXPECT_EQ(only({"load", "release"}),
              (Lines{"release resource/sound/effects/truck.wav", "load resource/sound/effects/truck.wav"}));

    calls.clear();
    // Engines 7 and -1 are outside the accepted numbers and must change nothing: no stop, no load,
    // and the names stay those of engine 4. Engine 6 is still accepted, as the pitch test shows.
    soundSelectEngine(7);
    soundSelectEngine(-1);
    EXPECT_TRUE(calls.empty());
    EXPECT_STREQ(soundTable[SOUND_ENGINE].name, "truck");
}

TEST_F(SoundEffects, EnginePitchSetsTheEngineRowsFrequencyForLevels1To10) {
    soundInit();
    mechanicalSounds = 1;
    touch("resource/sound/effects", "copter");
    touch("resource/sound/effects", "copter2");
    soundSelectEngine(6);
    calls.clear();
    // Levels below 1 or above 10 are ignored rather than moved to the nearest valid level.
    soundEnginePitch(0);
    soundEnginePitch(11);
    soundEnginePitch(-3);
    EXPECT_TRUE(calls.empty());
    soundEnginePitch(1);
    soundEnginePitch(10);
    // The frequency is 44100 plus 2000 for each level, so level 1 gives 46100 and level 10 gives
    // 64100. Both the running and the stop sample are set each time.
    EXPECT_EQ(calls, (Lines{"frequency resource/sound/effects/copter.wav 46100",
                            "frequency resource/sound/effects/copter2.wav 46100",
                            "frequency resource/sound/effects/copter.wav 64100",
                            "frequency resource/sound/effects/copter2.wav 64100"}));
}

TEST_F(SoundEffects, TheEngineRestartsOnPlayAndSoundsItsStopSample) {
    soundInit();
    mechanicalSounds = 1;
    touch("resource/sound/effects", "ATW");
    touch("resource/sound/effects", "ATW2");
    soundSelectEngine(3);
    calls.clear();
    soundPlay(SOUND_ENGINE, 1, 0);
    // Unlike the other rows, the engine stops its channel before playing, so a repeated play
    // starts the sample over.
    EXPECT_EQ(calls, (Lines{"gain resource/sound/effects/ATW.wav 256", "stop 0",
                            "play resource/sound/effects/ATW.wav ch0 pr1 mode255 fl1"}));
    calls.clear();
    soundStop(SOUND_ENGINE);
    // Stopping the engine silences channel 0 first and then plays the stop sample on that same
    // channel, with mode 0 and no loop.
    EXPECT_EQ(calls, (Lines{"stop 0", "gain resource/sound/effects/ATW2.wav 256",
                            "play resource/sound/effects/ATW2.wav ch0 pr1 mode0 fl0"}));
    // With mechanical sounds off, the channel is still stopped but no stop sample follows.
    mechanicalSounds = 0;
    calls.clear();
    soundStop(SOUND_ENGINE);
    EXPECT_EQ(calls, (Lines{"stop 0"}));
}

TEST_F(SoundEffects, OffStopsTheSixteenEffectChannelsAndOnComesBack) {
    startWithAllSamples();
    // Bits set by hand, to show that soundOff forgets the running loops. If they stayed set, the
    // sound step would take a loop still requested for one already playing.
    loopPlaying = 3;
    soundOff();
    Lines stops;
    for (int c = 0; c < 16; c++)
        stops.push_back("stop " + std::to_string(c));
    EXPECT_EQ(calls, stops);
    EXPECT_EQ(effectsOn, 0);
    EXPECT_EQ(loopPlaying, 0);
    calls.clear();
    // Effects are already off, so a second call must not send the sixteen stops again.
    soundOff();
    EXPECT_TRUE(calls.empty());
    soundOn(5);
    EXPECT_EQ(effectsOn, 1);

    soundAvailable = 0;   // sound switched off for the game: nothing turns effects back on
    effectsOn = 0;
    soundOn(0);
    soundSetVolume(17);
    EXPECT_EQ(effectsOn, 0);
    EXPECT_EQ(effectsVolume, 256);
}

TEST_F(SoundEffects, LoopRequestsStartAndStopInTheirFixedOrder) {
    mechanicalSounds = 1;
    startWithAllSamples();
    touch("resource/sound/effects", "light");
    touch("resource/sound/effects", "light2");
    soundSelectEngine(1);
    // The sound step also runs the music replay check. Music is off so that no music line can get
    // into the exact list below.
    musicOn = 0;
    calls.clear();
    // All five loop bits at once. The starts come in the order copterig, crotrig, cutterig,
    // underwater, engine, which is not the order of the table.
    loopRequest = 0x1F;
    soundQuant();
    Lines expected = {
        "gain resource/sound/effects/copterig.wav 256",   "play resource/sound/effects/copterig.wav ch4 pr2 mode255 fl1",
        "gain resource/sound/effects/crotrig.wav 256",    "play resource/sound/effects/crotrig.wav ch4 pr2 mode255 fl1",
        "gain resource/sound/effects/cutterig.wav 256",   "play resource/sound/effects/cutterig.wav ch4 pr2 mode255 fl1",
        "gain resource/sound/effects/underwater.wav 256", "play resource/sound/effects/underwater.wav ch5 pr1 mode255 fl1",
        "gain resource/sound/effects/light.wav 256",      "stop 0",
        "play resource/sound/effects/light.wav ch0 pr1 mode255 fl1"};
    // After the loops, each step sends the volume to every effect channel except 9, which makes 15
    // lines.
    for (int c = 0; c < 16; c++)
        if (c != 9)
            expected.push_back("volume " + std::to_string(c) + " 256");
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(loopPlaying, 0x1F);

    // Unchanged bits do nothing; two bits going off stop in the same order, the engine with its stop sound.
    calls.clear();
    loopRequest = 0x1F & ~(SoundLoopCrot | SoundLoopEngine);
    soundQuant();
    // Keeps the four calls for the loops and drops the 15 volume lines that follow them in every
    // step.
    calls.resize(4);
    EXPECT_EQ(calls, (Lines{"stop 4", "stop 0", "gain resource/sound/effects/light2.wav 256",
                            "play resource/sound/effects/light2.wav ch0 pr1 mode0 fl0"}));

    // Without mechanical sounds the engine bit is ignored but still noted as playing.
    mechanicalSounds = 0;
    calls.clear();
    loopRequest |= SoundLoopEngine;
    soundQuant();
    // Only the 15 volume lines are left: sixteen channels without channel 9, and nothing for the
    // engine.
    EXPECT_EQ(calls.size(), 15u);
    EXPECT_EQ(loopPlaying, loopRequest);
}

TEST_F(SoundEffects, TheSoundStepDoesNothingWhileEffectsAreOff) {
    startWithAllSamples();
    soundOff();
    calls.clear();
    loopRequest = SoundLoopCopter;
    soundtest::clockNow = 5000000;   // the world track has long run out
    soundQuant();
    EXPECT_TRUE(calls.empty());
    // The request must not be noted as playing, since its bit would then look unchanged to a later
    // step and the loop would not start.
    EXPECT_EQ(loopPlaying, 0);
}

TEST_F(SoundEffects, TheSoundStepRestartsTheWorldTrackOnceItHasRunOutAndStopped) {
    startWithAllSamples();
    CurrentWorld = 2;
    musicPlayWorld();   // track05, 238 s
    ASSERT_EQ(calls[0], "music start resource/music/track05.ogg");
    const int64_t t0 = soundtest::clockNow;

    // The step also logs volume lines for the effect channels. Matching "music" at the start keeps
    // "music volume 128" and leaves out "volume 0 256".
    auto musicCalls = [] {
        Lines m;
        for (const std::string& c : calls)
            if (c.rfind("music", 0) == 0)
                m.push_back(c);
        return m;
    };
    calls.clear();
    soundtest::streamPlaying = false;
    soundtest::clockNow = t0 + 238;   // not past the duration yet
    soundQuant();
    EXPECT_TRUE(musicCalls().empty());
    soundtest::clockNow = t0 + 239;
    soundtest::streamPlaying = true;   // past it, but still playing
    soundQuant();
    EXPECT_TRUE(musicCalls().empty());
    soundtest::streamPlaying = false;
    // The time has run out and the stream has stopped, so only the switch can be holding the
    // restart back here.
    musicOn = 0;
    soundQuant();
    EXPECT_TRUE(musicCalls().empty());
    musicOn = 1;
    soundQuant();
    // The step restarts the track of the current world, unlike musicQuant, which replays
    // lastTrack.
    EXPECT_EQ(musicCalls(), (Lines{"music start resource/music/track05.ogg", "music volume 128"}));
    EXPECT_EQ(trackStart, t0 + 239);
}

TEST_F(SoundEffects, MenuTriggersSetTheSwitchesAndTheGameStartVolumeOrMute) {
    soundApplyOptions(0, 1, 0);
    EXPECT_EQ(stereoPanning, 1);
    EXPECT_EQ(mechanicalSounds, 0);
    EXPECT_EQ(backgroundSounds, 1);
    // The second call reverses all three switches, so one that ignored the options would fail in
    // one of the two groups of checks.
    soundApplyOptions(2, 0, 1);
    EXPECT_EQ(stereoPanning, 0);
    EXPECT_EQ(mechanicalSounds, 1);
    EXPECT_EQ(backgroundSounds, 0);

    soundInit();
    // The volume is the scroller's share of 256: 3 of 4 gives 192. Channel 9 gets the same value.
    soundGameStart(0, 3, 4);
    EXPECT_EQ(effectsVolume, 192);
    EXPECT_EQ(channel9Volume, 192);
    // A range of 0 would otherwise mean a division by zero.
    soundGameStart(0, 5, 0);   // a scroller without a range changes nothing
    EXPECT_EQ(effectsVolume, 192);
    // INT_MAX times 256 does not fit in an int, so this also checks that the scaling cannot wrap
    // before it is limited to 256. The negative value below is limited to 0.
    soundGameStart(0, INT_MAX, 3);   // out-of-range saved values stay within full volume
    EXPECT_EQ(effectsVolume, 256);
    soundGameStart(0, -7, 3);
    EXPECT_EQ(effectsVolume, 0);
    soundGameStart(0, 3, 4);
    EXPECT_EQ(effectsVolume, 192);
    // Muting also clears soundAvailable, so the later start with 1 of 4, which would give 64,
    // leaves the volume at 192.
    soundGameStart(1, 3, 4);
    EXPECT_EQ(soundMuted, 1);
    EXPECT_EQ(effectsOn, 0);
    EXPECT_EQ(soundAvailable, 0);
    soundGameStart(0, 1, 4);   // muted: stays as it is
    EXPECT_EQ(effectsVolume, 192);
}

}  // namespace

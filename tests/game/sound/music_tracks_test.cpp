// Music tracks over a recording stream and a fake clock: track map, durations, replay checks, world tracks, fades.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/tempdir.h"
#include "core/current_world.h"
#include "core/music_tracks.h"
#include "game/sound/sound_recorder.h"
#include "core/core_state.h"

namespace {

using soundtest::calls;
using soundtest::clockNow;
using Lines = std::vector<std::string>;

// Builds the log line expected when a track's stream is opened. The number is padded to two
// digits, so start(3) gives "music start resource/music/track03.ogg".
std::string start(int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "music start resource/music/track%02d.ogg", n);
    return buf;
}

// The volume, track, clock and call log are globals shared by the tests, so they are reset both
// before and after each one. Without the second reset, a test that leaves musicOn at 0 or a
// missing file set could upset a later suite.
class MusicTracks : public ::testing::Test {
protected:
    void SetUp() override {
        soundtest::resetSoundState();
    }
    void TearDown() override {
        soundtest::resetSoundState();
    }
};

TEST_F(MusicTracks, TrackFilesAndEnglishDurations) {
    const struct {
        int id;
        int file;
        // Ids outside 1 to 11 fall back to track01 with duration 0. Id 11 also maps to track01
        // here, though it has its own duration of 211 and musicPlay opens track09 for it.
        int duration;
    } cases[] = {{-1, 1, 0},  {0, 1, 0},    {1, 1, 1},    {2, 2, 174},  {3, 3, 108},  {4, 4, 128},  {5, 5, 238},
                 {6, 6, 130}, {7, 7, 181},  {8, 8, 120},  {9, 9, 151},  {10, 10, 60}, {11, 1, 211}, {12, 1, 0}};
    for (const auto& c : cases) {
        char file[40];
        std::snprintf(file, sizeof file, "resource/music/track%02d.ogg", c.file);
        EXPECT_EQ(std::string(musicTrackFile(c.id)), file) << "id " << c.id;
        EXPECT_EQ(musicTrackDuration(c.id), c.duration) << "id " << c.id;
    }
}

TEST_F(MusicTracks, PlayStartsATrackAtTheStoredVolumeAndArmsTheReplayCheck) {
    // A volume other than the default of 128 shows that the stored value is sent, and the log
    // shows that it is sent after the stream has started.
    musicVolume = 64;
    musicPlay(MUSIC_TRACK08);
    EXPECT_EQ(calls, (Lines{start(8), "music volume 64"}));
    EXPECT_EQ(lastTrack, 8);
    EXPECT_EQ(trackDuration, 120);
    EXPECT_EQ(trackStart, clockNow);
    EXPECT_EQ(trackStarted, 1);

    // Another track switches: the playing one stops first.
    calls.clear();
    musicPlay(MUSIC_TRACK02);
    EXPECT_EQ(calls, (Lines{"music stop", start(2), "music volume 64"}));

    // Tracks 10 and the final piece start without stopping what plays; the final piece is track 9's file.
    calls.clear();
    // Moving the clock makes the new start time differ from the one set by the first play, so a
    // trackStart that was not updated would be noticed.
    clockNow += 5;
    musicPlay(MUSIC_FINAL);
    EXPECT_EQ(calls, (Lines{start(9), "music volume 64"}));
    EXPECT_EQ(trackDuration, 211);
    EXPECT_EQ(lastTrack, 11);
    EXPECT_EQ(trackStart, clockNow);
    calls.clear();
    musicPlay(MUSIC_TRACK10);
    EXPECT_EQ(calls, (Lines{start(10), "music volume 64"}));
    EXPECT_EQ(trackDuration, 60);
}

TEST_F(MusicTracks, WithMusicOffNothingChanges) {
    musicOn = 0;
    // 77 is a marker that no start would write. The other values expected below are those of a
    // fresh reset: last track 2, fadeInit 1 and volume 128.
    trackStart = 77;
    musicPlay(MUSIC_TRACK05);
    musicPlayIdle(MUSIC_TRACK02);
    musicPlayWorld();
    musicRestart();
    musicFadeStep();
    clockNow += 10000;
    musicQuant();
    musicStop();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(lastTrack, 2);
    EXPECT_EQ(trackStart, 77);
    EXPECT_EQ(trackStarted, 0);
    EXPECT_EQ(fadeInit, 1);
    EXPECT_EQ(musicVolume, 128);
    // The stream operations and the volume pair still work.
    musicSetVolume(32);
    // Starting the stream directly does not consult musicOn, and it sends the stored volume again.
    // The status reads 2 after the start and 3 after the halt.
    musicStartTrack(MUSIC_TRACK03);
    EXPECT_EQ(calls, (Lines{"music volume 32", start(3), "music volume 32"}));
    EXPECT_EQ(musicStatus(), 2);
    musicHalt();
    EXPECT_EQ(musicStatus(), 3);
}

TEST_F(MusicTracks, QuantReplaysTheLastTrackOnlyAfterItsDurationOnceTheStreamHasStopped) {
    musicPlay(MUSIC_FINAL);
    const int64_t t0 = clockNow;
    calls.clear();
    soundtest::streamPlaying = false;
    // Exactly 211 after the start is not enough: the elapsed time must exceed the duration.
    clockNow = t0 + 211;
    musicQuant();
    EXPECT_TRUE(calls.empty());
    soundtest::streamPlaying = true;
    // Now the time has run out but the stream still plays, so there is still no replay. Once the
    // stream stops at the same clock value, the next check restarts the track and rearms the timer
    // from t0 + 400.
    clockNow = t0 + 400;
    musicQuant();
    EXPECT_TRUE(calls.empty());
    soundtest::streamPlaying = false;
    musicQuant();
    EXPECT_EQ(calls, (Lines{start(9), "music volume 128"}));
    EXPECT_EQ(trackStart, t0 + 400);
    EXPECT_EQ(trackDuration, 211);
}

TEST_F(MusicTracks, MenuMusicStartsOnceAndAgainAfterAStop) {
    musicPlayIdle(MUSIC_TRACK02);
    EXPECT_EQ(calls, (Lines{start(2), "music volume 128"}));
    const int64_t t0 = clockNow;
    calls.clear();
    // Five calls 30 apart reach 150, still within track 2's duration of 174, so repeated requests
    // must not restart the track.
    for (int i = 0; i < 5; i++) {
        clockNow += 30;
        musicPlayIdle(MUSIC_TRACK02);
    }
    clockNow = t0 + 1000;   // past the duration but still playing: only marked as started
    trackStarted = 0;
    musicPlayIdle(MUSIC_TRACK02);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(trackStarted, 1);

    musicStop();
    EXPECT_EQ(calls, (Lines{"music stop"}));
    EXPECT_EQ(trackStarted, 0);
    calls.clear();
    clockNow = t0 + 1001;
    musicPlayIdle(MUSIC_TRACK02);
    EXPECT_EQ(calls, (Lines{start(2), "music volume 128"}));

    // Within the duration but after a stop: plays at once.
    musicStop();
    calls.clear();
    clockNow += 1;
    musicPlayIdle(MUSIC_TRACK02);
    EXPECT_EQ(calls, (Lines{start(2), "music volume 128"}));
    EXPECT_EQ(lastTrack, 2);
}

TEST_F(MusicTracks, EachWorldHasItsTrack) {
    const struct {
        int world;
        int track;
        int duration;
    } cases[] = {{0, 3, 108}, {1, 4, 128}, {2, 5, 238}, {3, 6, 130}, {4, 7, 181}, {5, 7, 181}, {9, 7, 181}};
    // 8 is a marker: playing a world's track updates the duration and start time but must leave
    // lastTrack alone. Worlds 4, 5 and 9 all get track 7.
    lastTrack = 8;
    for (const auto& c : cases) {
        calls.clear();
        soundtest::streamPlaying = false;
        CurrentWorld = c.world;
        clockNow += 3;
        musicPlayWorld();
        EXPECT_EQ(calls, (Lines{start(c.track), "music volume 128"})) << "world " << c.world;
        EXPECT_EQ(trackDuration, c.duration);
        EXPECT_EQ(trackStart, clockNow);
    }
    EXPECT_EQ(lastTrack, 8);
    calls.clear();
    // A negative world opens no stream, yet the music is still marked as started at the current
    // clock.
    CurrentWorld = -2;
    trackStarted = 0;
    musicPlayWorld();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(trackStarted, 1);
    EXPECT_EQ(trackStart, clockNow);
}

TEST_F(MusicTracks, FadeOutStepsDownThenStopsAndTheStoredVolumeComesBack) {
    musicPlay(MUSIC_TRACK04);
    calls.clear();
    // Each step lowers the volume by 4, which is 128 / 32, so 31 steps end at 128 - 124 = 4. The
    // first step also clears fadeInit, which marks a fade in progress.
    for (int i = 1; i <= 31; i++) {
        musicFadeStep();
        ASSERT_EQ(calls.size(), size_t(i));
        EXPECT_EQ(calls.back(), "music volume " + std::to_string(128 - 4 * i));
    }
    EXPECT_EQ(musicVolume, 4);
    EXPECT_EQ(fadeInit, 0);
    // The 32nd step would reach 0, so it stops the music instead, puts back the volume from before
    // the fade and sets fadeInit to 1 again.
    musicFadeStep();
    EXPECT_EQ(calls.back(), "music stop");
    EXPECT_EQ(trackStarted, 0);
    EXPECT_EQ(fadeInit, 1);
    EXPECT_EQ(musicVolume, 128);
    calls.clear();
    musicPlay(MUSIC_TRACK05);
    EXPECT_EQ(calls, (Lines{start(5), "music volume 128"}));

    // A town opening stops the music before the fade has ended: the volume comes back too.
    musicVolume = 200;   // step 6
    // 200 / 32 rounds down to 6, so two steps give 194 and then 188.
    musicFadeStep();
    musicFadeStep();
    EXPECT_EQ(musicVolume, 188);
    musicStop();
    EXPECT_EQ(musicVolume, 200);
    EXPECT_EQ(fadeInit, 1);
    // A stop without a fade leaves the volume alone.
    musicSetVolume(90);
    musicStop();
    EXPECT_EQ(musicVolume, 90);
}

TEST_F(MusicTracks, ATrackThatCannotBeOpenedPlaysNothingAndTheGameGoesOn) {
    // The failed open leaves the status at 3, but the track still counts as started and its
    // duration of 108 is still timed.
    soundtest::missingFile = "resource/music/track03.ogg";
    CurrentWorld = 0;
    musicPlayWorld();
    EXPECT_EQ(musicStatus(), 3);
    EXPECT_EQ(trackStarted, 1);
    // The replay check tries again once the duration has passed.
    calls.clear();
    // 109 is just past 108. The retry plays lastTrack, which the world's track never set, so track
    // 2 starts rather than track 3.
    clockNow += 109;
    musicQuant();   // lastTrack is 2
    EXPECT_EQ(calls, (Lines{start(2), "music volume 128"}));
}

}  // namespace

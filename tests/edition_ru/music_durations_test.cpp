// The Russian edition's music durations: track 10 and the final piece.
#include <gtest/gtest.h>

#include "core/music_tracks.h"

// Checks the duration lookup, then that musicPlay puts the same values in trackDuration.
TEST(RussianEditionMusic, Track10AndTheFinalPieceRunLonger) {
    EXPECT_EQ(musicTrackDuration(MUSIC_TRACK10), 200);
    EXPECT_EQ(musicTrackDuration(MUSIC_FINAL), 351);
    EXPECT_EQ(musicTrackDuration(MUSIC_TRACK09), 151);

    // Static, because the lambda below captures nothing and could not return an automatic local.
    static int64_t now = 5000;
    musicLayer = {[](const char*) { return true; }, [] { return false; }, [] {}, [](float) {}};
    musicClock = [] { return now; };
    musicPlay(MUSIC_FINAL);
    EXPECT_EQ(trackDuration, 351);
    musicPlay(MUSIC_TRACK10);
    EXPECT_EQ(trackDuration, 200);
}

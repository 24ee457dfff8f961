// Sound effects and music over the real sound layer: WAV and Ogg files, a broken sample, and the disk audio driver.
#include <gtest/gtest.h>
#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "fixtures/child.h"
#include "fixtures/ogg_writer.h"
#include "fixtures/tempdir.h"
#include "fixtures/wav_writer.h"
#include "core/current_world.h"
#include "core/music_tracks.h"
#include "core/sound_effects.h"
#include "core/sound_layer.h"
#include "game/sound/sound_game.h"
#include "game/sound/sound_recorder.h"

namespace {

constexpr int Rate = 44100;

// Back to the program-start state with the real layers in place.
void useRealLayers() {
    // The reset installs the recording layers itself, so the real ones have to be assigned after
    // it.
    soundtest::resetSoundState();
    soundLayer = xsoundLayer;
    musicLayer = xsoundMusicLayer;
}

// Real samples must be released and their rows nulled before the reset: it switches to the
// recording layer first, whose release reports a failure for any sample it did not load itself.
void releaseAll() {
    for (SoundEffect& row : soundTable) {
        XSoundRelease(row.sample);
        row.sample = nullptr;
    }
    XSoundFinit();
    soundtest::resetSoundState();
}

// A constant level together with a frame count works as a fingerprint: a loaded sample shows which
// file it came from.
void writeDc(const std::string& path, int16_t level, int frames = 200) {
    fixtures::writeWav(path, std::vector<int16_t>(size_t(frames), level), Rate, 1, 16);
}

class SoundFiles : public ::testing::Test {
protected:
    void SetUp() override {
        useRealLayers();
        fixtures::makeDirs("resource/sound/effects");
        fixtures::makeDirs("world0/sound");
        fixtures::makeDirs("resource/music");
    }
    void TearDown() override { releaseAll(); }

    // Declaration order matters: the directory must exist before the change into it, and is
    // destroyed only after that change is undone. Both are in place before SetUp creates its
    // relative paths.
    fixtures::TempDir dir;
    fixtures::ScopedChdir cd{dir.path()};
};

TEST_F(SoundFiles, WorldSamplesReplaceCommonOnesAndAreFreedWithTheWorld) {
    writeDc("resource/sound/effects/explode.wav", 1000);
    writeDc("resource/sound/effects/door.wav", 2000, 300);
    writeDc("resource/sound/effects/pick.wav", 3000);
    writeDc("world0/sound/door.wav", -4000, 50);
    soundInit();
    ASSERT_EQ(soundAvailable, 1);
    soundLoadEffects("resource/sound/effects/", 0);
    ASSERT_NE(soundTable[SOUND_DOOR].sample, nullptr);
    EXPECT_EQ(soundTable[SOUND_DOOR].sample->frames(), 300u);
    EXPECT_EQ(soundTable[SOUND_DOOR].sample->pcm[10], 2000);

    soundLoadEffects("world0/sound", 0);
    ASSERT_NE(soundTable[SOUND_DOOR].sample, nullptr);
    EXPECT_EQ(soundTable[SOUND_DOOR].sample->frames(), 50u);
    EXPECT_EQ(soundTable[SOUND_DOOR].sample->pcm[10], -4000);
    ASSERT_NE(soundTable[SOUND_PICK].sample, nullptr);
    // The world folder has no pick.wav, so the common sample stays in its row.
    EXPECT_EQ(soundTable[SOUND_PICK].sample->pcm[0], 3000);

    // The world's door plays on its channel with the effects volume as gain.
    soundSetVolume(128);
    soundPlay(SOUND_DOOR, 0, 0);
    const XSoundChannel* ch = XSoundGetChannel(8);
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->sample, soundTable[SOUND_DOOR].sample);
    EXPECT_EQ(ch->priority, 2);
    EXPECT_EQ(ch->mode, 255);
    EXPECT_EQ(XSoundGetGain(soundTable[SOUND_DOOR].sample), 128);

    soundFreeWorld();
    EXPECT_EQ(soundTable[SOUND_DOOR].sample, nullptr);
    // The channel was handed this sample, so it must not keep a pointer to it once the world's
    // samples are freed.
    EXPECT_EQ(XSoundGetChannel(8)->sample, nullptr);
    EXPECT_NE(soundTable[SOUND_EXPLODE].sample, nullptr);
}

TEST_F(SoundFiles, AnUnreadableSampleIsLoggedAndLeftUnloaded) {
    fixtures::ChildResult r = fixtures::runInChild([] {
        useRealLayers();
        fixtures::makeDirs("fx");
        fixtures::writeFile("fx/crack.wav", std::string("RIFF but not a sound"));
        writeDc("fx/hit.wav", 500);
        soundInit();
        soundLoadEffects("fx", 0);
        std::printf("crack %d hit %d\n", soundTable[SOUND_CRACK].sample != nullptr,
                    soundTable[SOUND_HIT].sample != nullptr);
        releaseAll();
    });
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("crack 0 hit 1"), std::string::npos) << r.out;
    EXPECT_NE(r.log.find("Error load sound: fx/crack.wav"), std::string::npos) << r.log;
    EXPECT_EQ(r.log.find("hit.wav"), std::string::npos) << r.log;
}

TEST_F(SoundFiles, AnOggTrackPlaysAsStreamMinus1AndAMissingOneLeavesTheMusicSilent) {
    fixtures::writeOggVorbis("resource/music/track02.ogg", fixtures::sineToneFloat(440, 0.5, Rate, Rate, 2), Rate, 2);
    fixtures::writeFile("resource/music/track08.ogg", std::string("OggS? no"));
    soundInit();
    XSoundContext* ctx = XSoundGetContext();
    ASSERT_NE(ctx, nullptr);
    // With the device paused, its callback does not consume the stream, and the render call below
    // gets the track's first frames.
    SDL_PauseAudioDevice(ctx->deviceId(), 1);

    musicSetVolume(64);
    musicPlay(MUSIC_TRACK02);
    EXPECT_EQ(musicStatus(), 2);
    // Music volume is scaled by 256: 64 / 256 = 0.25.
    EXPECT_FLOAT_EQ(ctx->volume(-1), 0.25f);
    std::vector<int16_t> out(size_t(4096) * 2);
    ctx->render(out.data(), 4096);
    int peak = 0;
    for (int16_t v : out)
        peak = std::max(peak, std::abs(int(v)));
    EXPECT_GT(peak, 1000) << "the track sounds";
    // The tone has amplitude 0.5, so the expected peak is 0.5 * 32767 * 0.25, about 4096. The
    // extra 2000 allows for lossy Vorbis coding, yet half volume, about 8192, would still fail.
    EXPECT_LT(peak, 0.5 * 32767 * 0.25 + 2000) << "at a quarter of full volume";

    musicPlay(MUSIC_TRACK03);   // no such file: the old track was switched off and nothing plays
    EXPECT_EQ(musicStatus(), 3);
    EXPECT_EQ(trackStarted, 1);
    musicPlay(MUSIC_TRACK08);   // not an Ogg file
    EXPECT_EQ(musicStatus(), 3);
    // Two failed starts must not keep a good track from playing afterwards.
    musicPlay(MUSIC_TRACK02);
    EXPECT_EQ(musicStatus(), 2);
    musicStop();
    EXPECT_EQ(musicStatus(), 3);
}

// A file that does not exist yet counts as empty, so the size can be polled before the driver has
// written anything.
long fileSize(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? long(st.st_size) : 0;
}

// One run through SDL's disk audio driver: a looping effect panned by a far distance sounds on one side only.
TEST_F(SoundFiles, APannedEffectReachesTheDiskDriverOnOneSide) {
    const std::string out = dir.file("out.raw");
    const std::vector<int16_t> tone = fixtures::sineTone(441, 20000, Rate, Rate, 1);
    fixtures::writeWav("resource/sound/effects/explode.wav", tone, Rate, 1, 16);

    fixtures::ChildResult r = fixtures::runInChild(
        [&] {
            // SDL reads these variables when audio is opened, so they must be set before
            // soundInit.
            setenv("SDL_AUDIODRIVER", "disk", 1);
            setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
            setenv("SDL_DISKAUDIODELAY", "0", 1);
            useRealLayers();
            soundInit();
            if (!soundAvailable)
                std::exit(2);
            soundLoadEffects("resource/sound/effects/", 0);
            soundApplyOptions(0, 1, 1);   // stereo panning on
            soundSetVolume(128);
            const long before = fileSize(out);
            soundPlay(SOUND_EXPLODE, 1, 3000);   // far to one side: past the layer's range
            // The disk driver writes as fast as it can: wait for two seconds' worth of output after the play.
            Uint32 start = SDL_GetTicks();
            // A frame is 4 bytes, two 16-bit channels, so two seconds are 2 * 44100 * 4 = 352800
            // bytes beyond what was there before the play. The 60-second limit keeps a stalled
            // driver from hanging the test.
            while (fileSize(out) < before + 2L * Rate * 4 && SDL_GetTicks() - start < 60000)
                SDL_Delay(5);
            releaseAll();
        },
        dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.out;

    const std::string raw = fixtures::readFile(out);
    ASSERT_GE(raw.size(), size_t(Rate * 4)) << "too little output";
    const size_t frames = raw.size() / 4;
    // Reads one little-endian 16-bit sample, side 0 being left and side 1 right; the bytes 0x34
    // 0x12 give 0x1234.
    auto at = [&](size_t frame, int side) {
        const auto* p = reinterpret_cast<const unsigned char*>(raw.data()) + frame * 4 + side * 2;
        return int16_t(p[0] | (p[1] << 8));
    };
    // Output before the play is silence, so the effect's start is found by its first non-zero left
    // sample.
    size_t first = 0;
    while (first < frames && at(first, 0) == 0)
        first++;
    // Also keeps the comparison loop inside the file, as it reads almost half a second from the
    // start found.
    ASSERT_LT(first + size_t(Rate) / 2, frames) << "the effect never sounded";
    // The sine's sample 0 is zero and cannot be told from the silence, so the first audible frame
    // is tone[1]; hence i starts at 1 and the frame is first + i - 1.
    for (size_t i = 1; i < size_t(Rate) / 2; i++) {
        const size_t f = first + i - 1;
        // Effects volume 128 of 256 halves the tone: a peak of 20000 comes out as 10000, give or
        // take 1 for rounding.
        ASSERT_NEAR(at(f, 0), tone[i % tone.size()] * 0.5, 1.0) << "left, frame " << i;
        ASSERT_EQ(at(f, 1), 0) << "right, frame " << i;
    }
}

}  // namespace

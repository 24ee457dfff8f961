// XSound channels over an open device (paused, so the test drives the mixing itself).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fixtures/child.h"
#include "fixtures/tempdir.h"
#include "fixtures/wav_writer.h"
#include "lib/xsound/xsound.h"
#include "lib/zurur/xevent.h"

namespace {

// Plays samples with known values on numbered channels and checks the mixed output frame by frame,
// along with the record each call leaves behind. The fixture opens the device and pauses it, so
// sounds move on just when a test calls render. A channel's record and the sound in the mixer are
// separate states: a finished sound keeps its record, and a cleared record leaves its sound
// playing. Files are written at the device's rate, so one file frame fills one output frame until
// a test changes the frequency.
constexpr int Rate = 44100;

// A rising ramp: the value tells which frame is playing.
std::vector<int16_t> ramp(int frames) {
    std::vector<int16_t> v;
    // Starting at 1000 keeps the ramp distinct from silence. Values fit 16 bits up to frame 3176.
    for (int i = 0; i < frames; i++)
        v.push_back(int16_t(1000 + 10 * i));
    return v;
}

class XSoundChannels : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(XSoundInit(Rate), 1);
        ctx = XSoundGetContext();
        ASSERT_NE(ctx, nullptr);
        // Pausing comes before any play. A running device would also advance the sounds, and the
        // exact frame checks would fail at random.
        SDL_PauseAudioDevice(ctx->deviceId(), 1);
        rampSample = load("ramp.wav", ramp(100));
        dcSample = load("dc.wav", std::vector<int16_t>(100, 3000));
        shortSample = load("short.wav", ramp(10));
        ASSERT_TRUE(rampSample && dcSample && shortSample);
    }
    void TearDown() override {
        // The context goes first, so nothing is sounding when the samples are deleted. The
        // releases therefore run without a context.
        XSoundFinit();
        for (XSoundSample* s : {rampSample, dcSample, shortSample})
            XSoundRelease(s);
    }

    // Returns null when loading fails. The caller has to release the sample, as TearDown handles
    // just the three made in SetUp. Names should differ between samples, because the mixer finds
    // sounds by name.
    XSoundSample* load(const std::string& name, const std::vector<int16_t>& pcm, int channels = 1, int bits = 16) {
        fixtures::writeWav(dir.file(name), pcm, Rate, channels, bits);
        XSoundSample* s = nullptr;
        XSoundLoad(dir.file(name).c_str(), &s);
        return s;
    }
    // Moves every playing sound on by `frames`, so tests also call it just to let time pass and
    // ignore the result.
    std::vector<int16_t> render(int frames) {
        std::vector<int16_t> out(size_t(frames) * 2);
        ctx->render(out.data(), frames);
        return out;
    }

    fixtures::TempDir dir;
    // Makes relative names such as logfile.txt land in the temporary directory. Being declared
    // after `dir`, it is destroyed before the directory is.
    fixtures::ScopedChdir cd{dir.path()};
    XSoundContext* ctx = nullptr;
    XSoundSample* rampSample = nullptr;   // 1000 + 10 * frame, 100 frames
    XSoundSample* dcSample = nullptr;     // 3000 throughout
    XSoundSample* shortSample = nullptr;  // 10 frames of the ramp
};

// Describes two plays on one channel and what should be heard next. The test recognises a dropped
// second play by `expectLevel` being 1000 + 10 * gap, for example 1050 after 5 frames. A gap of 0
// would make a kept ramp and a restarted one look the same, as both would give 1000.
struct PlayCase {
    const char* what;
    char first;           // 'R' ramp (looped), 'S' short ramp (once)
    int firstPriority;
    int gap;              // frames rendered between the plays
    char second;          // 'R' ramp, 'D' constant 3000
    int secondPriority;
    int secondMode;
    int expectLevel;      // the next frame's left value
    char expectOnChannel;
};

class XSoundPlayRules : public XSoundChannels, public ::testing::WithParamInterface<PlayCase> {
protected:
    XSoundSample* pick(char c) { return c == 'R' ? rampSample : c == 'D' ? dcSample : shortSample; }
};

TEST_P(XSoundPlayRules, BusyChannelKeepsOrReplaces) {
    const PlayCase& c = GetParam();
    // The ramp loops so that it is still sounding at the second play. The short sound plays once
    // for 10 frames, and its case waits 20 so that it has ended.
    XSoundPlay(pick(c.first), 4, c.firstPriority, 0, c.first == 'R' ? XSoundFlagLoop : 0);
    render(c.gap);
    XSoundPlay(pick(c.second), 4, c.secondPriority, c.secondMode, XSoundFlagLoop);
    // One frame is enough: 1050 means the ramp went on, 1000 that it began again, and 3000 that
    // the constant sample took over.
    EXPECT_EQ(render(1)[0], c.expectLevel) << c.what;
    EXPECT_EQ(XSoundGetSample(4), pick(c.expectOnChannel)) << c.what;
    // A dropped play leaves the record as it was; any other play stores its priority and mode.
    const bool dropped = c.expectLevel == 1000 + 10 * c.gap;
    // The first play uses mode 0, so a dropped second play must leave that 0 and the first
    // priority in the record.
    EXPECT_EQ(XSoundGetChannel(4)->priority, dropped ? c.firstPriority : c.secondPriority) << c.what;
    EXPECT_EQ(XSoundGetChannel(4)->mode, dropped ? 0 : c.secondMode) << c.what;
}

// Ramp at frame 5 = 1050 (kept going), 1000 (restarted), DC 3000 (replaced).
INSTANTIATE_TEST_SUITE_P(
    Cases, XSoundPlayRules,
    ::testing::Values(
        PlayCase{"normal: higher number is dropped while the first sounds", 'R', 5, 5, 'D', 7, 0, 1050, 'R'},
        PlayCase{"normal: smaller number replaces", 'R', 7, 5, 'D', 5, 0, 3000, 'D'},
        PlayCase{"normal: equal number replaces", 'R', 5, 5, 'D', 5, 0, 3000, 'D'},
        PlayCase{"normal: same sample again restarts it", 'R', 5, 5, 'R', 5, 0, 1000, 'R'},
        PlayCase{"normal: same sample 5 then 7 is dropped while the first sounds", 'R', 5, 5, 'R', 7, 0, 1050, 'R'},
        PlayCase{"normal: same sample 7 then 5 stops the first and plays anew", 'R', 7, 5, 'R', 5, 0, 1000, 'R'},
        PlayCase{"normal: an ended sound is replaced whatever the numbers", 'S', 1, 20, 'D', 9, 0, 3000, 'D'},
        PlayCase{"255: sounding sample with equal number is not restarted", 'R', 5, 5, 'R', 5, 255, 1050, 'R'},
        PlayCase{"255: sounding sample with higher number is not restarted", 'R', 5, 5, 'R', 7, 255, 1050, 'R'},
        PlayCase{"255: sounding sample with smaller number restarts", 'R', 5, 5, 'R', 3, 255, 1000, 'R'},
        PlayCase{"255: another sample replaces whatever the numbers", 'R', 1, 5, 'D', 9, 255, 3000, 'D'}));

TEST_F(XSoundChannels, EndedSoundLeavesTheRecordUntilTheNextPlay) {
    XSoundPlay(shortSample, 1, 2, 0, 0);
    // Twenty frames outlast the 10-frame sound. The mixer no longer reports it, while the record
    // still names its sample and priority.
    render(20);
    EXPECT_EQ(XSoundGetSample(1), shortSample);
    EXPECT_FALSE(ctx->sounding(shortSample->name));
    EXPECT_EQ(XSoundGetChannel(1)->priority, 2);
}

TEST_F(XSoundChannels, PanIsTakenAtTheCallEvenWhenTheStopClearsIt) {
    XSoundPlay(rampSample, 2, 1, 0, XSoundFlagLoop);
    XSoundSetPan(2, -10000);
    XSoundPlay(dcSample, 2, 1, 0, XSoundFlagLoop);   // stops the ramp (which clears the pan) and plays left
    std::vector<int16_t> out = render(2);
    EXPECT_EQ(out[0], 3000);
    EXPECT_EQ(out[1], 0);
    // The record's pan is already back to 0 while the constant sample still plays hard left, so
    // the pan in use belongs to the sound and not to the record.
    EXPECT_EQ(XSoundGetChannel(2)->pan, 0);
    XSoundPlay(rampSample, 2, 1, 0, XSoundFlagLoop);   // no pan given: centre
    out = render(1);
    EXPECT_EQ(out[0], 1000);
    EXPECT_EQ(out[1], 1000);
}

TEST_F(XSoundChannels, PanTable) {
    // A positive pan lowers the left side and a negative one the right, in proportion to 10000. So
    // 5000 gives 3000 * 0.5 = 1500 on the left, and -2500 gives 3000 * 0.75 = 2250 on the right.
    const struct { int pan; int left; int right; } cases[] = {
        {-10000, 3000, 0}, {10000, 0, 3000}, {0, 3000, 3000}, {5000, 1500, 3000}, {-2500, 3000, 2250}};
    for (const auto& c : cases) {
        // The stop has to come before the pan is set, because stopping clears the channel's pan.
        XSoundStop(6);
        XSoundSetPan(6, c.pan);
        XSoundPlay(dcSample, 6, 1, 0, XSoundFlagLoop);
        std::vector<int16_t> out = render(1);
        EXPECT_EQ(out[0], c.left) << c.pan;
        EXPECT_EQ(out[1], c.right) << c.pan;
    }
}

TEST_F(XSoundChannels, LoopFlagKeepsTheSoundGoing) {
    XSoundPlay(shortSample, 0, 1, 0, XSoundFlagLoop);
    std::vector<int16_t> out = render(25);
    // Frame 24 is two passes of 10 frames plus 4, so the left value is 1040.
    EXPECT_EQ(out[2 * 24], 1000 + 10 * (24 % 10));
    EXPECT_TRUE(ctx->sounding(shortSample->name));
    // The same sample now also plays on channel 1, and the stop on channel 0 must end that one
    // too.
    XSoundPlay(shortSample, 1, 1, 0, 0);
    XSoundStop(0);   // cancels that sample everywhere: sounds are keyed by the sample's name
    EXPECT_FALSE(ctx->sounding(shortSample->name));
}

TEST_F(XSoundChannels, QueueAndStreamFlagsOnlyPrintNotes) {
    const struct { int flags; const char* text; } cases[] = {
        {0x100, "DS_QUEUE!!!\n"}, {0x200, "DS_STREAM!!!\n"}, {0x300, "DS_QUEUE!!!\nDS_STREAM!!!\n"}, {0, ""}};
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        XSoundPlay(dcSample, 3, 1, 0, c.flags);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.text) << c.flags;
        // The sample is heard at full level whichever bits are set, so the flags do not delay or
        // replace the normal play.
        EXPECT_EQ(render(1)[0], 3000) << c.flags;
        EXPECT_EQ(XSoundGetChannel(3)->flags, c.flags);
    }
}

TEST_F(XSoundChannels, StopClearsTheRecordButNotTheVolume) {
    XSoundSetPan(5, 3000);
    XSoundPlay(dcSample, 5, 3, 7, XSoundFlagLoop);
    // The volume is set after the play because a channel without a sample does not store one.
    XSoundSetVolume(5, -2500);
    XSoundStop(5);
    EXPECT_EQ(render(1)[0], 0);
    const XSoundChannel* r = XSoundGetChannel(5);
    EXPECT_EQ(r->sample, nullptr);
    EXPECT_EQ(r->pan, 0);
    EXPECT_EQ(r->priority, 0);
    EXPECT_EQ(r->mode, 0);
    EXPECT_EQ(r->flags, 0);
    EXPECT_EQ(r->volume, -2500);
}

TEST_F(XSoundChannels, ClearChannelForgetsWithoutStopping) {
    XSoundPlay(dcSample, 7, 1, 0, XSoundFlagLoop);
    // This wipes the record while the mixer keeps its sound. XSoundStop finds what to cancel
    // through the record, so afterwards it cannot reach this sound.
    XSoundClearChannel(7);
    EXPECT_EQ(XSoundGetSample(7), nullptr);
    EXPECT_EQ(render(1)[0], 3000);
    XSoundStop(7);   // nothing on the record: the sound goes on
    EXPECT_EQ(render(1)[0], 3000);
}

TEST_F(XSoundChannels, VolumeReachesTheStreamOfTheSameNumber) {
    // The volume getter and GlobalVolume print a line each, so the calls run under capture and
    // their results are checked afterwards. The expected text also shows that XSoundSetVolume
    // prints nothing.
    testing::internal::CaptureStdout();
    XSoundSetVolume(3, -5000);   // empty channel: nothing stored
    int empty = GetSoundVolume(3);
    XSoundPlay(dcSample, 3, 1, 0, XSoundFlagLoop);
    XSoundSetVolume(3, -5000);
    int stored = GetSoundVolume(3);
    GlobalVolume(-2000);
    int afterGlobal = GetSoundVolume(3);
    int otherChannel = GetSoundVolume(4);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(empty, 0);
    EXPECT_EQ(stored, -5000);
    EXPECT_EQ(afterGlobal, -2000);
    EXPECT_EQ(otherChannel, 0);
    EXPECT_EQ(out, "GetSoundVolume:3\nGetSoundVolume:3\nGlobalVolume:-2000\nGetSoundVolume:3\nGetSoundVolume:4\n");
    // Volume runs from 0 downwards in ten-thousandths: 1 - 2000 / 10000 = 0.8. The earlier -5000
    // was overwritten by GlobalVolume.
    EXPECT_FLOAT_EQ(ctx->volume(3), 0.8f);
    EXPECT_FLOAT_EQ(ctx->volume(4), 1.0f);   // no sample there: untouched
    EXPECT_EQ(render(1)[0], 3000);           // effects are not scaled by channel volume
}

TEST_F(XSoundChannels, GainAndFrequencyReadBackAndTakeEffect) {
    const int gains[] = {256, 128, 64, 0, 512};
    for (int g : gains) {
        XSoundSetGain(dcSample, g);
        EXPECT_EQ(XSoundGetGain(dcSample), g);
    }
    // A gain of 256 leaves the level unchanged, so 128 halves 3000 to 1500. This sound keeps
    // looping, which is why 1500 is subtracted from the mixed values below.
    XSoundSetGain(dcSample, 128);
    XSoundPlay(dcSample, 0, 1, 0, XSoundFlagLoop);
    EXPECT_EQ(render(1)[0], 1500);

    const int rates[] = {22050, 44100, 11025, 46000, 64100};
    for (int hz : rates) {
        XSoundSetFrequency(rampSample, hz);
        EXPECT_EQ(XSoundGetFrequency(rampSample), hz);
    }
    XSoundSetFrequency(rampSample, 44100);   // twice the recorded speed
    XSoundPlay(rampSample, 1, 1, 0, XSoundFlagLoop);
    // At double speed the ten output frames take ramp frames 0, 2, 4 up to 18, so the position is
    // 20 when the frequency changes.
    std::vector<int16_t> out = render(10);
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(out[2 * i] - 1500, 1000 + 10 * 2 * i) << i;
    XSoundSetFrequency(rampSample, 22050);   // back to the recorded speed while it sounds
    out = render(3);
    // The new speed applies from the current position without a restart: frame 20 gives 1200, then
    // frame 21 gives 1210.
    EXPECT_EQ(out[0] - 1500, 1000 + 10 * 20);
    EXPECT_EQ(out[2] - 1500, 1000 + 10 * 21);
}

TEST_F(XSoundChannels, LoadFailuresAreNotedInTheLog) {
    fixtures::writeFile(dir.file("bad.wav"), std::string("not a wave file at all"));
    const std::string names[] = {"missing.wav", dir.file("bad.wav")};
    for (const std::string& n : names) {
        // The made-up pointer is never followed. It shows that a failed load overwrites the
        // caller's pointer with null.
        XSoundSample* s = reinterpret_cast<XSoundSample*>(1);
        XSoundLoad(n.c_str(), &s);
        EXPECT_EQ(s, nullptr) << n;
    }
    // A missing file and an undecodable one give the same kind of line, with the name exactly as
    // it was passed in. The log is opened by a relative name, so it appears in the directory that
    // `cd` entered.
    EXPECT_EQ(fixtures::readFile(dir.file("logfile.txt")),
              "Error load sound: missing.wav\nError load sound: " + dir.file("bad.wav") + "\n");
}

TEST_F(XSoundChannels, EightBitStereoFileLoadsConvertedOnce) {
    std::vector<int16_t> pcm = fixtures::sineTone(441, 20000, Rate, 200, 2, 1);   // right channel only
    XSoundSample* s = load("st8.wav", pcm, 2, 8);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->channels, 2);
    EXPECT_EQ(s->rate, Rate);
    ASSERT_EQ(s->pcm.size(), pcm.size());
    XSoundPlay(s, 9, 1, 0, 0);
    // 200 stereo frames are 400 values. With unchanged gain and a centred pan, the output matches
    // the file's samples index by index, after the loss from 8 bits.
    std::vector<int16_t> out = render(200);
    for (size_t i = 0; i < pcm.size(); i++)
        ASSERT_EQ(out[i], fixtures::through8Bit(pcm[i])) << i;
    XSoundRelease(s);
}

TEST_F(XSoundChannels, ReleaseStopsTheSoundAndForgetsTheChannel) {
    XSoundSample* s = load("tmp.wav", std::vector<int16_t>(50, 2000));
    XSoundPlay(s, 8, 1, 0, XSoundFlagLoop);
    EXPECT_EQ(render(1)[0], 2000);
    // The sample is released while it loops, so its sound has to leave the mixer before the memory
    // goes.
    XSoundRelease(s);
    EXPECT_EQ(XSoundGetSample(8), nullptr);
    EXPECT_EQ(render(1)[0], 0);
    // Priority 9 would be dropped against the released sound's 1 if that sound still counted as
    // playing.
    XSoundPlay(dcSample, 8, 9, 0, 0);   // the record no longer refers to the deleted sample
    EXPECT_EQ(render(1)[0], 3000);
}

TEST_F(XSoundChannels, ChannelNumbersOutsideTheTableDoNothing) {
    for (int ch : {-1, 32, 1000}) {
        XSoundPlay(dcSample, ch, 1, 0, XSoundFlagLoop);
        XSoundSetPan(ch, 100);
        XSoundSetVolume(ch, -100);
        XSoundStop(ch);
        XSoundClearChannel(ch);
        EXPECT_EQ(XSoundGetSample(ch), nullptr);
        EXPECT_EQ(XSoundGetChannel(ch), nullptr);
    }
    // A null sample is ignored in the same way. The silence checked next covers this call and the
    // out-of-range plays above.
    XSoundPlay(nullptr, 0, 1, 0, 0);
    EXPECT_EQ(render(1)[0], 0);
}

TEST_F(XSoundChannels, FinitStopsAllAndLeavesSoundUninitialised) {
    XSoundPlay(dcSample, 0, 1, 0, XSoundFlagLoop);
    // From here the fixture's `ctx` is stale and has to be fetched again after the new XSoundInit.
    XSoundFinit();
    EXPECT_EQ(XSoundGetContext(), nullptr);
    EXPECT_EQ(XSoundGetSample(0), nullptr);
    // The sample itself still exists, but without a context its gain reads as 0.
    EXPECT_EQ(XSoundGetGain(dcSample), 0);
    ASSERT_EQ(XSoundInit(Rate), 1);   // and it can start again
    ctx = XSoundGetContext();
    // The reopened device is a new one and needs its own pause before the test renders.
    SDL_PauseAudioDevice(ctx->deviceId(), 1);
    EXPECT_EQ(XSoundGetSample(0), nullptr);
    EXPECT_EQ(render(1)[0], 0);
}

TEST(XSoundMute, WithoutAnAudioDeviceEveryCallIsASilentNoOp) {
    fixtures::TempDir dir;
    fixtures::writeWav(dir.file("a.wav"), std::vector<int16_t>(100, 1000), Rate, 1, 16);
    std::string path = dir.file("a.wav");
    // A child process keeps the changed driver setting away from the other tests. The variable
    // must be set before XSoundInit, which picks the driver.
    fixtures::ChildResult r = fixtures::runInChild([&] {
        setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
        int init = XSoundInit(Rate);
        XSoundSample* s = reinterpret_cast<XSoundSample*>(1);
        XSoundLoad(path.c_str(), &s);
        XSoundSample* missing = reinterpret_cast<XSoundSample*>(1);
        XSoundLoad("missing.wav", &missing);
        // These flags include both note bits, yet the expected output has no DS_QUEUE or DS_STREAM
        // line. Without a device the call must return before printing, and so must the volume
        // functions.
        XSoundPlay(s, 0, 1, 0, 0x301);
        XSoundSetPan(0, 100);
        XSoundSetVolume(0, -100);
        GlobalVolume(-100);
        int vol = GetSoundVolume(0);
        XSoundStop(0);
        XSoundFinit();
        // Both loads must give null, the existing a.wav included, and the empty log shows that
        // even the missing file is not noted.
        std::printf("init=%d sample=%d missing=%d vol=%d ctx=%d get=%d\n", init, s != nullptr, missing != nullptr,
                    vol, XSoundGetContext() != nullptr, XSoundGetSample(0) != nullptr);
    });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "init=0 sample=0 missing=0 vol=0 ctx=0 get=0\n");
    EXPECT_EQ(r.log, "");
}

// Window events pause and resume the device the sound layer opened, whatever number the platform gave it.
TEST_F(XSoundChannels, WindowFocusPausesAndResumesTheSoundDevice) {
    ASSERT_EQ(xtAudioDevice, ctx->deviceId());
    // The fixture left the device paused. Without this resume the check after the lost focus would
    // pass even if the event did nothing.
    SDL_PauseAudioDevice(ctx->deviceId(), 0);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    xt_dispatch_event(&e);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(ctx->deviceId()), SDL_AUDIO_PAUSED);
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    xt_dispatch_event(&e);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(ctx->deviceId()), SDL_AUDIO_PLAYING);
    // Puts back the paused state that the fixture set up before TearDown closes the device.
    SDL_PauseAudioDevice(ctx->deviceId(), 1);
}
}  // namespace

// The software mixer: voices over loaded samples and one music stream, summed and clipped to 16 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "lib/xsound/sound_stream.h"

// A loaded sound: 16-bit frames at their own rate, with the gain and pitch every play of it uses.
struct XSoundSample {
    std::string name;            // the file it was loaded from; sounds are keyed by it
    std::vector<int16_t> pcm;    // interleaved frames
    int channels = 1;            // 1 or 2
    int rate = 22050;            // frames per second of the recording
    float gain = 1.0f;           // 1 = as recorded
    float pitch = 1.0f;          // 1 = recorded speed, 2 = an octave higher

    size_t frames() const { return channels ? pcm.size() / channels : 0; }
};

// One sounding source; a free slot has no sample.
struct XMixVoice {
    const XSoundSample* sample = nullptr;
    uint64_t position = 0;       // frames of the sample, 32.32 fixed point
    float pan = 0.0f;            // -1 left .. 1 right
    float gain = 1.0f;           // the source's own gain (times the sample's)
    bool loop = false;
};

// The music source: PCM pulled from a stream, converted to the output's rate and two channels.
struct XMixMusic {
    static constexpr unsigned ReadHint = 4096;   // bytes asked of the stream per read

    XSoundStream* stream = nullptr;   // not owned here
    int id = -1;                      // the stream number it was started under
    bool loop = false;
    bool ended = false;
    float volume = 1.0f;
    std::vector<uint8_t> buffer;      // capacity reserved when the stream is attached
    size_t offset = 0;                // next unread byte of `buffer`
    float prevL = 0, prevR = 0, nextL = 0, nextR = 0;
    uint32_t phase = 0;               // position between prev and next, 0.32 fixed point
    bool primed = false;
    bool draining = false;            // the data has run out: `next` is silence, the track ends after `prev`

    // Attaches a stream (main thread: reserves the read buffer).
    void attach(XSoundStream* s, int streamId, bool looping);
    void detach();
};

// Mixing step for one voice: adds `frames` stereo frames to `acc` and advances it; frees the slot at the end.
void xmixVoice(XMixVoice& voice, float* acc, int frames, int outRate);
// Mixing step for the music: adds `frames` stereo frames to `acc`; sets `ended` when the data runs out.
void xmixMusic(XMixMusic& music, float* acc, int frames, int outRate);
// Rounds and clips `count` accumulated values to signed 16 bits.
void xmixClip(const float* acc, int16_t* out, int count);

// The whole mixer: at most 32 voices and one music source, rendered in periods of 512 frames.
// Not locked itself: the owner calls it under the audio lock.
class XMixer {
public:
    static constexpr int MaxSources = 32;
    static constexpr int Period = 512;

    explicit XMixer(int outRate = 44100) : rate(outRate) {}

    int outputRate() const { return rate; }
    void setOutputRate(int outRate) { rate = outRate; }

    // Starts a source; false when all 32 slots sound or the sample holds nothing.
    bool play(const XSoundSample* sample, float pan, float gain, bool loop);
    // Whether any source of a sample with this name still sounds.
    bool sounding(const std::string& name) const;
    // Stops every source of a sample with this name at once.
    void cancel(const std::string& name);
    // Stops every source that plays this very sample (before it is deleted).
    void cancelSample(const XSoundSample* sample);
    void cancelAll();
    int activeSources() const;

    XMixMusic& music() { return musicSource; }
    const XMixMusic& music() const { return musicSource; }

    // Renders interleaved stereo frames.
    void render(int16_t* out, int frames);

private:
    int rate;
    XMixVoice voices[MaxSources];
    XMixMusic musicSource;
    float acc[Period * 2] = {};
};

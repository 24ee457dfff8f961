// The software mixer: linear-interpolating resampler per voice, balance panning, float sum, 16-bit clip.
#include "lib/xsound/mixer.h"

#include <cmath>
#include <cstring>

namespace {

// Mixes up to 32 sample voices and one music stream into 16-bit stereo. XMixer::render clears a
// float accumulator, lets xmixVoice and xmixMusic add their resampled output to it, and clips once
// at the end. Voices index their samples directly with a 32.32 position, while music is pulled
// frame by frame through fetchFrame and interpolated between a previous and a next frame. Voices
// and music keep their position between passes, so callers must hold the audio lock around both
// rendering and changes.
constexpr double FixedOne = 4294967296.0;   // 1.0 in 32.32
constexpr float FracScale = 1.0f / 4294967296.0f;
constexpr float HalfFracScale = 1.0f / 2147483648.0f;
constexpr double MinRatio = 1.0 / 65536.0;
constexpr double MaxRatio = 1024.0;

// Source frames advanced per output frame, in 32.32 fixed point (kept to a sane range).
uint64_t stepFor(double ratio) {
    // The lower bound also keeps the step above zero (1/65536 gives 65536), which the division in
    // xmixVoice needs.
    if (!(ratio >= MinRatio))   // also catches NaN
        ratio = MinRatio;
    if (ratio > MaxRatio)
        ratio = MaxRatio;
    // A 22050 Hz sample at pitch 1 on a 44100 Hz output gives ratio 0.5, a step of 2147483648.
    return uint64_t(ratio * FixedOne);
}

// Balance law: the far side fades linearly, the near side stays at full level.
void panGains(float pan, float gain, float& left, float& right) {
    if (!(pan >= -1.0f))
        pan = -1.0f;
    if (pan > 1.0f)
        pan = 1.0f;
    // Pan 0.25 with gain 1 gives left 0.75 and right 1.
    left = gain * (pan > 0.0f ? 1.0f - pan : 1.0f);
    right = gain * (pan < 0.0f ? 1.0f + pan : 1.0f);
}

// The fraction of a 32.32 position as 0..1 (through a signed 31-bit value, which converts fastest).
float frac(uint64_t pos) { return float(int32_t(uint32_t(pos) >> 1)) * HalfFracScale; }

}  // namespace

void xmixVoice(XMixVoice& v, float* acc, int frames, int outRate) {
    const XSoundSample* s = v.sample;
    if (!s)
        return;
    const size_t n = s->frames();
    // A sample that cannot be mixed frees its slot, so it does not count as sounding.
    if (n == 0 || outRate <= 0 || (s->channels != 1 && s->channels != 2)) {
        v.sample = nullptr;
        return;
    }
    const uint64_t step = stepFor(double(s->pitch) * s->rate / outRate);
    float gl, gr;
    panGains(v.pan, v.gain * s->gain, gl, gr);
    const int16_t* d = s->pcm.data();
    const bool stereo = s->channels == 2;
    const uint64_t end = uint64_t(n) << 32;
    const uint64_t safe = uint64_t(n - 1) << 32;   // below this a position has its next frame in the data
    uint64_t pos = v.position;
    float* o = acc;
    int i = 0;
    while (i < frames) {
        if (pos >= end) {
            if (!v.loop) {
                v.sample = nullptr;
                return;
            }
            // The remainder keeps the overshoot, so a loop stays in step: with 4 frames, position
            // 4.25 continues at 0.25.
            pos %= end;
        }
        if (pos < safe) {
            // Rounds up to the number of output frames that start below `safe`, so the inner loops
            // need no bounds test. With 4 frames, a step of 0.5 and position 0, `safe` is 3.0 and
            // reach is 6 (positions 0 to 2.5); the last-frame branch then handles 3.0 and 3.5.
            uint64_t reach = (safe - pos + step - 1) / step;
            int run = reach < uint64_t(frames - i) ? int(reach) : frames - i;
            if (stereo) {
                for (int j = 0; j < run; j++, o += 2, pos += step) {
                    const int16_t* p = d + 2 * (pos >> 32);
                    float f = frac(pos);
                    o[0] += (p[0] + (p[2] - p[0]) * f) * gl;
                    o[1] += (p[1] + (p[3] - p[1]) * f) * gr;
                }
            } else {
                for (int j = 0; j < run; j++, o += 2, pos += step) {
                    const int16_t* p = d + (pos >> 32);
                    float x = p[0] + (p[1] - p[0]) * frac(pos);
                    o[0] += x * gl;
                    o[1] += x * gr;
                }
            }
            i += run;
        } else {
            // The last frame: it leans towards the first one when looping, towards silence otherwise.
            size_t idx = size_t(pos >> 32);
            float f = frac(pos);
            int c = s->channels;
            // For mono, c - 1 is 0, so both sides read the same value.
            float aL = d[idx * c], aR = d[idx * c + c - 1];
            float bL = v.loop ? d[0] : 0.0f, bR = v.loop ? d[c - 1] : 0.0f;
            o[0] += (aL + (bL - aL) * f) * gl;
            o[1] += (aR + (bR - aR) * f) * gr;
            o += 2;
            pos += step;
            i++;
        }
    }
    // A voice that finishes exactly with the pass frees its slot now, not at the next pass.
    if (pos >= end && !v.loop) {
        v.sample = nullptr;
        return;
    }
    v.position = pos;
}

// Resets all the reading state but leaves `volume` to the caller; nothing is read from the stream
// until the first xmixMusic call.
void XMixMusic::attach(XSoundStream* s, int streamId, bool looping) {
    stream = s;
    id = streamId;
    loop = looping;
    ended = false;
    buffer.clear();
    buffer.reserve(ReadHint);
    offset = 0;
    prevL = prevR = nextL = nextR = 0;
    phase = 0;
    primed = false;
    draining = false;
}

void XMixMusic::detach() {
    stream = nullptr;
    ended = false;
    buffer.clear();
    offset = 0;
    primed = false;
    draining = false;
}

namespace {

// Joins little-endian bytes whatever the host's order: 0x34, 0x12 gives 0x1234, and 0xFF, 0xFF
// gives -1.
int16_t pcmAt(const uint8_t* p, int index) { return int16_t(uint16_t(p[2 * index] | (p[2 * index + 1] << 8))); }

// Next frame of the stream as left and right; rewinds once for a looping track. False when the data ends.
bool fetchFrame(XMixMusic& m, float& left, float& right) {
    const int ch = m.stream->channels;
    const size_t frameBytes = size_t(ch) * 2;
    bool rewound = false;
    int reads = 0;
    try {
        while (m.buffer.size() - m.offset < frameBytes) {
            if (++reads > 8)   // a stream that keeps giving less than a frame
                return false;
            // A read replaces the buffer's contents, so reading restarts at its first byte.
            m.offset = 0;
            if (!m.stream->read(m.buffer, XMixMusic::ReadHint)) {
                m.buffer.clear();
                // `rewound` stops a looping stream without data from being rewound forever inside
                // the callback.
                if (!m.loop || rewound || !m.stream->rewind())
                    return false;
                rewound = true;
            }
            if (m.offset > m.buffer.size())
                m.offset = m.buffer.size();
        }
    } catch (...) {
        // Nothing may escape onto the audio thread: the track just ends.
        m.buffer.clear();
        m.offset = 0;
        return false;
    }
    const uint8_t* p = m.buffer.data() + m.offset;
    m.offset += frameBytes;
    if (ch == 1) {
        left = right = pcmAt(p, 0);
    } else if (ch == 2 || ch == 4) {   // front left and right come first
        left = pcmAt(p, 0);
        right = pcmAt(p, 1);
    } else {                           // three or more in Vorbis order: left, centre, right, ...
        left = pcmAt(p, 0);
        right = pcmAt(p, 2);
    }
    return true;
}

}  // namespace

void xmixMusic(XMixMusic& m, float* acc, int frames, int outRate) {
    if (!m.stream || m.ended)
        return;
    if (m.stream->rate <= 0 || m.stream->channels <= 0 || outRate <= 0) {
        m.ended = true;
        return;
    }
    // Interpolation needs two frames before any output. A stream with none ends at once; one with
    // a single frame fades from it to silence.
    if (!m.primed) {
        if (!fetchFrame(m, m.prevL, m.prevR)) {
            m.ended = true;
            return;
        }
        if (!fetchFrame(m, m.nextL, m.nextR)) {
            m.nextL = m.nextR = 0;
            m.draining = true;
        }
        m.phase = 0;
        m.primed = true;
    }
    const uint64_t step = stepFor(double(m.stream->rate) / outRate);
    const float vol = m.volume;
    for (int i = 0; i < frames; i++) {
        float f = float(m.phase) * FracScale;
        acc[2 * i] += (m.prevL + (m.nextL - m.prevL) * f) * vol;
        acc[2 * i + 1] += (m.prevR + (m.nextR - m.prevR) * f) * vol;
        uint64_t p = uint64_t(m.phase) + step;
        // A step above one frame consumes several per output frame: at ratio 2 each pass of the
        // outer loop fetches two.
        while (p >= (uint64_t(1) << 32)) {
            p -= uint64_t(1) << 32;
            // `prev` was the last real frame and has now faded into the silent `next`, so the
            // track is over; the rest of the accumulator keeps just the voices.
            if (m.draining) {
                m.ended = true;
                return;
            }
            m.prevL = m.nextL;
            m.prevR = m.nextR;
            if (!fetchFrame(m, m.nextL, m.nextR)) {
                m.nextL = m.nextR = 0;
                m.draining = true;
            }
        }
        m.phase = uint32_t(p);
    }
}

void xmixClip(const float* acc, int16_t* out, int count) {
    for (int i = 0; i < count; i++) {
        float v = acc[i];
        // Clipping must precede the narrowing: 40000 cast to 16 bits would wrap to -25536.
        if (v > 32767.0f)
            v = 32767.0f;
        else if (v < -32768.0f)
            v = -32768.0f;
        out[i] = int16_t(std::lrint(v));
    }
}

bool XMixer::play(const XSoundSample* sample, float pan, float gain, bool loop) {
    if (!sample || sample->frames() == 0)
        return false;
    for (XMixVoice& v : voices) {
        // Takes the first free slot and keeps a pointer to the sample, which must outlive the
        // voice or be removed with cancelSample first.
        if (!v.sample) {
            v.sample = sample;
            v.position = 0;
            v.pan = pan;
            v.gain = gain;
            v.loop = loop;
            return true;
        }
    }
    return false;
}

bool XMixer::sounding(const std::string& name) const {
    for (const XMixVoice& v : voices)
        if (v.sample && v.sample->name == name)
            return true;
    return false;
}

void XMixer::cancel(const std::string& name) {
    // Matches by name, so separately loaded samples of the same name all stop; cancelSample
    // compares the pointer instead.
    for (XMixVoice& v : voices)
        if (v.sample && v.sample->name == name)
            v.sample = nullptr;
}

void XMixer::cancelSample(const XSoundSample* sample) {
    for (XMixVoice& v : voices)
        if (v.sample == sample)
            v.sample = nullptr;
}

void XMixer::cancelAll() {
    for (XMixVoice& v : voices)
        v.sample = nullptr;
}

int XMixer::activeSources() const {
    int n = 0;
    for (const XMixVoice& v : voices)
        n += v.sample != nullptr;
    return n;
}

void XMixer::render(int16_t* out, int frames) {
    while (frames > 0) {
        // The accumulator holds one period, so a longer request is split: 1200 frames become 512,
        // 512 and 176.
        int chunk = frames < Period ? frames : Period;
        std::memset(acc, 0, sizeof(float) * 2 * chunk);
        for (XMixVoice& v : voices)
            xmixVoice(v, acc, chunk, rate);
        xmixMusic(musicSource, acc, chunk, rate);
        // Clipping after the full sum lets loud voices of opposite sign cancel out instead of
        // distorting one by one.
        xmixClip(acc, out, 2 * chunk);
        out += 2 * chunk;
        frames -= chunk;
    }
}

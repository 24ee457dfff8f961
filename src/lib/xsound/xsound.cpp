// XSound channels: each remembers its sample, pan, priority, mode and flags; a busy channel keeps or replaces.
#include "lib/xsound/xsound.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "lib/xsound/wavfile.h"
#include "lib/zurur/xerrh.h"
#include "lib/zurur/xtrace.h"

namespace {

// Keeps a table of numbered channels on top of one sound context. XSoundInit must succeed first;
// until then channel calls do nothing or return null or 0. XSoundLoad gives the caller a sample,
// XSoundPlay decides from priority and mode whether it may take a channel, and the context does
// the sounding. A channel remembers a sample but does not own it, and the context finds sources by
// sample name, not by channel.
XSoundContext soundContext;
int soundRate = 0;
bool soundInitialised = false;
XSoundChannel soundChannels[XSoundChannelCount];

// Null covers both a missing XSoundInit and a number out of range, so callers need one test.
XSoundChannel* channelAt(int channel) {
    if (!soundInitialised || channel < 0 || channel >= XSoundChannelCount)
        return nullptr;
    return &soundChannels[channel];
}

}  // namespace

int XSoundInit(int sampleRate) {
    if (soundInitialised)
        XSoundFinit();
    if (!soundContext.open(sampleRate))
        return 0;
    soundRate = sampleRate;
    for (XSoundChannel& c : soundChannels)
        c = XSoundChannel();
    soundInitialised = true;
    return 1;
}

void XSoundFinit() {
    if (!soundInitialised)
        return;
    // Channels are emptied while the context is open; samples stay with their owners, who may
    // still release them afterwards.
    for (int i = 0; i < XSoundChannelCount; i++)
        XSoundStop(i);
    soundContext.close();
    soundInitialised = false;
}

XSoundContext* XSoundGetContext() { return soundInitialised ? &soundContext : nullptr; }

const XSoundChannel* XSoundGetChannel(int channel) { return channelAt(channel); }

void XSoundLoad(const char* file, XSoundSample** out) {
    if (!out)
        return;
    *out = nullptr;
    if (!soundInitialised || !file)
        return;
    XSoundPcm pcm;
    if (!xsoundLoadWav(file, pcm)) {
        std::string note = "Error load sound: ";
        note += file;
        xtErrorLog.log(note.c_str());
        return;
    }
    auto* s = new XSoundSample;
    s->name = file;
    s->pcm = std::move(pcm.pcm);
    s->channels = pcm.channels;
    s->rate = pcm.rate;
    *out = s;
}

void XSoundRelease(XSoundSample* sample) {
    if (!sample)
        return;
    // Nothing may go on reading a deleted sample: its sources stop and no channel keeps it.
    if (soundInitialised) {
        // Must come before the delete: the audio callback reads the sample's data through the
        // voices.
        soundContext.forgetSample(sample);
        for (XSoundChannel& c : soundChannels)
            if (c.sample == sample)
                c.sample = nullptr;
    }
    delete sample;
}

void XSoundPlay(XSoundSample* sample, int channel, int priority, int mode, int flags) {
    XSoundChannel* r = channelAt(channel);
    if (!r || !sample)
        return;
    // Read before XSoundStop, which sets the channel's pan to 0.
    const int pan = r->pan;
    // A lower number is the stronger priority. Unique mode drops the request if the sample's name
    // sounds on any channel and its priority is not stronger than this channel's. Otherwise only
    // this channel's own sound counts, and an equal priority replaces it: against a sounding 5, a
    // 5 takes over and a 6 is dropped.
    if (mode == XSoundModeUnique) {
        if (soundContext.sounding(sample->name) && priority >= r->priority)
            return;
        XSoundStop(channel);
    } else {
        if (r->sample && soundContext.sounding(r->sample->name) && priority > r->priority)
            return;
        if (r->sample)
            XSoundStop(channel);
    }
    // Pan runs from -10000 (left) to 10000 (right): -2500 becomes -0.25.
    soundContext.playSource(sample, float(pan * 0.0001), 1.0f, (flags & XSoundFlagLoop) != 0);
    if (flags & XSoundFlagQueue)
        xt_trace("DS_QUEUE!!!\n");
    if (flags & XSoundFlagStream)
        xt_trace("DS_STREAM!!!\n");
    // Stored after the stop above, which would have wiped these fields.
    r->priority = priority;
    r->flags = flags;
    r->mode = mode;
    r->sample = sample;
}

void XSoundStop(int channel) {
    XSoundChannel* r = channelAt(channel);
    if (!r || !r->sample)
        return;
    // Cancels by name, so sources of the same name started from other channels stop too.
    soundContext.cancel(r->sample->name);
    r->sample = nullptr;
    r->pan = 0;
    r->priority = 0;
    r->mode = 0;
    r->flags = 0;
}

void XSoundClearChannel(int channel) {
    if (XSoundChannel* r = channelAt(channel))
        r->sample = nullptr;
}

XSoundSample* XSoundGetSample(int channel) {
    XSoundChannel* r = channelAt(channel);
    return r ? r->sample : nullptr;
}

void XSoundSetPan(int channel, int pan) {
    if (XSoundChannel* r = channelAt(channel))
        r->pan = pan;
}

void XSoundSetVolume(int channel, int volume) {
    XSoundChannel* r = channelAt(channel);
    if (!r || !r->sample)
        return;
    r->volume = volume;
    // Maps -10000 to 0, -5000 to 0.5 and 0 to full level.
    soundContext.set_volume(channel, float((volume + 10000) * 0.0001));
}

int GetSoundVolume(int channel) {
    if (!soundInitialised)
        return 0;
    xt_trace("GetSoundVolume:%d\n", channel);
    XSoundChannel* r = channelAt(channel);
    return r && r->sample ? r->volume : 0;
}

void GlobalVolume(int volume) {
    if (!soundInitialised)
        return;
    xt_trace("GlobalVolume:%d\n", volume);
    for (int i = 0; i < XSoundChannelCount; i++)
        XSoundSetVolume(i, volume);
}

void XSoundSetGain(XSoundSample* sample, int value) {
    if (soundInitialised && sample)
        soundContext.setSampleGain(sample, float(value / 256.0));
}

int XSoundGetGain(XSoundSample* sample) {
    if (!soundInitialised || !sample)
        return 0;
    // Rounding, not truncating, returns the value that was set despite float error.
    return int(std::lround(double(sample->gain) * 256.0));
}

void XSoundSetFrequency(XSoundSample* sample, int hz) {
    if (soundInitialised && sample)
        soundContext.setSamplePitch(sample, float(hz / 22050.0));
}

int XSoundGetFrequency(XSoundSample* sample) {
    if (!soundInitialised || !sample)
        return 0;
    return int(std::lround(double(sample->pitch) * 22050.0));
}

// The sound layer calls the effect table makes, gathered so that a recording layer can take their place.
#pragma once

#include "lib/xsound/xsound.h"

struct SoundLayer {
    int (*init)(int rate);
    void (*load)(const char* file, XSoundSample** out);
    void (*release)(XSoundSample* sample);
    void (*play)(XSoundSample* sample, int channel, int priority, int mode, int flags);
    void (*stop)(int channel);
    void (*setPan)(int channel, int pan);
    void (*setVolume)(int channel, int volume);
    void (*setGain)(XSoundSample* sample, int value);
    void (*setFrequency)(XSoundSample* sample, int hz);
};

// The XSound functions.
extern const SoundLayer xsoundLayer;
// The layer in use: `xsoundLayer` unless a test put another in its place.
extern SoundLayer soundLayer;

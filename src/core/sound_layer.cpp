// The sound layer the effect table uses: the XSound channel functions.
#include "core/sound_layer.h"

constexpr SoundLayer xsoundLayer = {
    XSoundInit, XSoundLoad,       XSoundRelease,   XSoundPlay,         XSoundStop,
    XSoundSetPan, XSoundSetVolume, XSoundSetGain, XSoundSetFrequency,
};

SoundLayer soundLayer = xsoundLayer;

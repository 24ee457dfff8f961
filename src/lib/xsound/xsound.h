// XSound: the 32 numbered sound channels over the sound context, with priorities, modes, pan and volume.
#pragma once

#include "lib/xsound/context.h"
#include "lib/xsound/mixer.h"

constexpr int XSoundChannelCount = 32;
constexpr int XSoundModeUnique = 255;       // play only if this very sample is not already sounding
constexpr int XSoundFlagLoop = 1;
constexpr int XSoundFlagQueue = 0x100;      // only prints a note
constexpr int XSoundFlagStream = 0x200;     // only prints a note

struct XSoundChannel {
    XSoundSample* sample = nullptr;
    int pan = 0;        // -10000 left .. 10000 right
    int priority = 0;
    int mode = 0;
    int flags = 0;
    int volume = 0;     // -10000 .. 0
};

// Opens the context; 1, or 0 when the audio device cannot be opened (everything then stays silent).
int XSoundInit(int sampleRate);
void XSoundFinit();
// The open context, or null while sound is not initialised (the music code plays its stream on it).
XSoundContext* XSoundGetContext();
// The channel record, or null for a number outside 0..31.
const XSoundChannel* XSoundGetChannel(int channel);

void XSoundLoad(const char* file, XSoundSample** out);
void XSoundRelease(XSoundSample* sample);
void XSoundPlay(XSoundSample* sample, int channel, int priority, int mode, int flags);
void XSoundStop(int channel);
void XSoundClearChannel(int channel);
XSoundSample* XSoundGetSample(int channel);
void XSoundSetPan(int channel, int pan);
void XSoundSetVolume(int channel, int volume);
int GetSoundVolume(int channel);
void GlobalVolume(int volume);
void XSoundSetGain(XSoundSample* sample, int value);
int XSoundGetGain(XSoundSample* sample);
void XSoundSetFrequency(XSoundSample* sample, int hz);
int XSoundGetFrequency(XSoundSample* sample);

// The sound context: the SDL audio device, the mixer it drives, the effect sources and the numbered streams.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "lib/xsound/mixer.h"
#include "lib/xsound/sound_stream.h"

class XSoundContext {
public:
    static constexpr int Channels = 2;
    static constexpr int PeriodFrames = XMixer::Period;
    static constexpr int MaxSources = XMixer::MaxSources;
    static constexpr int FirstStreamId = -1;   // stream volumes are kept for ids -1..31
    static constexpr int StreamIds = 33;

    XSoundContext();
    ~XSoundContext();
    XSoundContext(const XSoundContext&) = delete;
    XSoundContext& operator=(const XSoundContext&) = delete;

    // Opens the audio device at `rate` (stereo, signed 16 bits, 512-frame periods) and starts it; 1 or 0.
    int open(int rate);
    // Stops everything and closes the device.
    void close();
    bool isOpen() const { return device != 0; }
    SDL_AudioDeviceID deviceId() const { return device; }
    int rate() const { return mixer.outputRate(); }

    // Effect sources (the sound object): played, queried and cancelled by the sample's name.
    bool playSource(const XSoundSample* sample, float pan, float gain, bool loop);
    bool sounding(const std::string& name);
    void cancel(const std::string& name);
    // Stops whatever plays this sample; called before the sample is deleted.
    void forgetSample(const XSoundSample* sample);
    void setSampleGain(XSoundSample* sample, float gain);
    void setSamplePitch(XSoundSample* sample, float pitch);

    // Numbered streams (only one plays at a time): the context owns a stream it is given.
    void play(int id, std::unique_ptr<XSoundStream> stream, bool loop);
    bool playing(int id);
    void stop(int id);
    void set_volume(int id, float volume);
    float volume(int id) const;

    // One mixing pass into interleaved stereo frames (what the audio callback does), under the audio lock.
    void render(int16_t* out, int frames);

private:
    static void SDLCALL callback(void* self, Uint8* stream, int len);
    void lock();
    void unlock();
    std::unique_ptr<XSoundStream> detachStream();

    SDL_AudioDeviceID device = 0;
    bool audioInitDone = false;
    XMixer mixer;
    std::unique_ptr<XSoundStream> stream;   // the stream the mixer reads, if any
    float volumes[StreamIds] = {};
};

// The platform's audio lock on the open sound device for the object's lifetime (none while no device is open).
class XSoundAudioLock {
public:
    XSoundAudioLock();
    ~XSoundAudioLock();
    XSoundAudioLock(const XSoundAudioLock&) = delete;
    XSoundAudioLock& operator=(const XSoundAudioLock&) = delete;

private:
    SDL_AudioDeviceID device;
};

// The sound context: opens the SDL audio device, mixes in its callback and guards the mixer with its lock.
#include "lib/xsound/context.h"

#include "lib/zurur/xevent.h"

#include <atomic>
#include <cstring>

namespace {
// The device whose lock XSoundAudioLock takes: the one the context opened.
std::atomic<SDL_AudioDeviceID> lockedDevice{0};
}  // namespace

// Runs one SDL output device and guards the mixer with that device's lock. open() publishes the
// device id for XSoundAudioLock and starts playback; from then on SDL calls callback(), which
// renders the mixer, while the control methods take the same lock around short edits. The context
// owns the current music stream and lends the mixer a raw pointer to it, so a stream is detached
// under the lock before it is deleted.
XSoundAudioLock::XSoundAudioLock() : device(lockedDevice.load()) {
    if (device)
        SDL_LockAudioDevice(device);
}

XSoundAudioLock::~XSoundAudioLock() {
    // Uses the id saved at construction, so lock and unlock hit the same device even if
    // lockedDevice has changed since.
    if (device)
        SDL_UnlockAudioDevice(device);
}

XSoundContext::XSoundContext() {
    for (float& v : volumes)
        v = 1.0f;
}

XSoundContext::~XSoundContext() { close(); }

int XSoundContext::open(int rate) {
    // Reopening drops all sources and the stream, even when the new rate is then refused.
    close();
    if (rate <= 0)
        return 0;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return 0;
    mixer.setOutputRate(rate);
    for (float& v : volumes)
        v = 1.0f;
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = Channels;
    want.samples = PeriodFrames;
    want.callback = callback;
    want.userdata = this;
    SDL_AudioSpec have;
    // With no changes allowed (the last 0), SDL converts for the hardware itself, so the callback
    // can rely on 16-bit stereo at `rate`.
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return 0;
    }
    audioInitDone = true;
    lockedDevice.store(device);
    xtAudioDevice = device;
    // SDL opens devices paused; starting comes last, once the lock's device id is in place.
    SDL_PauseAudioDevice(device, 0);
    return 1;
}

void XSoundContext::close() {
    if (device) {
        // The global is reset only while it still names this context's device.
        if (xtAudioDevice == device)
            xtAudioDevice = 1;
        SDL_CloseAudioDevice(device);   // waits for a callback in progress; none runs afterwards
        device = 0;
        lockedDevice.store(0);
    }
    mixer.cancelAll();
    // The returned pointer is discarded, which deletes the stream; the callback has already
    // stopped by now.
    detachStream();
    if (audioInitDone) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioInitDone = false;
    }
}

void SDLCALL XSoundContext::callback(void* self, Uint8* stream, int len) {
    // SDL holds the device's lock while it calls this.
    auto* ctx = static_cast<XSoundContext*>(self);
    // A stereo 16-bit frame takes 4 bytes, so 2048 bytes make 512 frames.
    int frames = len / int(sizeof(int16_t) * Channels);
    ctx->mixer.render(reinterpret_cast<int16_t*>(stream), frames);
    int done = frames * int(sizeof(int16_t) * Channels);
    if (done < len)
        std::memset(stream + done, 0, size_t(len - done));
}

// SDL's device lock may be nested: OggStream::read takes it again while a rendering pass already
// holds it.
void XSoundContext::lock() {
    if (device)
        SDL_LockAudioDevice(device);
}

void XSoundContext::unlock() {
    if (device)
        SDL_UnlockAudioDevice(device);
}

bool XSoundContext::playSource(const XSoundSample* sample, float pan, float gain, bool loop) {
    lock();
    bool ok = mixer.play(sample, pan, gain, loop);
    unlock();
    return ok;
}

bool XSoundContext::sounding(const std::string& name) {
    lock();
    bool on = mixer.sounding(name);
    unlock();
    return on;
}

void XSoundContext::cancel(const std::string& name) {
    lock();
    mixer.cancel(name);
    unlock();
}

void XSoundContext::forgetSample(const XSoundSample* sample) {
    lock();
    mixer.cancelSample(sample);
    unlock();
}

void XSoundContext::setSampleGain(XSoundSample* sample, float gain) {
    lock();
    // Voices read the sample's gain on each pass, so sources already sounding change from the next
    // one.
    sample->gain = gain;
    unlock();
}

void XSoundContext::setSamplePitch(XSoundSample* sample, float pitch) {
    lock();
    sample->pitch = pitch;
    unlock();
}

std::unique_ptr<XSoundStream> XSoundContext::detachStream() {
    lock();
    mixer.music().detach();
    unlock();
    return std::move(stream);
}

void XSoundContext::play(int id, std::unique_ptr<XSoundStream> newStream, bool loop) {
    std::unique_ptr<XSoundStream> old = detachStream();   // deleted outside the lock
    // A null stream, or no open device, still stops the old music; a refused stream is deleted
    // with the parameter.
    if (!device || !newStream)
        return;
    stream = std::move(newStream);
    lock();
    mixer.music().attach(stream.get(), id, loop);
    mixer.music().volume = volume(id);
    unlock();
}

bool XSoundContext::playing(int id) {
    lock();
    const XMixMusic& m = mixer.music();
    // A track that ran out stays attached until it is replaced or stopped, hence the test of
    // `ended`.
    bool on = m.stream && m.id == id && !m.ended;
    unlock();
    return on;
}

void XSoundContext::stop(int id) {
    lock();
    bool mine = mixer.music().stream && mixer.music().id == id;
    unlock();
    if (mine)
        detachStream();
}

void XSoundContext::set_volume(int id, float v) {
    // Id -1 maps to slot 0 and id 31 to slot 32; id 32 would give 33 and is ignored.
    int slot = id - FirstStreamId;
    if (slot < 0 || slot >= StreamIds)
        return;
    lock();
    volumes[slot] = v;
    if (mixer.music().stream && mixer.music().id == id)
        mixer.music().volume = v;
    unlock();
}

float XSoundContext::volume(int id) const {
    int slot = id - FirstStreamId;
    return slot >= 0 && slot < StreamIds ? volumes[slot] : 1.0f;
}

void XSoundContext::render(int16_t* out, int frames) {
    lock();
    mixer.render(out, frames);
    unlock();
}

// The stream interface the mixer pulls music from on the audio thread.
#pragma once

#include <cstdint>
#include <vector>

class XSoundStream {
public:
    enum class SampleFormat { S16LE };

    int rate = 0;        // frames per second
    int channels = 0;    // interleaved channels per frame
    SampleFormat format = SampleFormat::S16LE;

    virtual ~XSoundStream() = default;
    // Back to the start of the data; false when that is not possible (the track then ends).
    virtual bool rewind() = 0;
    // Fills `buffer` with up to `hint` bytes of PCM (a default size when 0); false at the end or on an error.
    virtual bool read(std::vector<uint8_t>& buffer, unsigned hint) = 0;
};

// OggStream: an Ogg Vorbis file decoded with libvorbisfile as a music stream for the sound context.
#pragma once

#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <string>
#include <vector>

#include "lib/xsound/sound_stream.h"

class OggStream : public XSoundStream {
public:
    static constexpr unsigned DefaultRead = 44100;   // bytes read when no size is asked for
    static constexpr unsigned MaxRead = 1u << 20;    // one decode never gives more than a packet anyway

    // Opens the file and its decoder; throws std::runtime_error ("cannot open file",
    // "ov_open_callbacks failed") when it cannot.
    explicit OggStream(const std::string& fname);
    ~OggStream() override;
    OggStream(const OggStream&) = delete;
    OggStream& operator=(const OggStream&) = delete;

    // Raw seek to the start; false (the track then ends) when the decoder cannot seek.
    bool rewind() override;
    // Decodes once, up to `hint` bytes (44100 when 0); false with an empty buffer at the end or on an error.
    bool read(std::vector<uint8_t>& buffer, unsigned hint) override;

private:
    FILE* file = nullptr;
    OggVorbis_File vorbis;
    vorbis_info* info = nullptr;
};

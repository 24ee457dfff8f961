// Decoding of RIFF WAVE sound files (8 and 16-bit PCM, mono or stereo) into signed 16-bit frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "lib/zurur/xreader.h"

struct XSoundPcm {
    std::vector<int16_t> pcm;   // interleaved frames
    int channels = 0;           // 1 or 2
    int rate = 0;               // frames per second
    size_t frames() const { return channels ? pcm.size() / channels : 0; }
};

// Decodes a whole WAV file held in memory; a failed status (with `out` left empty) for anything it cannot play.
// The callers turn a failure into a log note, never a fatal record.
XLoadStatus xsoundDecodeWav(const uint8_t* data, size_t size, XSoundPcm& out);
// Reads and decodes a WAV file; a failed status (the file's name as subject) when it cannot be read or decoded.
XLoadStatus xsoundLoadWav(const std::string& file, XSoundPcm& out);

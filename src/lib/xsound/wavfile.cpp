// WAV decoding: walks the RIFF chunks within the file's bounds and converts the PCM once to 16 bits.
#include "lib/xsound/wavfile.h"

#include <cstdio>

namespace {

uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
bool tagIs(const uint8_t* p, const char* tag) {
    return p[0] == uint8_t(tag[0]) && p[1] == uint8_t(tag[1]) && p[2] == uint8_t(tag[2]) && p[3] == uint8_t(tag[3]);
}

constexpr uint16_t FormatPcm = 1;
constexpr uint16_t FormatExtensible = 0xFFFE;
constexpr uint32_t MaxRate = 768000;

}  // namespace

bool xsoundDecodeWav(const uint8_t* data, size_t size, XSoundPcm& out) {
    out = XSoundPcm();
    if (!data || size < 12 || !tagIs(data, "RIFF") || !tagIs(data + 8, "WAVE"))
        return false;

    bool haveFormat = false;
    int channels = 0, bits = 0;
    uint32_t rate = 0;
    const uint8_t* pcm = nullptr;
    size_t pcmBytes = 0;

    size_t pos = 12;
    while (size - pos >= 8) {
        const uint8_t* chunk = data + pos;
        size_t declared = le32(chunk + 4);
        size_t available = size - pos - 8;
        size_t body = declared < available ? declared : available;   // a truncated last chunk keeps what is there
        if (tagIs(chunk, "fmt ") && body >= 16) {
            uint16_t tag = le16(chunk + 8);
            if (tag == FormatExtensible && body >= 40)
                tag = le16(chunk + 8 + 24);   // the sub-format's leading code
            if (tag != FormatPcm)
                return false;
            channels = le16(chunk + 10);
            rate = le32(chunk + 12);
            bits = le16(chunk + 22);
            haveFormat = true;
        } else if (tagIs(chunk, "data") && !pcm) {
            pcm = chunk + 8;
            pcmBytes = body;
        }
        if (declared >= available)
            break;
        pos += 8 + declared + (declared & 1);
        if (pos > size)
            break;
    }

    if (!haveFormat || !pcm || (channels != 1 && channels != 2) || (bits != 8 && bits != 16) || rate == 0 ||
        rate > MaxRate)
        return false;
    size_t frameBytes = size_t(channels) * (bits / 8);
    size_t frames = pcmBytes / frameBytes;
    if (frames == 0)
        return false;

    out.channels = channels;
    out.rate = int(rate);
    out.pcm.resize(frames * channels);
    size_t count = frames * channels;
    if (bits == 8) {
        for (size_t i = 0; i < count; i++)
            out.pcm[i] = int16_t((int(pcm[i]) - 128) * 256);
    } else {
        for (size_t i = 0; i < count; i++)
            out.pcm[i] = int16_t(le16(pcm + 2 * i));
    }
    return true;
}

bool xsoundLoadWav(const std::string& file, XSoundPcm& out) {
    out = XSoundPcm();
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f)
        return false;
    std::vector<uint8_t> bytes;
    uint8_t block[65536];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0)
        bytes.insert(bytes.end(), block, block + n);
    bool readError = std::ferror(f) != 0;
    std::fclose(f);
    if (readError)
        return false;
    return xsoundDecodeWav(bytes.data(), bytes.size(), out);
}

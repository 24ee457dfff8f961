// WAV decoding: walks the RIFF chunks within the file's bounds and converts the PCM once to 16 bits.
#include "lib/xsound/wavfile.h"

#include <cstdio>

#include "lib/zurur/xreader.h"

namespace {

// Turns a WAV image in memory into 16-bit frames. xsoundDecodeWav first walks the chunks, noting
// the format and the first data chunk, and checks and converts them only after the walk, so their
// order does not matter. xsoundLoadWav reads the file, hands the bytes over and adds the file's
// name to a failure.
bool tagIs(const char* p, const char* tag) {
    return p[0] == tag[0] && p[1] == tag[1] && p[2] == tag[2] && p[3] == tag[3];
}

constexpr uint16_t FormatPcm = 1;
constexpr uint16_t FormatExtensible = 0xFFFE;
constexpr uint32_t MaxRate = 768000;

}  // namespace

XLoadStatus xsoundDecodeWav(const uint8_t* data, size_t size, XSoundPcm& out) {
    out = XSoundPcm();
    XReader file(data, size);
    char riff[4] = {}, wave[4] = {};
    file.bytes(riff, 4);
    // The RIFF size is skipped; the walk is bounded by the bytes actually present.
    file.skip(4);
    file.bytes(wave, 4);
    if (file.failed() || !tagIs(riff, "RIFF") || !tagIs(wave, "WAVE"))
        return XLoadStatus::failure("Not a RIFF WAVE file");

    bool haveFormat = false;
    int channels = 0, bits = 0;
    uint32_t rate = 0;
    const uint8_t* pcm = nullptr;
    size_t pcmBytes = 0;

    while (file.remaining() >= 8) {
        char tag[4];
        file.bytes(tag, 4);
        size_t declared = file.u32();
        size_t available = file.remaining();
        size_t body = declared < available ? declared : available;   // a truncated last chunk keeps what is there
        size_t bodyAt = file.tell();
        // A format chunk under 16 bytes is passed over, and the file then fails for want of a
        // format.
        if (tagIs(tag, "fmt ") && body >= 16) {
            XReader fmt(file.span(body), body);
            uint16_t format = fmt.u16();
            channels = fmt.u16();
            rate = fmt.u32();
            // Skips the byte rate and block align; the frame size is computed from channels and
            // bits instead.
            fmt.skip(6);
            bits = fmt.u16();
            if (format == FormatExtensible && body >= 40) {
                fmt.seek(24);
                format = fmt.u16();   // the sub-format's leading code
            }
            if (format != FormatPcm)
                return XLoadStatus::failure("WAV data is not PCM");
            haveFormat = true;
        } else if (tagIs(tag, "data") && !pcm) {
            pcm = file.span(body);
            pcmBytes = body;
        }
        if (declared >= available)
            break;
        // The body and its pad byte; a pad missing at the very end stops the walk.
        if (!file.seek(bodyAt + declared + (declared & 1)))
            break;
    }

    // The rate limit also guarantees that the rate fits the int it is stored in.
    if (!haveFormat || !pcm || (channels != 1 && channels != 2) || (bits != 8 && bits != 16) || rate == 0 ||
        rate > MaxRate)
        return XLoadStatus::failure("Unsupported WAV format");
    size_t frameBytes = size_t(channels) * (bits / 8);
    // An incomplete last frame is dropped: 1003 bytes of 16-bit stereo give 250 frames and leave 3
    // bytes unused.
    size_t frames = pcmBytes / frameBytes;
    if (frames == 0)
        return XLoadStatus::failure("WAV file without samples");

    // `out` is filled only from here on, after the last check, so a failure leaves it empty.
    out.channels = channels;
    out.rate = int(rate);
    size_t count = frames * channels;
    out.pcm.resize(count);
    XReader samples(pcm, count * (bits / 8));
    if (bits == 8) {
        for (size_t i = 0; i < count; i++)
            out.pcm[i] = int16_t((int(samples.u8()) - 128) * 256);
    } else {
        for (size_t i = 0; i < count; i++)
            out.pcm[i] = samples.s16();
    }
    return XLoadStatus::success();
}

XLoadStatus xsoundLoadWav(const std::string& file, XSoundPcm& out) {
    out = XSoundPcm();
    std::vector<uint8_t> bytes;
    if (!xtReadWholeFile(file.c_str(), bytes))
        return XLoadStatus::failure("WAV file cannot be read", file.c_str());
    XLoadStatus status = xsoundDecodeWav(bytes.data(), bytes.size(), out);
    if (!status.ok()) {
        status.subject = file;
        status.hasSubject = true;
    }
    return status;
}

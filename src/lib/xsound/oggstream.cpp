// OggStream: the decoder reads the file through C library callbacks; reads hold the audio lock for one decode.
#include "lib/xsound/oggstream.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "lib/xsound/context.h"
#include "lib/zurur/xerrh.h"

namespace {

FILE* fileOf(void* source) {
    // Every callback is given its file by the decoder; a missing one is a program error.
    if (!source)
        xtErrorLog.rtc(__FILE__, __LINE__, "OggStream: no file");
    return static_cast<FILE*>(source);
}

size_t readCallback(void* ptr, size_t size, size_t count, void* source) {
    return std::fread(ptr, size, count, fileOf(source));
}

int seekCallback(void* source, ogg_int64_t offset, int whence) {
    return fseeko(fileOf(source), off_t(offset), whence);
}

int closeCallback(void* source) { return std::fclose(fileOf(source)); }

long tellCallback(void* source) { return long(ftello(fileOf(source))); }

const ov_callbacks fileCallbacks = {readCallback, seekCallback, closeCallback, tellCallback};

}  // namespace

OggStream::OggStream(const std::string& fname) {
    file = std::fopen(fname.c_str(), "rb");
    if (!file) {
        std::fprintf(stderr, "fopen: %s: %s\n", fname.c_str(), std::strerror(errno));
        throw std::runtime_error("cannot open file");
    }
    if (ov_open_callbacks(file, &vorbis, nullptr, 0, fileCallbacks) < 0) {
        std::fclose(file);   // a failed open leaves the file to its owner
        std::fprintf(stderr, "Cannot decode music file %s: not an Ogg Vorbis stream\n", fname.c_str());
        throw std::runtime_error("ov_open_callbacks failed");
    }
    info = ov_info(&vorbis, 0);
    if (!info)
        info = ov_info(&vorbis, -1);
    if (!info || info->channels <= 0 || info->rate <= 0) {
        ov_clear(&vorbis);
        std::fprintf(stderr, "Cannot decode music file %s: no usable audio stream\n", fname.c_str());
        throw std::runtime_error("ov_open_callbacks failed");
    }
    rate = int(info->rate);
    channels = info->channels;
    format = SampleFormat::S16LE;
}

OggStream::~OggStream() { ov_clear(&vorbis); }   // closes the file

bool OggStream::rewind() { return ov_raw_seek(&vorbis, 0) == 0; }

bool OggStream::read(std::vector<uint8_t>& buffer, unsigned hint) {
    XSoundAudioLock lock;
    size_t wanted = hint ? hint : DefaultRead;
    if (wanted > MaxRead)
        wanted = MaxRead;
    buffer.resize(wanted);
    int section = 0;
    long got = ov_read(&vorbis, reinterpret_cast<char*>(buffer.data()), int(wanted), 0 /*little-endian*/,
                       2 /*16-bit words*/, 1 /*signed*/, &section);
    if (got <= 0) {
        buffer.clear();
        return false;
    }
    buffer.resize(size_t(got));
    return true;
}

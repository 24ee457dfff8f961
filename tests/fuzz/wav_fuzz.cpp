// Fuzz target of the WAV decoder: any bytes decode or are refused without reading out of bounds.
#include <cstddef>
#include <cstdint>

#include "lib/xsound/wavfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    XSoundPcm pcm;
    if (xsoundDecodeWav(data, size, pcm)) {
        // Touch every decoded value: the sizes must agree with what was allocated.
        long sum = 0;
        for (int16_t v : pcm.pcm)
            sum += v;
        if (pcm.frames() * size_t(pcm.channels) != pcm.pcm.size() || (sum == 1 && pcm.rate == 0))
            __builtin_trap();
    }
    return 0;
}

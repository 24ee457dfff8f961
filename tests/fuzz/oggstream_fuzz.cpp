// Fuzz target of the Ogg music stream: any file opens or fails with an error, then decodes, rewinds and ends.
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "fixtures/tempdir.h"
#include "lib/xsound/mixer.h"
#include "lib/xsound/oggstream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fixtures::TempFile file(data, size);
    if (!file.ok())
        return 0;
    try {
        OggStream stream(file.path());
        std::vector<uint8_t> buf;
        for (int i = 0; i < 64 && stream.read(buf, 0); i++) {
        }
        stream.rewind();
        // And through the mixer, looping, as the audio thread would pull it.
        XMixer mixer(44100);
        mixer.music().attach(&stream, -1, true);
        std::vector<int16_t> out(2 * 4096);
        mixer.render(out.data(), 4096);
        mixer.music().detach();
    } catch (const std::runtime_error&) {
        // refused at construction: the caller plays nothing
    }
    return 0;
}

// Fuzz target of the video player: any file bytes open, decode a few frames (looping) and close without ending the
// process.
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "fixtures/tempdir.h"
#include "lib/video/aviplayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)quiet;
    fixtures::TempFile file(data, size);
    if (!file.ok())
        return 0;

    AviPlayer* player = nullptr;
    if (avi_open(file.path().c_str(), AVI_LOOP, 0, &player) && player) {
        std::vector<char> frame(static_cast<size_t>(avi_width(player)) * static_cast<size_t>(avi_height(player)));
        avi_play(player, 0, 0);
        unsigned sum = 0;
        // Four frames: enough to run past the end of a short file and through its restart, which reopens the
        // file and costs as much as the first opening (twelve made a run too slow to cover the target).
        for (int i = 0; i < 4; ++i) {
            avi_next_frame(player);
            avi_copy_frame(player, frame.data());
            const unsigned char* pal = avi_palette(player);
            for (int c = 0; c < 768; ++c) {
                if (pal[c] > 63)
                    std::abort();  // a 6-bit palette never holds more
                sum += pal[c];
            }
        }
        for (char b : frame)
            sum += static_cast<unsigned char>(b);
        (void)sum;
        avi_close(player);
    }
    return 0;
}

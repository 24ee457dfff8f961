// The crater pictures of the terrain marks: reading "resource/bml/mole.bml".
#include "terrain/mole_images.h"

#include <string>

// Holds the loaded crater pictures and fills them from a file: moleImagesLoad reads the whole file
// into memory and moleImagesRead checks and copies it. A failed load leaves the earlier pictures
// in place.
MoleImageSet MoleImages;

XLoadStatus moleImagesRead(const uint8_t* data, size_t size, MoleImageSet& out) {
    XReader r(data, size);
    const int16_t w = r.s16(), h = r.s16(), n = r.s16();
    if (r.failed() || w < 0 || h < 0 || n < 0)
        return XLoadStatus::failure("Bad mole image file", nullptr, 1, static_cast<int>(size));
    const size_t frameBytes = static_cast<size_t>(w) * static_cast<size_t>(h);
    // Has to come before the resize, so that a header claiming more frames than the data holds
    // allocates nothing.
    if (!r.fits(n, frameBytes))
        return XLoadStatus::failure("Bad mole image file", nullptr, 1, static_cast<int>(size));
    // Built aside and moved into `out` only when complete.
    MoleImageSet set;
    set.width = w;
    set.height = h;
    set.frames = n;
    set.pixels.resize(frameBytes * static_cast<size_t>(n));
    r.bytes(set.pixels.data(), set.pixels.size());
    out = std::move(set);
    return XLoadStatus::success();
}

XLoadStatus moleImagesLoad(const char* fileName) {
    std::vector<uint8_t> bytes;
    if (!xtReadWholeFile(fileName, bytes))
        return XLoadStatus::failure("CREATE/OPEN FAILURE", (std::string("File name:") + fileName).c_str(), 1, 0);
    XLoadStatus status = moleImagesRead(bytes.data(), bytes.size(), MoleImages);
    if (!status.ok()) {
        // The reader sees only bytes, so the file's name is added to its failure here.
        status.subject = fileName;
        status.hasSubject = true;
    }
    return status;
}

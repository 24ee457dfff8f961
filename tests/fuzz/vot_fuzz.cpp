// Fuzz target: a mobile-location (.vot) image read, then stepped, jumped and stamped on a small map.
#include <cstddef>
#include <cstdint>

#include "fixtures/world_builder.h"
#include "world/mobile_location.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fixtures::WorldBuilder* world = [] {
        auto* w = new fixtures::WorldBuilder(6);
        w->fill(100, 1 << 3);
        return w;
    }();
    (void)world;
    MobileLocation m;
    XReader in(data, size);
    if (!m.read(in).ok()) return 0;
    m.set_target(-1);
    for (int i = 0; i < 8; ++i) m.step(1, 0, 0);
    m.go_to(m.frameCount - 1, 0);
    m.go_to(0, 1);
    MobileLocation* copy = m.copy(1000, 30, "copy");
    copy->set_target(-1);
    for (int i = 0; i < 4; ++i) copy->step(1, 0, 0);
    copy->stamp_at(2040, 60);
    delete copy;
    return 0;
}

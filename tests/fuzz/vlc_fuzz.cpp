// Fuzz target: a VLC table (the first byte picks the kind: tnt, mlc, sensors, hazards) read into the world's
// tables, which are then opened, stepped and looked up.
#include <cstddef>
#include <cstdint>

#include "fixtures/vot_writer.h"
#include "fixtures/world_builder.h"
#include "world/mobile_location.h"
#include "world/vlc_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fixtures::WorldBuilder* world = [] {
        auto* w = new fixtures::WorldBuilder(6);
        w->fill(50, 1 << 3);
        fixtures::VotPiece p;
        p.absolute = 1;
        fixtures::VotFrame f;
        f.width = 4;
        f.height = 4;
        f.heights.assign(16, 80);
        p.frames = {f, f};
        MLTntPrototypes[0] = new MobileLocation;
        std::vector<uint8_t> bytes = fixtures::votBytes(p);
        XReader in(bytes);
        (void)MLTntPrototypes[0]->read(in);
        return w;
    }();
    (void)world;
    if (size < 1) return 0;
    XReader in(data + 1, size - 1);
    if (read_vlc_table(static_cast<VlcTableKind>(data[0] % VLC_KIND_COUNT), in).ok()) {
        open_vlc_tables();
        for (int i = 0; i < 3; ++i) quant_vlc_objects();
        if (TntTable.count) TntTable.barrels[0]->Touch(nullptr);
        (void)find_sensor("a");
        (void)find_nearest_sensor(10, 2);
        close_vlc_tables();
    }
    free_vlc_tables();
    return 0;
}

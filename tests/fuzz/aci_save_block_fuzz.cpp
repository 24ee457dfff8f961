// Fuzz target of the interface block of a saved game: the input is the block, read by a dispatcher with a hold
// template of 2 x 2 cells, two item templates and a world map of two worlds (driving or town mode by the first byte).
#include <cstddef>
#include <cstdint>

#include "fixtures/aci_panel_builder.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_scheme.h"
#include "interface/inv_matrix.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    aciDrivingCellSize = aciCellSize = aciTownCellSize = 20;
    actIntDispatcher d;
    for (int town = 0; town < 2; ++town) {
        fixtures::MatrixSpec m;
        m.type = m.id = 2;
        m.matrix = {"11", "10"};
        (town ? d.townMatrices : d.matrixTemplates).link(fixtures::buildMatrix(m));
        fixtures::ItemSpec one;
        one.id = 4;
        one.shape = {{0, 0}};
        fixtures::ItemSpec two;
        two.id = 6;
        two.shape = {{0, 0}, {1, 0}};
        (town ? d.townItems : d.itemTemplates).link(fixtures::buildItem(one));
        (town ? d.townItems : d.itemTemplates).link(fixtures::buildItem(two));
    }
    d.worldMap = std::make_unique<aciWorldMap>();
    for (int k = 0; k < 2; ++k) {
        auto* w = new aciWorldData;
        w->id = k;
        d.worldMap->add(w);
    }
    if (data[0] & 1)
        d.flags |= ACI_TOWN;
    XReader in(data + 1, size - 1);
    if (d.load(in)) {
        std::vector<uint8_t> out;
        d.write_block(out);
    }
    if (d.curMatrix)
        d.free_matrix(d.curMatrix);
    d.curMatrix = nullptr;
    return 0;
}

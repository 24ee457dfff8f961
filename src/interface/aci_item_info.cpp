// The info texts of universe records shown in an info panel.
#include "interface/aci_item_info.h"

#include <string>
#include <vector>

#include "interface/aci_scheme.h"
#include "interface/aci_texts.h"
#include "interface/info_panel.h"
#include "interface/inv_matrix.h"
#include "universe/interface_lists.h"
#include "universe/world_table.h"

namespace {

std::string field(const std::vector<std::string>& params, size_t i) {
    return i < params.size() ? params[i] : std::string();
}

void labelLine(InfoPanel* p, aciTextId label, const std::vector<std::string>& params, size_t i) {
    p->add_line((std::string(aciText(label)) + " " + field(params, i)).c_str());
}

void vehicleLines(InfoPanel* p, const std::vector<std::string>& f) {
    labelLine(p, ACI_TEXT_VEHICLE_PARAM0, f, 0);
    labelLine(p, ACI_TEXT_VEHICLE_PARAM1, f, 1);
    p->add_line((std::string(aciText(ACI_TEXT_VEHICLE_PARAM2)) + " " + field(f, 2) + " " +
                 aciText(ACI_TEXT_VEHICLE_PARAM3) + " " + field(f, 3))
                    .c_str());
    labelLine(p, ACI_TEXT_VEHICLE_PARAM4, f, 4);
    labelLine(p, ACI_TEXT_VEHICLE_PARAM5, f, 5);
}

void itemLines(InfoPanel* p, int slotType, const std::vector<std::string>& f, bool cycleLeft) {
    if (slotType == 1 || slotType == 2) {
        labelLine(p, ACI_TEXT_DAMAGE, f, 0);
        if (cycleLeft)
            labelLine(p, ACI_TEXT_LOAD, f, 1);
        labelLine(p, ACI_TEXT_SHOTS, f, 2);
        labelLine(p, ACI_TEXT_BURST, f, 3);
    } else if (slotType == 3) {
        if (cycleLeft)
            p->add_line((std::string(aciText(ACI_TEXT_WORKING_TIME)) + " " + field(f, 0) + " " +
                         aciText(ACI_TEXT_SECONDS))
                            .c_str());
    } else {
        labelLine(p, ACI_TEXT_DAMAGE, f, 0);
        labelLine(p, ACI_TEXT_IN_PACK, f, 1);
    }
}

}  // namespace

void aciItemInfo(InfoPanel* panel, void* itemOrTemplate, int kind, int selling) {
    if (!panel)
        return;
    panel->clear();
    if (!itemOrTemplate)
        return;
    const bool cycleLeft = NoCycleLeft == 0;
    const ektActInt* record = nullptr;
    const std::vector<std::string>* params = nullptr;
    bool notComplete = false;
    if (kind == ACI_INFO_VEHICLE) {
        const auto* m = static_cast<const invMatrix*>(itemOrTemplate);
        record = static_cast<const ektActInt*>(m->vehicle);
        params = &m->params;
        notComplete = (m->flags & IM_NOT_COMPLETE) != 0;
        if (!m->name.empty())
            panel->add_line(m->name.c_str(), -1, aciSchemeByte(2));
        if (notComplete)
            panel->add_line(aciText(ACI_TEXT_BROKEN));
    } else {
        const auto* it = static_cast<const invItem*>(itemOrTemplate);
        record = static_cast<const ektActInt*>(it->universeItem);
        params = &it->params;
        if (!it->name.empty())
            panel->add_line(it->name.c_str(), -1, aciSchemeByte(2));
    }
    if (!record)
        return;
    if (cycleLeft && !notComplete)
        panel->add_line((std::string(aciText(ACI_TEXT_COST)) + std::to_string(selling ? record->sellPrice : record->price) +
                         " $")
                            .c_str());
    if (selling || params->empty())
        return;
    if (kind == ACI_INFO_VEHICLE)
        vehicleLines(panel, *params);
    else
        itemLines(panel, static_cast<const invItem*>(itemOrTemplate)->slotType, *params, cycleLeft);
}

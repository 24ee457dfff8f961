// The info texts of universe records shown in an info panel.
#include "interface/aci_item_info.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "interface/aci_dispatcher.h"
#include "interface/aci_location.h"
#include "interface/aci_scheme.h"
#include "interface/aci_texts.h"
#include "interface/info_panel.h"
#include "interface/inv_matrix.h"
#include "universe/ekt_tabu_tasks.h"
#include "universe/interface_lists.h"
#include "universe/world_table.h"
#include "world/items_dispatcher.h"

namespace {

// Turns the data of items and vehicle templates into text in two separate ways. aciItemInfo writes
// a panel line by line, from name to cost to parameters, and stops early when the record or the
// parameter texts are missing. aciItemText picks the mode from the current dispatcher, lets
// aciItemFormatText put one number into the item's own format and copies the result to the
// caller's buffer. The panel lines read parameters by position through this helper, so a list that
// is too short leaves a bare label.
std::string field(const std::vector<std::string>& params, size_t i) {
    return i < params.size() ? params[i] : std::string();
}

void labelLine(InfoPanel* p, aciTextId label, const std::vector<std::string>& params, size_t i) {
    p->add_line((std::string(aciText(label)) + " " + field(params, i)).c_str());
}

void vehicleLines(InfoPanel* p, const std::vector<std::string>& f) {
    labelLine(p, ACI_TEXT_VEHICLE_PARAM0, f, 0);
    labelLine(p, ACI_TEXT_VEHICLE_PARAM1, f, 1);
    // Parameters 2 and 3 share a line, so six parameters fill five lines.
    p->add_line((std::string(aciText(ACI_TEXT_VEHICLE_PARAM2)) + " " + field(f, 2) + " " +
                 aciText(ACI_TEXT_VEHICLE_PARAM3) + " " + field(f, 3))
                    .c_str());
    labelLine(p, ACI_TEXT_VEHICLE_PARAM4, f, 4);
    labelLine(p, ACI_TEXT_VEHICLE_PARAM5, f, 5);
}

void itemLines(InfoPanel* p, int slotType, const std::vector<std::string>& f, bool cycleLeft) {
    if (slotType == 1 || slotType == 2) {
        labelLine(p, ACI_TEXT_DAMAGE, f, 0);
        // A hidden line does not shift the others: without a cycle left, parameter 1 is skipped
        // and the shots still come from parameter 2.
        if (cycleLeft)
            labelLine(p, ACI_TEXT_LOAD, f, 1);
        labelLine(p, ACI_TEXT_SHOTS, f, 2);
        labelLine(p, ACI_TEXT_BURST, f, 3);
    } else if (slotType == 3) {
        // Without a cycle left, slot type 3 gets no parameter line at all.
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
    // Clearing comes before the null check, so a call with no item empties the panel.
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
    // Label and number are joined without a space, unlike in labelLine, so any gap must come from
    // the label text.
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

namespace {

// A format text with exactly one integer conversion (flags, width and precision allowed) and no other one.
bool oneIntegerFormat(const std::string& f) {
    int conversions = 0;
    for (size_t i = 0; i < f.size(); i++) {
        if (f[i] != '%')
            continue;
        if (i + 1 < f.size() && f[i + 1] == '%') {
            i++;
            continue;
        }
        size_t j = i + 1;
        // In "%3d" j passes the 3 and stops at the d, which counts as one conversion. "%ld" and
        // "%*d" are refused, since neither l nor * is in either set.
        while (j < f.size() && std::strchr("-+ #0123456789.", f[j]))
            j++;
        if (j >= f.size() || !std::strchr("di", f[j]))
            return false;
        conversions++;
        i = j;
    }
    // A text without any conversion fails too, so aciItemFormatText returns nothing for it.
    return conversions == 1;
}

// The id of the location that holds the task, or -1 when no town or location has it.
int taskLocation(int task) {
    int first = 0;
    const char* town = ektFindTaskTown(task, first);
    if (!town || !aciCurrentDispatcher)
        return -1;
    for (aciElement* e = aciCurrentDispatcher->locations.head; e; e = e->next)
        if (static_cast<aciLocationInfo*>(e)->name == town)
            return static_cast<aciLocationInfo*>(e)->id;
    // The caller does not filter this value, so the item's text then shows -1.
    return -1;
}

}  // namespace

std::string aciItemFormatText(const invItem& item, int kind) {
    if (!item.hasParamTemplate || !oneIntegerFormat(item.paramTemplate))
        return {};
    int value = 0;
    if (kind == 0) {
        const auto* object = static_cast<const StuffObject*>(item.gameItem);
        if (!object)
            return {};
        value = object->charges;
    } else {
        const auto* record = static_cast<const ektActInt*>(item.universeItem);
        if (!record)
            return {};
        value = record->param2;
    }
    // The charges or the second parameter now serve as a task number: with value 7 and task 7 held
    // by the location with id 3, the text shows 3.
    if (item.flags & INV_ITEM_SHOW_ESCAVE)
        value = taskLocation(value);
    char text[256];
    std::snprintf(text, sizeof text, item.paramTemplate.c_str(), value);
    return text;
}

int aciItemText(const invItem* item, char* out, int size) {
    if (!item || !out || size <= 0)
        return 0;
    const int kind = aciCurrentDispatcher && (aciCurrentDispatcher->flags & ACI_TOWN) ? 1 : 0;
    const std::string text = aciItemFormatText(*item, kind);
    // A text longer than the buffer is cut to size - 1 characters and still returns 1; without a
    // text, out becomes an empty string.
    std::snprintf(out, static_cast<size_t>(size), "%s", text.c_str());
    return text.empty() ? 0 : 1;
}

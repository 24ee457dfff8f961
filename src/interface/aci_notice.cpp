// Notices of the player's deals in the main info panel.
#include "interface/aci_notice.h"

#include <cstdlib>

#include "core/language_flags.h"
#include "world/ai_message.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_scheme.h"
#include "interface/aci_trade.h"
#include "interface/info_panel.h"
#include "interface/inv_matrix.h"

int32_t aciNoticePasses = 0;
std::string aciNoticeName, aciNoticeLine;

namespace {

// The panel the notice was last written into.
InfoPanel* noticePanel = nullptr;

bool russian() { return russianTexts != 0; }

// The panel of the notices: the current main info panel; in a town without one, the shop's panel (town info panel
// 3, where the chosen goods show their name and cost).
InfoPanel* target(actIntDispatcher& d) {
    if (d.mainInfo)
        return d.mainInfo;
    return (d.flags & ACI_TOWN) ? d.get_info_panel(3, 1) : nullptr;
}

void write(InfoPanel* p) {
    p->clear();
    if (!aciNoticeName.empty())
        p->add_line(aciNoticeName.c_str(), -1, aciSchemeByte(2));
    if (!aciNoticeLine.empty())
        p->add_line(aciNoticeLine.c_str());
    p->mark_redraw();
    noticePanel = p;
}

// The passes count: in a town while the trade screen shows the panel, on the road always.
bool counting(const actIntDispatcher& d) { return !(d.flags & ACI_TOWN) || (d.flags & ACI_TRADE); }

}  // namespace

void aciShowNotice(const char* name, const char* line) {
    aciNoticeName = name ? name : "";
    aciNoticeLine = line ? line : "";
    aciNoticePasses = ACI_NOTICE_PASSES;
    noticePanel = nullptr;
    if (actIntDispatcher* d = aciCurrentDispatcher)
        if (InfoPanel* p = target(*d))
            write(p);
}

void aciNoticeQuant() {
    actIntDispatcher* d = aciCurrentDispatcher;
    if (aciNoticePasses <= 0 || !d)
        return;
    // A town's notice ends with the town (the panels change places at the entry and the exit).
    if (!noticePanel || noticePanel != target(*d)) {
        aciNoticePasses = 0;
        return;
    }
    // The shop's panel is the shop's too: what the shop wrote over the notice (the goods chosen as the trade
    // screen opens) gives way to it, and comes back when the notice ends.
    const bool shopPanel = noticePanel != d->mainInfo;
    if (shopPanel) {
        const auto* first = noticePanel->lines.tail ? static_cast<const InfoPanelLine*>(noticePanel->lines.tail) : nullptr;
        const std::string& expected = aciNoticeName.empty() ? aciNoticeLine : aciNoticeName;
        if (!first || first->text != expected)
            write(noticePanel);
    }
    if (counting(*d) && --aciNoticePasses == 0 && shopPanel && (d->flags & ACI_TRADE))
        aciShopRefresh();
}

bool aciNoticeHolds() { return aciNoticePasses > 0; }

void aciNoticeEnd() { aciNoticePasses = 0; }

std::string aciBoughtLine(int price) {
    return (russian() ? "\x8A\xE3\xAF\xAB\xA5\xAD\xAE \xA7\xA0 " : "Bought for ") + std::to_string(price) + " $";
}

std::string aciSoldLine(int price) {
    return (russian() ? "\x8F\xE0\xAE\xA4\xA0\xAD\xAE \xA7\xA0 " : "Sold for ") + std::to_string(price) + " $";
}

std::string aciCashLine(int change) {
    std::string line = russian() ? "\x8D\xA0\xAB\xA8\xE7\xAD\xEB\xA5" : "Cash";
    line += change > 0 ? " +" : " -";
    line += std::to_string(std::llabs(static_cast<long long>(change)));
    return line;
}

std::string aciPickedUpLine(const char* name) {
    return std::string(russian() ? "\x8F\xAE\xA4\xAE\xA1\xE0\xA0\xAD\xAE: " : "Picked up: ") + (name ? name : "");
}

void aciReportCash(int change) {
    if (!change)
        return;
    const std::string line = aciCashLine(change);
    const actIntDispatcher* d = aciCurrentDispatcher;
    if (d && (d->flags & ACI_TOWN))
        aciShowNotice(nullptr, line.c_str());
    else
        show_road_notice(line.c_str());
}

void aciNoticeReset() {
    aciNoticePasses = 0;
    aciNoticeName.clear();
    aciNoticeLine.clear();
    noticePanel = nullptr;
}

void aciReportPickup(int itemCode) {
    const actIntDispatcher* d = aciCurrentDispatcher;
    const invItem* t = d ? d->get_item(itemCode) : nullptr;
    if (!t || t->name.empty())
        return;
    show_road_notice(aciPickedUpLine(t->name.c_str()).c_str());
}

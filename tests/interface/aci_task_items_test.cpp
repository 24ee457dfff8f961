// Tests of the task letters and passengers announced after a town visit.
#include <gtest/gtest.h>

#include <vector>

#include "interface/aci_task_items.h"
#include "interface/inv_matrix.h"

namespace {

// Fills a hold with items, collects those taken in this visit and asks for them one by one until
// none is left. aciCollectTaskItems picks items by code and by the 0x100 flag, which it then
// clears; aciNextTaskItemIn hands out one a call, the last collected first, with code 61 ahead of
// the passengers. Both share aciTaskItemCount, which must be back at 0 at the end.
struct Taken {
    int code;
    int flags;
    int eventCode;
};

struct TaskCase {
    const char* what;
    std::vector<Taken> items;            // linked in this order
    std::vector<int> announced;          // event codes posted, one a quant, until nothing comes
};

// Six letters with events 70 to 75 give 75 down to 71: at most five are announced, and 70 is
// dropped although its flag is cleared too.
TEST(AciTaskItems, CollectedAndAnnouncedOneAQuant) {
    const TaskCase cases[] = {
        {"six task letters announce five", {{61, 0x100, 70}, {61, 0x100, 71}, {61, 0x100, 72}, {61, 0x100, 73},
                                            {61, 0x100, 74}, {61, 0x100, 75}},
         {75, 74, 73, 72, 71}},
        {"letters before passengers", {{62, 0x100, 80}, {61, 0x100, 70}, {64, 0x100, 81}}, {70, 81, 80}},
        {"only items taken in this visit", {{61, 0, 70}, {63, 0x100, 82}, {45, 0x100, 90}}, {82}},
        {"an item without an event code is taken silently", {{61, 0x100, 0}, {61, 0x100, 71}}, {71, 0}},
        {"nothing taken", {}, {}},
    };
    for (const TaskCase& c : cases) {
        invMatrix hold;
        std::vector<invItem*> items;
        for (const Taken& t : c.items) {
            auto* it = new invItem;
            it->id = t.code;
            // The extra 0x20 shows that collecting clears 0x100 and leaves other flags alone.
            it->flags = t.flags | 0x20;
            it->eventCode = t.eventCode;
            it->gameItem = it;  // stands for its game object
            hold.items.link(it);
            items.push_back(it);
        }
        aciCollectTaskItems(&hold);
        for (invItem* it : items)
            EXPECT_EQ(it->flags, 0x20) << c.what;
        std::vector<int> got;
        for (size_t quant = 0; quant < c.announced.size(); quant++) {
            int code = -1;
            StuffObject* object = aciNextTaskItemIn(&hold, &code);
            got.push_back(code);
            // An item with event code 0 uses up its call and returns null, the same answer as an
            // empty list.
            EXPECT_EQ(object != nullptr, code != 0) << c.what;
        }
        int after = -1;
        EXPECT_EQ(aciNextTaskItemIn(&hold, &after), nullptr) << c.what;
        EXPECT_EQ(after, 0) << c.what;
        EXPECT_EQ(got, c.announced) << c.what;
        EXPECT_EQ(aciTaskItemCount, 0) << c.what;
    }
}

TEST(AciTaskItems, AnItemThatLeftTheHoldIsNotAnnounced) {
    invMatrix hold;
    auto* a = new invItem;
    a->id = 61;
    a->flags = 0x100;
    a->eventCode = 70;
    hold.items.link(a);
    aciCollectTaskItems(&hold);
    // Unlinked after collecting, so the entry is still counted but no longer found in the hold; it
    // must be discarded, not returned. The test then deletes the item itself.
    hold.items.unlink(a);
    int code = -1;
    EXPECT_EQ(aciNextTaskItemIn(&hold, &code), nullptr);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(aciTaskItemCount, 0);
    delete a;
}

}  // namespace

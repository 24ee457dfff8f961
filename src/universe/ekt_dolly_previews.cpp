// What the Gamer's larva and cirt items would bring at the main town of its world, for the dialogue's values.
#include <cstdint>

#include "universe/ekt_dolly.h"
#include "universe/ekt_travel_util.h"
#include "universe/ekt_values.h"
#include "universe/universe_state.h"

namespace {

// Reads the Gamer's cargo and writes forecasts into GamerResult for the main bunch of its world.
// The larva preview looks for the cycle whose dolly matches the larva's recorded id. The cirt
// preview unpacks the closeness codes that ektDollyCloseness packs, and sums them apart for the
// bunch's own dollies and for foreign ones. Both change nothing but GamerResult.
constexpr int LARVA_ITEM_TYPE = 23;

ektBunch* gamerBunch() { return Gamer && Gamer->world ? ektMainBunch(Gamer->world) : nullptr; }

// The closeness code of dolly id recorded in a cirt item's parameter 1; 0 for ids past the radar's width.
int recordedCode(int param1, int id) {
    if (id < 0 || id >= ektDollyRadarWidth)
        return 0;
    // Undoes the packing: param1 = 320 with id 2 gives 320 >> 6 = 5.
    return static_cast<int>((static_cast<uint32_t>(param1) >> (3 * id)) & 7u);
}

uint32_t idBit(int id) { return id >= 0 && id < 32 ? 1u << id : 0u; }

}  // namespace

void ektLarvaPreview() {
    GamerResult.words[35] = 0;
    GamerResult.words[59] = -1;
    if (!Gamer)
        return;
    const ektItem* larva = nullptr;
    for (const ektItem* i = Gamer->cargo; i && !larva; i = ektNext(i))
        if (i->type == LARVA_ITEM_TYPE && i->param1 != 0)
            larva = i;
    if (!larva)
        return;
    // Word 35 stays 2 when no cycle has this larva's dolly; a match makes it 1 and puts the
    // cycle's index in word 59.
    GamerResult.words[35] = 2;
    const ektBunch* b = gamerBunch();
    for (int c = 0; b && c < b->cycleCount; ++c) {
        const ektDolly* d = b->cycles[c].dolly;
        if (d && d->id == larva->param1) {
            GamerResult.words[35] = 1;
            GamerResult.words[59] = c;
            return;
        }
    }
}

void ektCirtPreview() {
    if (!Gamer || !Gamer->world || Gamer->world->escaveCount <= 0)
        return;
    GamerResult.words[33] = GamerResult.words[34] = -1;
    const ektBunch* b = gamerBunch();
    int ownSum = 0, foreignSum = 0;
    bool any = false;
    for (const ektItem* i = Gamer->cargo; i; i = ektNext(i)) {
        if (i->type != ektCirtItemType || i->param2 == 0)
            continue;
        any = true;
        uint32_t mask = static_cast<uint32_t>(i->param2);
        int own = 0;
        bool ownCurrent = false;
        for (int c = 0; b && c < b->cycleCount; ++c) {
            const ektDolly* d = b->cycles[c].dolly;
            if (!d || !(mask & idBit(d->id)))
                continue;
            const int code = recordedCode(i->param1, d->id);
            // On equal codes the earlier cycle stays, which matters because the current cycle's
            // code counts double below.
            if (code > own) {
                own = code;
                ownCurrent = c == b->currentCycle;
            }
        }
        // Clearing the bits of all the bunch's dollies, whatever their codes, leaves just foreign
        // ones in the mask.
        for (int c = 0; b && c < b->cycleCount; ++c)
            if (const ektDolly* d = b->cycles[c].dolly)
                mask &= ~idBit(d->id);
        int foreign = 0;
        for (int id = 1; mask && id < DollyIdCounter && id < 32; ++id)
            if ((mask & idBit(id)) && recordedCode(i->param1, id) > foreign)
                foreign = recordedCode(i->param1, id);
        // An item counts for one side only, and a tie goes to the own side: own 3 against foreign
        // 3 adds 3, or 6 for the current cycle.
        if (foreign > own)
            foreignSum += foreign;
        else if (own > 0)
            ownSum += ownCurrent ? 2 * own : own;
    }
    if (any) {
        GamerResult.words[34] = ownSum;
        GamerResult.words[33] = foreignSum;
    }
}

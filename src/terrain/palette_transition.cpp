// Palette transitions the game asks for during play.
#include "terrain/palette_transition.h"

#include <algorithm>
#include <cstring>

#include "core/current_world.h"
#include "core/world_open.h"
#include "lib/dozuve/xgraph.h"
#include "terrain/palette_animation.h"
#include "terrain/vmap.h"
#include "terrain/world_palette.h"

// Keeps a linked list of palette transitions and advances one of them per frame. post() computes
// the per-component steps and links the transition in; quant() picks the highest kind, runs one
// step and deletes it when its steps are used up, while the others wait with their remaining count
// unchanged. With the list empty, quant() falls back to the palette-fade object or the terrain
// animation. Colours are held as 16.16 fixed point, and the queue owns its nodes.
PaletteTransitionQueue paletteTransitionQueue;

namespace {

int component(const uint8_t* palette, int i) { return palette ? palette[i] : 0; }

// Entry e lies in the colour range of terrain type t.
bool inTerrainRange(int e, int t) { return e >= BeginColors[t] && e <= EndColors[t]; }

// Kind 7's ramp from 0 to 5 over the components of terrain type 2's entries (a one-entry range is left alone).
void rampTerrain2() {
    int begin = BeginColors[2], end = EndColors[2];
    if (end <= begin)
        return;
    for (int i = 3 * begin; i < 3 * end + 3; ++i) {
        // Counts components, not entries, so red, green and blue of one entry can differ. For
        // entries 10 to 20 the divisor is 30, and entry 20 gets 5.
        uint8_t v = static_cast<uint8_t>(5 * (i - 3 * begin) / (3 * (end - begin)));
        if (WorldPalette)
            WorldPalette[i] = v;
        if (FadePalette)
            FadePalette[i] = v;
    }
}

// Kind 8's grey ramps over terrain types 0, 1, 2 and 7 (a one-entry range is left alone).
void greyTerrains() {
    for (int t : {0, 1, 2, 7}) {
        int begin = BeginColors[t], end = EndColors[t];
        // Also keeps the division below from dividing by zero.
        if (end <= begin)
            continue;
        for (int e = begin; e <= end; ++e) {
            uint8_t v = static_cast<uint8_t>((e - begin) * 63 / (end - begin));
            for (int c = 0; c < 3; ++c) {
                if (WorldPalette)
                    WorldPalette[3 * e + c] = v;
                if (FadePalette)
                    FadePalette[3 * e + c] = v;
            }
        }
    }
}

void setupFactor(PaletteTransition* t, int n) {
    // The factor carries 8 fraction bits: 0 to 10 in 4 steps adds 640 each time. With a world or
    // cycle index outside the table the step stays 0 and the factor holds.
    t->factorValue = WorldCycleFactor * 256;
    t->factorStep = 0;
    if (CurrentWorld >= 0 && CurrentWorld < WORLD_COUNT && WorldCycleIndex >= 0 && WorldCycleIndex < 3)
        t->factorStep = (WorldCycleFactorTable[CurrentWorld][WorldCycleIndex] * 256 - t->factorValue) / n;
}

}  // namespace

PaletteTransitionQueue::~PaletteTransitionQueue() { clear(); }

void PaletteTransitionQueue::setup(PaletteTransition* t, int kind, int n, const uint8_t* target) {
    // At least one step, as n is a divisor below.
    n = std::max(n, 1);
    t->kind = kind;
    t->remaining = n;
    // Must precede the loop, which takes WorldPalette as the target of these kinds. For kind 8 the
    // ramp comes after the greys, so terrain type 2 ends with the ramp.
    if (kind == 7 || kind == 8) {
        if (kind == 8)
            greyTerrains();
        rampTerrain2();
    }
    for (int i = 0; i < PALETTE_SIZE; ++i) {
        int cur = CurrentPalette[i] << 16;
        int e = i / 3;
        switch (kind) {
            case 1:
                t->values[i] = cur;
                // From 10 to 40 in 60 steps adds 32768, half a unit per step. A null target fades
                // to black.
                t->steps[i] = ((component(target, i) << 16) - cur) / n;
                break;
            case 2:
                // Terrain type 5 shows its FadePalette colours from the first step while the other
                // entries rise from black.
                if (inTerrainRange(e, 5)) {
                    t->values[i] = component(FadePalette, i) << 16;
                    t->steps[i] = 0;
                } else {
                    t->values[i] = 0;
                    t->steps[i] = (component(FadePalette, i) << 16) / n;
                }
                break;
            case 3:
                t->values[i] = cur;
                t->steps[i] = inTerrainRange(e, 5) ? 0 : -cur / n;
                break;
            case 4: {
                // Keeps the end point the entry was heading for.
                long long end = static_cast<long long>(n) * t->steps[i] + t->values[i];
                t->values[i] = cur;
                t->steps[i] = static_cast<int>((end - cur) / n);
                break;
            }
            case 5:
                t->values[i] = cur;
                t->steps[i] = ((PALETTE_MAX_COMPONENT << 16) - cur) / n;
                break;
            case 6:
                t->values[i] = cur;
                t->steps[i] = ((component(FadePalette, i) << 16) - cur) / n;
                break;
            default:  // 7, 8
                t->values[i] = cur;
                t->steps[i] = ((component(WorldPalette, i) << 16) - cur) / n;
                break;
        }
    }
    if (kind == 1 || kind == 4)
        setupFactor(t, n);
    // These kinds keep their final colours on screen: the fallback animation stays off until
    // reset() turns it on.
    if (kind == 3 || kind == 5 || kind == 6)
        fallbackEnabled = 0;
}

void PaletteTransitionQueue::post(int kind, int steps, const uint8_t* target) {
    if (kind < 1 || kind > 8)
        return;
    auto* t = new PaletteTransition;
    setup(t, kind, steps, target);
    t->next = head;
    if (head)
        head->prev = t;
    head = t;
}

void PaletteTransitionQueue::run(PaletteTransition* t) {
    // The step into a local row first (no byte store can then touch the values), then the row into both palettes.
    uint8_t row[PALETTE_SIZE];
    int* const values = t->values;
    const int* const steps = t->steps;
    for (int i = 0; i < PALETTE_SIZE; ++i) {
        const int v = values[i] + steps[i];
        values[i] = v;
        row[i] = static_cast<uint8_t>(std::clamp(v >> 16, 0, PALETTE_MAX_COMPONENT));
    }
    std::memcpy(CurrentPalette, row, PALETTE_SIZE);
    // The terrain animation rebuilds from WorldPalette, so it carries on from the colours reached
    // here.
    if (WorldPalette && WorldPalette != CurrentPalette)
        std::memcpy(WorldPalette, row, PALETTE_SIZE);
    if (t->kind == 1 || t->kind == 4) {
        t->factorValue += t->factorStep;
        WorldCycleFactor = t->factorValue >> 8;
    }
    xgrScreen.setpal(CurrentPalette, 0, 255);
    --t->remaining;
}

void PaletteTransitionQueue::quant(bool playerPresent) {
    if (!world_is_open || !playerPresent)
        return;
    PaletteTransition* chosen = nullptr;
    // On equal kinds the one nearest the head wins, which is the latest posted.
    for (PaletteTransition* t = head; t; t = t->next)
        if (!chosen || t->kind > chosen->kind)
            chosen = t;
    if (chosen) {
        // Another transition has changed CurrentPalette since this one's steps were computed, so
        // they are computed again from the present colours over the steps left. Kind 1 becomes 4
        // because its target pointer is not stored; it stays 4 and from then on outranks kinds 2
        // and 3.
        bool otherRunLast = lastRunEnded || (lastRun && lastRun != chosen);
        if (otherRunLast)
            setup(chosen, chosen->kind == 1 ? 4 : chosen->kind, chosen->remaining, nullptr);
        lastRun = chosen;
        lastRunEnded = 0;
        run(chosen);
        if (chosen->remaining <= 0) {
            if (chosen->prev)
                chosen->prev->next = chosen->next;
            else
                head = chosen->next;
            if (chosen->next)
                chosen->next->prev = chosen->prev;
            delete chosen;
            // The node is gone, so lastRunEnded alone tells the next call that a different
            // transition ran last.
            lastRun = nullptr;
            lastRunEnded = 1;
        }
        return;
    }
    lastRun = nullptr;
    lastRunEnded = 0;
    // While the fade object is active its step() returns 1, which holds the terrain animation back
    // for that frame.
    if (fallbackEnabled && !(paletteTransform && paletteTransform->step()))
        paletteQuant();
}

// Leaves fallbackEnabled as it is; reset() also restores that.
void PaletteTransitionQueue::clear() {
    while (head) {
        PaletteTransition* next = head->next;
        delete head;
        head = next;
    }
    lastRun = nullptr;
    lastRunEnded = 0;
}

void PaletteTransitionQueue::reset() {
    clear();
    fallbackEnabled = 1;
}

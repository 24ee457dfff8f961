// The per-frame terrain palette animation.
#include "terrain/palette_animation.h"

#include <algorithm>

#include "core/sin_tables.h"
#include "lib/dozuve/xgraph.h"
#include "terrain/palette.h"
#include "terrain/require_initialised.h"
#include "terrain/vmap.h"

// Animates the terrain colours once per frame. paletteQuant() runs the ambient sounds and the wave
// highlight when a wave terrain is set, then the oscillating ranges, and uploads the result. Both
// colour effects rebuild CurrentPalette entries from WorldPalette, so offsets do not add up from
// frame to frame; where ranges overlap, the oscillation runs later and replaces the wave.
PaletteWaveState paletteWave;
PaletteSoundLink paletteSoundLink;
const int PaletteWavePattern[10] = {1, 3, 5, 7, 10, 8, 6, 4, 2, 1};
uint32_t paletteRandomState = 1;

namespace {

constexpr int SOUND_EVENT0 = 21;  // "event0" .. "event5" are the sounds 21..26
constexpr int SOUND_GLOBAL = 32;  // "global", the looping ambient sound

void ambientSounds() {
    const PaletteSoundLink& s = paletteSoundLink;
    if (!s.play || !s.soundOn || !s.soundOn())
        return;
    PaletteWaveState& w = paletteWave;
    // The first delay is drawn on first use, 10 to 109 calls; later ones are 20 to 119.
    if (w.soundCountdown < 0)
        w.soundCountdown = 10 + paletteRandom() % 100;
    if (--w.soundCountdown <= 0) {
        int k = s.eventVariants ? s.eventVariants() : 0;
        // With 3 variants this picks 21 to 23; the test on k also avoids a modulo by zero.
        s.play(k > 0 ? SOUND_EVENT0 + paletteRandom() % k : SOUND_EVENT0, 0, 0);
        w.soundCountdown = 20 + paletteRandom() % 100;
    }
    if (s.ambientLoopAllowed && s.ambientLoopAllowed())
        s.play(SOUND_GLOBAL, 1, 0);
}

void waveHighlight(int wave) {
    requireInitialised(WorldPalette != nullptr, "Palette buffers", "paletteQuant");
    PaletteWaveState& w = paletteWave;
    // The range's first entry is left out: the wave covers the n entries from b + 1 to the end.
    int b = BeginColors[wave];
    int n = EndColors[wave] - b;
    for (int e = b + 1; e <= b + n; ++e)
        for (int c = 0; c < 3; ++c)
            CurrentPalette[3 * e + c] = WorldPalette[3 * e + c];
    for (int i = 0; i < 10; ++i) {
        // Pattern positions outside the range are skipped, so the highlight slides in and out at
        // the edges. At offset -10 none of it shows; at n - 1 only its first value does.
        int k = w.offset + i;
        if (k < 0 || k >= n)
            continue;
        int e = b + 1 + k;
        for (int c = 0; c < 3; ++c)
            CurrentPalette[3 * e + c] =
                static_cast<uint8_t>(std::min(CurrentPalette[3 * e + c] + PaletteWavePattern[i], PALETTE_MAX_COMPONENT));
    }
    // Every 150th call restarts the sweep from a random side, whether or not the highlight has
    // left the range.
    if (--w.frameCounter <= 0) {
        w.frameCounter = 150;
        if (paletteRandom() & 1) {
            w.direction = 1;
            w.offset = -10;
        } else {
            w.direction = -1;
            w.offset = n - 1;
        }
    } else {
        w.offset += w.direction;
    }
}

void dynamicTerrains() {
    DynamicPalette& d = dynamicPalette;
    int n = std::clamp(d.terrainCount, 0, 8);
    for (int i = 0; i < n; ++i) {
        // Phases and amplitudes come from the world ini: work modulo 4096 and in 64 bits so that no value of
        // theirs overflows; an offset beyond ±63 already takes every component to 0 or 63.
        d.phases[i] = static_cast<int>((static_cast<unsigned>(d.phases[i]) + static_cast<unsigned>(d.speeds[i])) & 4095u);
        // The phase above advances even when the range is skipped here.
        int t = d.terrains[i];
        if (t < 0 || t > 7 || !WorldPalette)
            continue;
        // A table value of 32768 with amplitude 20 gives an offset of 10.
        long long wide = static_cast<long long>(d.amplitudes[i]) * sinTable16[d.phases[i]] / 65536;
        int a = static_cast<int>(std::clamp<long long>(wide, -PALETTE_MAX_COMPONENT, PALETTE_MAX_COMPONENT));
        const int flags[3] = {d.red[i], d.green[i], d.blue[i]};
        for (int e = BeginColors[t]; e <= EndColors[t]; ++e)
            for (int c = 0; c < 3; ++c) {
                int base = WorldPalette[3 * e + c];
                CurrentPalette[3 * e + c] =
                    static_cast<uint8_t>(flags[c] ? std::clamp(base + a, 0, PALETTE_MAX_COMPONENT) : base);
            }
    }
}

}  // namespace

int paletteRandom() {
    // Unsigned arithmetic wraps by definition. From state 1 the first result is 16838.
    paletteRandomState = paletteRandomState * 1103515245u + 12345u;
    return static_cast<int>((paletteRandomState >> 16) & 0x7fff);
}

void paletteQuant() {
    int wave = dynamicPalette.waveTerrain;
    if (wave >= 0 && wave <= 7) {
        ambientSounds();
        waveHighlight(wave);
    }
    dynamicTerrains();
    xgrScreen.setpal(CurrentPalette, 0, 128);
}

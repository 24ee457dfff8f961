// The pieces both object shadows are built on: the march of a silhouette's ray over a map row, and the scan of a
// line of the object buffer for its silhouettes.
#pragma once

#include <algorithm>
#include <cstdint>

#include "dynamics/common_params.h"
#include "terrain/view_mapping.h"
#include "terrain/vmap.h"

namespace object_draw {

inline const uint8_t* mapRow(int64_t Y) { return view_mapping::row(Y); }

// The steps of a march from map column `column` of `row` leftwards (at most `limit`) that pass above the terrain:
// the steps k = 1, 2, ... while the terrain under column - k lies at or below the ray's bottom sunk by k * sink.
// They darken nothing and end nothing.
inline int stepsAbove(const uint8_t* row, int column, int64_t bottom, int64_t sink, int limit) {
    int k = 0;
    for (int64_t b = bottom - sink; k < limit; ++k, b -= sink) {
        const size_t even = static_cast<unsigned>(column - k - 1) & 0x7fe;
        if (static_cast<int64_t>(row[even + 1]) * 256 > b)
            break;
    }
    return k;
}

// The shadow march of one silhouette end: from map column `column` of `row` leftwards, the ray's top and bottom
// (1/256 height units) sinking by "SHADOWDEEP_3D" per column. `advance(darken)` moves the screen position by one
// column, darkening the pixels passed when asked, and answers false once the window's edge is reached.
// `skip(n)` does what n calls of advance(false) would do, and answers false when one of them would: the runs of
// steps above the terrain go through it at once.
template <typename Advance, typename Skip>
void marchShadow(const uint8_t* row, int column, int64_t top, int64_t bottom, Advance advance, Skip skip) {
    const int64_t sink = commonParameters.SHADOWDEEP_3D;
    // The map is 1024 cells wide: a screen position that does not move still ends.
    bool darkened = false;
    for (int n = 0; n < 1024; ++n) {
        // The ray's top stays above its bottom while the march goes on: a step above the bottom is above the top.
        // (Looked for after a step that darkened nothing: a darkened stretch seldom ends in one.)
        if (const int above = darkened ? 0 : stepsAbove(row, column, bottom, sink, 1024 - n)) {
            column -= above;
            top -= sink * above;
            bottom -= sink * above;
            n += above;
            if (!skip(above) || n >= 1024)
                return;
        }
        --column;
        top -= sink;
        bottom -= sink;
        const size_t even = static_cast<unsigned>(column) & 0x7fe;
        const int64_t T = static_cast<int64_t>(row[even + 1]) * 256;
        bool darken = false;
        if (T > top) {
            // Under an upper level the ray goes on below it while the lower ground stays under the ray.
            if (!((row[MAP_WIDTH + even + 1] | row[MAP_WIDTH + even]) & ATTR_DOUBLE_LEVEL))
                return;
            top = std::min(top, T - 16 * 256);
            if (static_cast<int64_t>(row[even]) * 256 > top || top <= bottom)
                return;
        } else {
            darken = T > bottom;
        }
        darkened = darken;
        if (!advance(darken))
            return;
    }
}

// The same, the runs above the terrain taken one step at a time.
template <typename Advance>
void marchShadow(const uint8_t* row, int column, int64_t top, int64_t bottom, Advance advance) {
    marchShadow(row, column, top, bottom, advance, [&advance](int n) {
        for (int i = 0; i < n; ++i)
            if (!advance(false))
                return false;
        return true;
    });
}

// The silhouettes of one sample line of the buffer, scanned from its upwind end (samples `first` to `count`,
// those before `first` empty; the cell of sample j from `cell(j)`, 0 when empty): each silhouette's last cell
// and the ray's top and bottom there (1/256 height units, sinking by `sampleSink` per sample). A gap of one or
// two empty samples is bridged; a longer one ends the silhouette. `found(end, top, bottom)` is called once per
// silhouette, upwind first.
template <typename Cell, typename Found>
void scanSilhouettes(int first, int count, int64_t sampleSink, Cell cell, Found found) {
    int i = first;
    while (i < count) {
        while (i < count && !cell(i))
            ++i;
        if (i >= count)
            break;
        // The ray's top at sample k is the highest of h * 256 - sampleSink * (k - i) over the cells i passed, so
        // the highest h * 256 + sampleSink * i is kept and the sinking applied once at the end.
        const int start = i;
        int64_t raised = static_cast<int64_t>(cell(i)) * 256 + sampleSink * i;
        int end;
        ++i;
        for (;;) {
            // A run of cells with a height, then over a gap of one or two empty samples to the next run.
            int64_t at = sampleSink * i;
            for (int h; i < count && (h = cell(i)) != 0; ++i, at += sampleSink)
                raised = std::max(raised, static_cast<int64_t>(h) * 256 + at);
            end = i - 1;
            if (i + 1 < count && cell(i + 1))
                i += 1;
            else if (i + 2 < count && cell(i + 2))
                i += 2;
            else
                break;
        }
        // The ray at the silhouette's last cell: sinking over a gap that ends the silhouette does not count.
        const int64_t endTop = raised - sampleSink * end;
        const int64_t endBottom = static_cast<int64_t>(cell(start)) * 128 - sampleSink * (end - start);
        found(end, endTop, endBottom);
        i = end + 1;
    }
}

}  // namespace object_draw

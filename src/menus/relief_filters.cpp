// Image filters of the menu elements: box blur of relief pictures and the rings of border shapes.
#include "menus/relief_filters.h"

#include <algorithm>
#include <cstring>

#include "menus/iscreen_bump.h"

namespace {

// One line of n samples `step` apart from `in` into `out`: 128 + (window sum of (v - 128) >> shift), the window
// r - 1 samples before the centre and r after it, samples outside counting as 128.
void blurLine(const uint8_t* in, uint8_t* out, int n, int step, int shift) {
    const int r = (1 << shift) / 2;
    if (r == 0) {
        for (int i = 0; i < n; ++i)
            out[i * step] = in[i * step];
        return;
    }
    auto at = [&](int i) { return i < 0 || i >= n ? 0 : in[i * step] - 128; };
    int sum = 0;
    for (int i = -r + 1; i <= r; ++i)
        sum += at(i);
    for (int x = 0; x < n; ++x) {
        out[x * step] = static_cast<uint8_t>(128 + (sum >> shift));
        sum += at(x + r + 1) - at(x - r + 1);
    }
}

// The same window over the values above `base`; results equal to base are written as 0.
void blurAboveLine(const uint8_t* in, uint8_t* out, int n, int step, int shift, int base) {
    const int r = (1 << shift) / 2;
    auto at = [&](int i) { return i < 0 || i >= n ? 0 : std::max(in[i * step] - base, 0); };
    auto put = [&](int x, int sum) {
        const int v = std::min(base + (sum >> shift), 255);
        out[x * step] = static_cast<uint8_t>(v == base ? 0 : v);
    };
    if (r == 0) {
        for (int x = 0; x < n; ++x)
            put(x, at(x));
        return;
    }
    int sum = 0;
    for (int i = -r + 1; i <= r; ++i)
        sum += at(i);
    for (int x = 0; x < n; ++x) {
        put(x, sum);
        sum += at(x + r + 1) - at(x - r + 1);
    }
}

}  // namespace

void relief_blur_above(int w, int h, uint8_t* data, uint8_t* out, int shift, int base) {
    if (w <= 0 || h <= 0)
        return;
    shift = std::clamp(shift, 0, 16);
    base = std::clamp(base, 0, 255);
    for (int y = 0; y < h; ++y)
        blurAboveLine(data + static_cast<size_t>(y) * w, out + static_cast<size_t>(y) * w, w, 1, shift, base);
    std::memcpy(data, out, static_cast<size_t>(w) * h);
    for (int x = 0; x < w; ++x)
        blurAboveLine(data + x, out + x, h, w, shift, base);
}

void shape_halo(int w, int h, uint8_t* buf, int count, int min) {
    if (w <= 0 || h <= 0)
        return;
    shape_mark_ring(w, h, buf, 0, 145, 155);
    int v = 145;
    for (int i = 0; i < count; ++i) {
        const int to = v - 10 < min ? 0 : v - 10;
        if (to == 0)
            break;  // nothing changes any more
        shape_mark_ring(w, h, buf, 0, to, v);
        v = to;
    }
}

void relief_blur_pass(int w, int h, uint8_t* data, uint8_t* out, int shift) {
    if (w <= 0 || h <= 0)
        return;
    if (shift < 0)
        shift = 0;
    if (shift > 16)
        shift = 16;
    for (int y = 0; y < h; ++y)
        blurLine(data + static_cast<size_t>(y) * w, out + static_cast<size_t>(y) * w, w, 1, shift);
    std::memcpy(data, out, static_cast<size_t>(w) * h);
    for (int x = 0; x < w; ++x)
        blurLine(data + x, out + x, h, w, shift);
}

void relief_blur(int w, int h, uint8_t* data, int shift) {
    if (w <= 0 || h <= 0)
        return;
    const long long size = static_cast<long long>(w) * h;
    const int take = size > iscreenBumpSize ? iscreenBumpSize : static_cast<int>(size);
    uint8_t* scratch = iscreen_bump_take(take);
    relief_blur_pass(w, h, data, scratch, shift);
    std::memcpy(data, scratch, static_cast<size_t>(size));
    iscreen_bump_give(take);
}

void shape_mark_ring(int w, int h, uint8_t* buf, int from, int to, int next) {
    if (w < 1 || h < 1)
        return;
    auto px = [&](int x, int y) -> uint8_t& { return buf[static_cast<size_t>(y) * w + x]; };
    auto mark = [&](int x, int y, int nx, int ny) {
        if (px(x, y) == from && px(nx, ny) == next)
            px(x, y) = static_cast<uint8_t>(to);
    };
    // Top and bottom rows look inward.
    if (h >= 2)
        for (int x = 1; x <= w - 2; ++x) {
            mark(x, 0, x, 1);
            mark(x, h - 1, x, h - 2);
        }
    // Inner pixels, above and below.
    for (int y = 1; y <= h - 2; ++y)
        for (int x = 1; x <= w - 2; ++x) {
            mark(x, y, x, y - 1);
            mark(x, y, x, y + 1);
        }
    // First and last columns look inward.
    if (w >= 2)
        for (int y = 0; y <= h - 2; ++y) {
            mark(0, y, 1, y);
            mark(w - 1, y, w - 2, y);
        }
    // Inner pixels, left and right.
    for (int y = 1; y <= h - 2; ++y)
        for (int x = 1; x <= w - 2; ++x) {
            mark(x, y, x - 1, y);
            mark(x, y, x + 1, y);
        }
}

void shape_rings(int w, int h, uint8_t* buf) {
    if (w <= 0 || h <= 0)
        return;
    const size_t n = static_cast<size_t>(w) * h;
    for (size_t i = 0; i < n; ++i)
        buf[i] = buf[i] > 20 ? 1 : 0;
    shape_mark_ring(w, h, buf, 1, 3, 0);
    for (int k = 0; k < 5; ++k)
        shape_mark_ring(w, h, buf, 1, k + 4, k + 3);
}

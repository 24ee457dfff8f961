// Fixed-point tables, angle functions and the linear congruential generator.
#include "terrain/fixed_tables.h"

#include <cmath>
#include <cstring>

// Integer maths served from arrays: init_fixed_tables fills them, and the angle and root functions
// only index them, so it must run first. With 4096 units per turn, 1024 is a quarter turn and
// angles wrap with a mask of 4095. The random generator stands apart, using no table and keeping
// its whole state in randomValueState.
float CosTable[4096];
uint16_t AcosTable[4097];
uint16_t AtanTable[4097];
uint16_t SqrtTable[4096];
int8_t MulTable[65536];
int16_t DivTable[65536];
int8_t PowerTables[15 * 256];

uint32_t randomValueState = 1;

namespace {
bool tablesBuilt = false;

// a*b/128 rounded half away from zero.
int roundedProduct(int a, int b) {
    // Negative products are rounded as the mirror image of positive ones: p = 64 gives 128 >> 7 =
    // 1 and p = -64 gives -1.
    int p = a * b;
    return p >= 0 ? (p + 64) >> 7 : -((64 - p) >> 7);
}

uint32_t magnitude(int v) { return v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v); }
}  // namespace

void init_fixed_tables() {
    if (tablesBuilt)
        return;
    tablesBuilt = true;
    for (int i = 0; i < 4096; ++i)
        CosTable[i] = static_cast<float>(std::cos(i * 2.0 * M_PI / 4096.0));
    for (int j = 0; j <= 4096; ++j)
        AcosTable[j] = static_cast<uint16_t>(std::trunc(std::acos(j / 4096.0) * 2048.0 / M_PI));
    for (int j = 0; j <= 4096; ++j)
        AtanTable[j] = static_cast<uint16_t>(std::trunc(std::atan(j / 4096.0) * 2048.0 / M_PI));
    for (int k = 0; k < 4096; ++k)
        SqrtTable[k] = static_cast<uint16_t>(std::trunc(std::sqrt(static_cast<double>(k)) + 0.5));

    std::memset(MulTable, 0, sizeof MulTable);
    std::memset(DivTable, 0, sizeof DivTable);
    // The operand -128 is left out, so its entries keep the zeros from memset.
    for (int a = -127; a <= 127; ++a) {
        for (int b = -127; b <= 127; ++b)
            MulTable[((b & 255) << 8) | (a & 255)] = static_cast<int8_t>(roundedProduct(a, b));
        for (int k = 1; k < 256; ++k)
            DivTable[(k << 8) | (a & 255)] = static_cast<int16_t>(a * 256 / k);
    }

    std::memset(PowerTables, 0, sizeof PowerTables);
    for (int m = 2; m <= 16; ++m)
        for (int c = -127; c <= 127; ++c) {
            int d = c;
            // Rounding happens after each multiplication: c = 64, m = 3 runs 64, 32, 16.
            for (int i = 1; i < m; ++i)
                d = roundedProduct(d, c);
            PowerTables[(m - 2) * 256 + (c & 255)] = static_cast<int8_t>(d);
        }
}

int fixed_atan2(int y, int x) {
    if (x == 0) {
        if (y == 0)
            return 0;
        return y > 0 ? 1024 : 3072;
    }
    uint32_t ay = magnitude(y), ax = magnitude(x);
    // The numerator is formed in 32 bits; the quotient never exceeds 4096 even when it wraps.
    int f = ay <= ax ? AtanTable[(ay * 4096u) / ax] : 1024 - AtanTable[(ax * 4096u) / ay];
    // f lies in the first quadrant and the signs mirror it into place: y = 100, x = -100 has f =
    // 512 and returns 1536.
    if (y >= 0)
        return x > 0 ? f : 2048 - f;
    return x < 0 ? 2048 + f : 4096 - f;
}

int angle_delta(int a, int b) {
    int ma = a & 4095, mb = b & 4095;
    int d = ma - mb;
    int ad = d < 0 ? -d : d;
    // a = 10, b = 4090 gives d = -4080, which becomes 16. An exact half turn is -2048 when ma is
    // larger, else 2048.
    if (ad < 4096 - ad)
        return d;
    return ma > mb ? d - 4096 : d + 4096;
}

int fixed_acos(int a, int b) {
    if (b == 0)
        return 0;
    long long la = a, lb = b;
    if (la >= 0)
        return la < lb ? AcosTable[la * 4096 / lb] : 0;
    return -la < lb ? 2048 - AcosTable[-la * 4096 / lb] : 2048;
}

int fixed_sqrt(int v) {
    if (v <= 0)
        return 0;
    int h = 31 - __builtin_clz(static_cast<unsigned>(v));
    if (h <= 11)
        return SqrtTable[v];
    // s is even, so the root scales back by a whole shift: v = 10000 has h = 13 and s = 2, giving
    // SqrtTable[2500] << 1 = 100.
    int s = h - 10 - (h & 1);
    return SqrtTable[v >> s] << (s / 2);
}

int random_value() {
    randomValueState = randomValueState * 1103515245u + 12345u;
    return static_cast<int>((randomValueState >> 16) & 0x7fff);
}

// Fuzz target of the text data reader: the input is a packed body (int16 method, int32 size, data) wrapped
// in the scrambled form, and also a whole file image; the text is then walked with keys and tokens.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "terrain/parser.h"

namespace {
void walk(Parser& p) {
    static const char* keys[] = {"Num", "Name", "\"", "x"};
    for (const char* key : keys) {
        if (p.try_find_key(key)) {
            int v = 0;
            double d = 0;
            p >= v;
            p >= d;
        }
        p.next_token();
    }
    while (p.next_token()) {
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    // The input as the body of a scrambled file.
    std::vector<unsigned char> image(5 + size);
    image[0] = 0;
    image[1] = 0x2A;
    std::copy(data, data + size, image.begin() + 5);
    parserScramble(image.data() + 5, static_cast<int>(size), 0x2A);
    {
        Parser p(image.data(), static_cast<int>(image.size()), nullptr);
        walk(p);
    }
    // The input as a whole file image (plain when its first byte is not 0).
    std::vector<unsigned char> raw(data, data + size);
    Parser p(raw.data(), static_cast<int>(raw.size()), " ,");
    walk(p);
    return 0;
}

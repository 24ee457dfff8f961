// Fuzz target of the physics parameter readers: the input, as a text file image, is read as a model's own
// parameter file and as "common.prm".
#include <cstddef>
#include <cstdint>
#include <vector>

#include "terrain/parameter_files.h"
#include "terrain/parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    std::vector<unsigned char> image(data, data + size);
    {
        Parser file(image.data(), static_cast<int>(image.size()), nullptr);
        ObjectPhysicalParameters p;
        double scale = 0;
        read_model_parameter_values(file, scale, p);
    }
    Parser file(image.data(), static_cast<int>(image.size()), nullptr);
    CommonParameters c;
    read_common_parameter_values(file, c);
    return 0;
}

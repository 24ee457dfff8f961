// The full-screen picture object: up to five pictures shown one after the other (ending and exit pictures),
// and the picture file reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/flow/game_rto.h"
#include "lib/zurur/xreader.h"

// Picture flag bits.
enum : int32_t {
    SHOW_IMAGE_ENDING = 1,      // set by the interface on every ending picture
    SHOW_IMAGE_BUFFERED = 2,    // read into `buffer` and drawn with the sprite copy
    SHOW_IMAGE_NONE = 4,        // nothing is read; the frame is filled with colour 0
    SHOW_IMAGE_TEXT_PAGES = 8,  // the interface draws text pages and decides the end
    SHOW_IMAGE_VIDEO_DIR = 16,  // the name is relative to "resource/video/"
};

constexpr int SHOW_IMAGE_MAX = 5;
constexpr int SHOW_IMAGE_NAME_SIZE = 256;
// The largest picture: the frame.
constexpr int PICTURE_MAX_WIDTH = 800;
constexpr int PICTURE_MAX_HEIGHT = 600;

// A picture file: int16 width, int16 height, then width x height colour bytes, row by row from the top.
struct PictureImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// Reads a picture file image. A size above 800 x 600, a width or height below 1, or a file whose length is not
// 4 + width x height is refused with "Bad picture file" (value: the file length) and leaves `out` unchanged.
XLoadStatus pictureRead(const uint8_t* data, size_t size, PictureImage& out);
// Reads a picture file; one that cannot be read fails with the stream's "CREATE/OPEN FAILURE" record.
XLoadStatus pictureLoad(const char* fileName, PictureImage& out);
// The palette name of a picture: its last three characters replaced by "pal" (a shorter name gets "pal").
void picturePaletteName(const char* pictureName, char* out, size_t outSize);

class ShowImageRTO : public BaseRTO {
public:
    int32_t StartTime = 0;  // the 1/18-second tick at which the current picture finished fading in
    int32_t Count = 0;      // pictures in the list (1..5)
    int32_t Index = 0;      // the picture shown (0-based)
    int32_t ImageFlags[SHOW_IMAGE_MAX] = {};
    char Names[SHOW_IMAGE_MAX][SHOW_IMAGE_NAME_SIZE] = {};
    int32_t width = 0, height = 0;  // size of a buffered picture
    uint8_t* buffer = nullptr;      // a buffered picture's pixels, or null

    ShowImageRTO() : BaseRTO(RTO_SHOW_IMAGE_ID, 50) {}
    ~ShowImageRTO() override { delete[] buffer; }
    ShowImageRTO(const ShowImageRTO&) = delete;
    ShowImageRTO& operator=(const ShowImageRTO&) = delete;

    // Name (cut to fit) and flags of picture i (0..4); nothing for another index.
    void setPicture(int i, const char* name, int32_t flags);

    void Init(int previousId) override;
    void Finit() override;
    int Quant() override;
};

// Set by the hooks the picture object installs; cleared at the end of every Init.
extern int32_t imageKeyPressed;
extern int32_t imageMousePressed;

// The loading pictures shown during a change of world, and the change of world with a picture.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lib/zurur/xreader.h"
#include "terrain/palette.h"

// Picture file: 768-byte palette, int16 width, int16 height, then width * height pixels row by row.
constexpr int LOADING_PICTURE_HEADER = PALETTE_SIZE + 4;

struct LoadingPicture {
    int32_t width = 0;
    int32_t height = 0;
    char* path = nullptr;        // null when the file could not be opened
    uint8_t* pixels = nullptr;   // only while the picture is shown
    uint8_t palette[PALETTE_SIZE] = {};
};

extern int32_t loadingPictureCount;
extern LoadingPicture* loadingPictures;
// Index of the picture being shown, -1 for none.
extern int32_t loadingPictureShown;

// Reads palette and sizes from the start of a picture file.
XLoadStatus read_loading_picture_header(XReader& in, LoadingPicture& picture);
// Loads the record of "NameImage" value: "resource/video/svs/" + name; a file that cannot be opened or
// read leaves the record without a path.
void load_loading_picture(LoadingPicture& picture, const char* name);
// Reads the pixels of a picture with a path. A picture wider or taller than the frame, with no pixels or
// shorter than its sizes is refused (no pixels).
XLoadStatus read_loading_picture_pixels(LoadingPicture& picture, int frameWidth, int frameHeight);
// The same over a whole picture file already in memory (header included); the record's sizes are those its
// header gave.
XLoadStatus read_loading_picture_image(LoadingPicture& picture, const uint8_t* bytes, size_t size, int frameWidth,
                                       int frameHeight);
void free_loading_pictures();

// The picture for a random value r: picture r mod count when its width is the screen width, else the first
// later one with that width, else the first such from the start; -1 when none.
int choose_loading_picture(uint32_t r, int count, const LoadingPicture* pictures, int screenWidth);

// One 200-step palette fade from `from` to `to` (each step adds a 200th of the difference in 16.16 fixed
// point); `upload` gets every intermediate palette.
constexpr int LOADING_FADE_STEPS = 200;
void loading_fade(const uint8_t* from, const uint8_t* to, void (*upload)(const uint8_t* palette));

// The passage to another world, with a loading picture when one fits the screen.
void change_world_with_picture(int world, int openNow);

// The interface's picture holders: bmlObject (BML frame sets and raw BMP pictures) and ibsObject (XBM span pictures).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "lib/zurur/xreader.h"

// bmlObject flags.
enum : int32_t {
    BML_BMP_FORM = 1,   // raw BMP picture: int16 width, height, then the pixels (one frame)
    BML_LOADED = 4,     // the pixels are in memory
    BML_NO_OFFSET = 8,  // frame set without position: int16 width, height, frames (short form)
};

// The three header forms of a picture file.
enum class aciPictureForm { Full, Short, Bmp };

// The header of a picture file, as read.
struct aciPictureHeader {
    int16_t width = 0, height = 0, frames = 0, x = 0, y = 0;
};

// Reads a picture image of the given form: the header, then width x height x frames pixels into `pixels`.
// Negative sizes, or fewer pixel bytes than the header announces, fail with "Bad picture file" (subject the
// name, value -1); zero sizes give an empty picture. The x and y of `header` are only written by the full form.
XLoadStatus aciReadPicture(const uint8_t* data, size_t size, aciPictureForm form, const char* name,
                           aciPictureHeader& header, std::vector<uint8_t>& pixels);

// Reads a whole file for a picture loader: a file that cannot be read fails with "CREATE/OPEN FAILURE".
XLoadStatus aciReadPictureFile(const char* name, std::vector<uint8_t>& bytes);

struct bmlObject {
    int32_t ID = 0;
    int32_t flags = 0;
    int16_t SizeX = 0, SizeY = 0, SizeZ = 0;  // width, height, frames
    int16_t OffsX = 0, OffsY = 0;             // screen position of the picture
    std::vector<uint8_t> frames;              // SizeZ frames of SizeX x SizeY, empty until loaded
    std::string fname;
    bool hasName = false;

    void set_name(const char* name);
    // Reads the picture (name null: the stored one; none at all: nothing happens). A loaded picture is freed
    // first; a nonzero `bmp` sets BML_BMP_FORM. The header form follows the flags: BMP, short (BML_NO_OFFSET)
    // or full.
    XLoadStatus load(const char* name = nullptr, int bmp = 0);
    // Reads the picture into the caller's buffer of `bufferSize` bytes (BMP or full form only); a buffer of
    // another size than the header's picture fails and is left as it was.
    XLoadStatus load_into(uint8_t* buffer, size_t bufferSize, const char* name = nullptr);
    void free_data();
    // Frame n at the picture's place, or at (x, y); byte 0 is transparent; frames out of range draw nothing.
    void draw(int n = 0) const;
    void draw_at(int x, int y, int n = 0) const;
    // Every pixel of value a becomes b, in every frame.
    void recolour(int a, int b);
    // Frame n's pixels, or null when there is no such frame.
    const uint8_t* frame(int n) const;
    size_t frameSize() const { return static_cast<size_t>(SizeX) * static_cast<size_t>(SizeY); }
};

struct ibsObject {
    int32_t ID = 0;
    int32_t PosX = 0, PosY = 0;
    int32_t CenterX = 0, CenterY = 0;
    int32_t reserved[2] = {0, 0};
    int32_t SizeX = 0, SizeY = 0;
    int32_t SideX = 0, SideY = 0;  // half sizes
    int32_t fontID = 0;
    int8_t indPosX[4] = {0, 0, 0, 0};  // margins of the indicators from the four corners
    int8_t indPosY[4] = {0, 0, 0, 0};
    bmlObject* back = nullptr;
    int32_t bGroundID = -1;
    std::string fname;  // without ".xbm"
    bool hasName = false;
    int32_t dataSize = 0;
    std::vector<uint8_t> data;  // the span data

    void set_name(const char* name);
    // Reads name + ".xbm" (name null: the stored one). No name at all fails with "Bad XBM name"; a damaged
    // file (size out of the file, a span outside the box, no end mark) fails with "Bad XBM file".
    XLoadStatus load(const char* name = nullptr);
    // Reads an XBM image already in memory (the fields above, then the checked span data).
    XLoadStatus read(const uint8_t* bytes, size_t size, const char* subject);
    void free_data();
    void free();
    // Draws the spans at (PosX, PosY), cut to the frame.
    void redraw() const;
};

// Walks span data (int32 length, then per span int32 dx, int32 dy, the bytes and the next length; 0 ends it)
// and checks that every span lies inside a width x height box and that the end mark is there.
bool aciSpansFit(const uint8_t* data, size_t size, int width, int height);

// A terrain piece of a location: planes of width x height bytes put into the menu map at (x, y).
struct aciTerrainPiece {
    int16_t width = 0, height = 0, planes = 0, x = 0, y = 0;
    std::vector<uint8_t> data;  // the planes, one after the other
    const uint8_t* plane(int n) const;
};

// Reads a terrain piece image: int16 width, height, planes, x, y, then the planes. Negative sizes or fewer
// bytes than announced fail with "Bad terrain piece".
XLoadStatus aciReadTerrainPiece(const uint8_t* data, size_t size, const char* name, aciTerrainPiece& piece);
// Reads the file `name` as above.
XLoadStatus aciLoadTerrainPiece(const char* name, aciTerrainPiece& piece);

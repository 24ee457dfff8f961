// Video player: decodes a video file frame by frame into 8-bit frames with 6-bit palettes.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "lib/zurur/xdlist.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVCodec;
struct AVFrame;
struct AVPacket;
struct SwsContext;

// Open flags.
enum : int {
    AVI_LOOP = 1,  // restart from the first frame after the last one
};

// Identifier of the exit function that closes every open player.
constexpr int AVI_EXIT_FUNCTION_ID = 3;

// Largest frame side the player accepts.
constexpr int AVI_MAX_SIDE = 4096;

class AviPlayer : public XListElement {
public:
    AVFormatContext* formatCtx = nullptr;
    AVCodecContext* codecCtx = nullptr;
    const AVCodec* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    int videoStream = -1;
    std::mutex mutex;
    int stopped = 0;
    int width = 0;
    int height = 0;
    int playValue1 = 0;
    int playValue2 = 0;
    int decoding = 0;
    int closing = 0;
    int flags = 0;
    unsigned char palette[768] = {};  // 256 colours of 6-bit red, green, blue
    std::string fileName;

    // The current frame as width * height bytes, rows without gaps; valid once hasFrame is set.
    std::vector<unsigned char> pixels;
    int hasFrame = 0;
    int draining = 0;        // the end of the input was reached; the decoder is giving its last frames
    int unsupported = 0;     // a frame came in a pixel layout the player cannot turn into 8 bits
    SwsContext* scaler = nullptr;

    AviPlayer() = default;
    ~AviPlayer() override;
    AviPlayer(const AviPlayer&) = delete;
    AviPlayer& operator=(const AviPlayer&) = delete;

    // Opens the file; 1 on success, 0 (with a message on standard output) on failure.
    int open(const char* file, int flags, int ignored);
    // Frees the decoder and the input.
    void close();
    // Decodes the next frame; 1 when a new frame is current, 0 otherwise.
    int next_frame();

private:
    int openInput();
    int openDecoder();
    void closeDecoderAndInput();
    int reopen();
    void takeFrame();
};

// Every open player.
extern XDList AviPlayerList;

int avi_open(const char* file, int flags, int ignored, AviPlayer** out);
void avi_play(AviPlayer* player, int value1, int value2);
void avi_stop(AviPlayer* player);
void avi_next_frame(AviPlayer* player);
void avi_copy_frame(AviPlayer* player, char* out);
const unsigned char* avi_palette(AviPlayer* player);
int avi_width(AviPlayer* player);
int avi_height(AviPlayer* player);
void avi_close(AviPlayer* player);
void avi_close_all();

// Puts the current frame into the palette screen at (x, y), clipped to the screen's clip rectangle.
// The palette is the caller's: it takes avi_palette when the video's colours are wanted.
void avi_draw(AviPlayer* player, int x, int y);

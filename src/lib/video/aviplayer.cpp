// AviPlayer: FFmpeg input and decoder, frame decoding and the conversion into 8-bit frames.
#include "lib/video/aviplayer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Only plain local files, and only containers that hold their pictures themselves (no playlists,
// concatenation lists or picture sequences that would make the file name other files).
const char* const kProtocols = "file";
const char* const kFormats = "avi,mov,matroska,webm,gif,nut,flv,asf,ogg,mpeg,mpegts,smk,flic,bink";

void say(const char* text, const std::string& name) {
    std::printf("%s%s\n", text, name.c_str());
    std::fflush(stdout);
}

void sayLine(const char* text) {
    std::printf("%s\n", text);
    std::fflush(stdout);
}

// 6-bit palette of the 3:3:2 packed colours the converter produces.
void packedPalette(unsigned char* pal) {
    for (int i = 0; i < 256; ++i) {
        int r = (i >> 5) & 7, g = (i >> 2) & 7, b = i & 3;
        pal[i * 3 + 0] = static_cast<unsigned char>((r * 255 / 7) >> 2);
        pal[i * 3 + 1] = static_cast<unsigned char>((g * 255 / 7) >> 2);
        pal[i * 3 + 2] = static_cast<unsigned char>((b * 255 / 3) >> 2);
    }
}

void greyRamp(unsigned char* pal) {
    for (int i = 0; i < 256; ++i)
        pal[i * 3] = pal[i * 3 + 1] = pal[i * 3 + 2] = static_cast<unsigned char>(i / 4);
}

bool isGrey8(int format) { return format == AV_PIX_FMT_GRAY8; }

// Whether frames of this layout can become 8-bit frames.
bool convertible(int format) {
    if (format == AV_PIX_FMT_PAL8 || isGrey8(format))
        return true;
    return format >= 0 && sws_isSupportedInput(static_cast<AVPixelFormat>(format)) > 0;
}

}  // namespace

AviPlayer::~AviPlayer() { close(); }

int AviPlayer::openInput() {
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", kProtocols, 0);
    av_dict_set(&options, "format_whitelist", kFormats, 0);
    int rc = avformat_open_input(&formatCtx, fileName.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (rc < 0) {
        formatCtx = nullptr;
        return 0;
    }
    return 1;
}

// Finds and opens the decoder of the chosen stream. 1, or 0 with `codec` null when no decoder exists,
// or 0 with `codec` set when the decoder does not open.
int AviPlayer::openDecoder() {
    AVCodecParameters* par = formatCtx->streams[videoStream]->codecpar;
    codec = avcodec_find_decoder(par->codec_id);
    if (!codec)
        return 0;
    codecCtx = avcodec_alloc_context3(codec);
    if (!codecCtx)
        return -1;
    if (avcodec_parameters_to_context(codecCtx, par) < 0)
        return -1;
    codecCtx->max_pixels = static_cast<int64_t>(AVI_MAX_SIDE) * AVI_MAX_SIDE;
    codecCtx->thread_count = 1;
    if (avcodec_open2(codecCtx, codec, nullptr) < 0)
        return -1;
    draining = 0;
    return 1;
}

void AviPlayer::closeDecoderAndInput() {
    avcodec_free_context(&codecCtx);
    avformat_close_input(&formatCtx);
    codecCtx = nullptr;
    formatCtx = nullptr;
}

int AviPlayer::open(const char* file, int openFlags, int /*ignored*/) {
    fileName = file ? file : "";
    if (!file || !openInput()) {
        say("Couldn't open video file:", fileName);
        return 0;
    }
    if (avformat_find_stream_info(formatCtx, nullptr) < 0) {
        say("Couldn't find stream information file:", fileName);
        closeDecoderAndInput();
        return 0;
    }
    videoStream = -1;
    for (unsigned i = 0; i < formatCtx->nb_streams; ++i)
        if (formatCtx->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            videoStream = static_cast<int>(i);
            break;
        }
    if (videoStream < 0) {
        say("Didn't find a video stream file:", fileName);
        closeDecoderAndInput();
        return 0;
    }
    int rc = openDecoder();
    if (rc == 0) {
        say("Unsupported codec! file:", fileName);
        closeDecoderAndInput();
        return 0;
    }
    if (rc < 0) {
        say("Could not open codec file:", fileName);
        closeDecoderAndInput();
        return 0;
    }
    // The frames must have a size the player can hold and a layout it can turn into 8 bits.
    int w = codecCtx->width, h = codecCtx->height;
    if (w <= 0 || h <= 0 || w > AVI_MAX_SIDE || h > AVI_MAX_SIDE ||
        (codecCtx->pix_fmt != AV_PIX_FMT_NONE && !convertible(codecCtx->pix_fmt))) {
        say("Unsupported codec! file:", fileName);
        closeDecoderAndInput();
        return 0;
    }
    frame = av_frame_alloc();
    packet = av_packet_alloc();
    if (!frame || !packet) {
        say("Could not open codec file:", fileName);
        av_frame_free(&frame);
        av_packet_free(&packet);
        closeDecoderAndInput();
        return 0;
    }
    width = w;
    height = h;
    flags = openFlags;
    pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    greyRamp(palette);
    playValue1 = playValue2 = 0;
    hasFrame = 0;
    unsupported = 0;
    stopped = 1;
    return 1;
}

void AviPlayer::close() {
    closing = 1;
    std::lock_guard<std::mutex> lock(mutex);
    av_frame_free(&frame);
    av_packet_free(&packet);
    sws_freeContext(scaler);
    scaler = nullptr;
    closeDecoderAndInput();
}

// Starts the file again from its first frame. 1 on success; on failure the player has no input.
int AviPlayer::reopen() {
    closeDecoderAndInput();
    if (!openInput() || avformat_find_stream_info(formatCtx, nullptr) < 0) {
        sayLine("Couldn't open video file");
        closeDecoderAndInput();
        return 0;
    }
    if (videoStream >= static_cast<int>(formatCtx->nb_streams) ||
        formatCtx->streams[videoStream]->codecpar->codec_type != AVMEDIA_TYPE_VIDEO) {
        sayLine("Unsupported codec!");
        closeDecoderAndInput();
        return 0;
    }
    int rc = openDecoder();
    if (rc <= 0) {
        sayLine(rc == 0 ? "Unsupported codec!" : "Could not open codec");
        closeDecoderAndInput();
        return 0;
    }
    return 1;
}

int AviPlayer::next_frame() {
    if (stopped || closing || unsupported)
        return 0;
    decoding = 1;
    bool restarted = false;
    int got = 0;
    while (formatCtx && codecCtx) {
        int rc = avcodec_receive_frame(codecCtx, frame);
        if (rc == 0) {
            takeFrame();
            av_frame_unref(frame);
            got = !unsupported;
            break;
        }
        if (rc == AVERROR_EOF || (rc != AVERROR(EAGAIN) && draining)) {
            // Every frame of the file is out.
            if (!(flags & AVI_LOOP) || restarted)
                break;
            restarted = true;  // a file that yields no frame at all restarts once per call only
            if (!reopen())
                break;
            continue;
        }
        if (draining) {
            // A decoder that neither gives frames nor reports its end.
            break;
        }
        rc = av_read_frame(formatCtx, packet);
        if (rc < 0) {
            avcodec_send_packet(codecCtx, nullptr);
            draining = 1;
            continue;
        }
        if (packet->stream_index == videoStream)
            avcodec_send_packet(codecCtx, packet);  // a damaged packet is dropped
        av_packet_unref(packet);
    }
    decoding = 0;
    return got;
}

// Turns the decoded frame into the player's 8-bit frame and 6-bit palette.
void AviPlayer::takeFrame() {
    int format = frame->format;
    if (!convertible(format) || frame->width <= 0 || frame->height <= 0 || !frame->data[0]) {
        sayLine("Unsupported codec!");
        unsupported = 1;
        return;
    }
    std::lock_guard<std::mutex> lock(mutex);
    if (format == AV_PIX_FMT_PAL8 || isGrey8(format)) {
        // Pixels pass through unchanged, row by row at the decoder's line size.
        int rows = std::min(height, frame->height), cols = std::min(width, frame->width);
        std::fill(pixels.begin(), pixels.end(), 0);
        for (int y = 0; y < rows; ++y)
            std::memcpy(&pixels[static_cast<size_t>(y) * width], frame->data[0] + static_cast<ptrdiff_t>(y) * frame->linesize[0],
                        static_cast<size_t>(cols));
        if (format == AV_PIX_FMT_PAL8 && frame->data[1]) {
            const uint32_t* pal = reinterpret_cast<const uint32_t*>(frame->data[1]);
            for (int i = 0; i < 256; ++i) {
                uint32_t c = pal[i];  // 0xAARRGGBB
                palette[i * 3 + 0] = static_cast<unsigned char>(((c >> 16) & 0xFF) >> 2);
                palette[i * 3 + 1] = static_cast<unsigned char>(((c >> 8) & 0xFF) >> 2);
                palette[i * 3 + 2] = static_cast<unsigned char>((c & 0xFF) >> 2);
            }
        } else {
            greyRamp(palette);
        }
    } else {
        // Any other layout is scaled to the player's size into 3:3:2 packed colours.
        scaler = sws_getCachedContext(scaler, frame->width, frame->height, static_cast<AVPixelFormat>(format), width,
                                      height, AV_PIX_FMT_RGB8, SWS_POINT, nullptr, nullptr, nullptr);
        if (!scaler) {
            sayLine("Unsupported codec!");
            unsupported = 1;
            return;
        }
        uint8_t* dst[4] = {pixels.data(), nullptr, nullptr, nullptr};
        int dstStride[4] = {width, 0, 0, 0};
        sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, dst, dstStride);
        packedPalette(palette);
    }
    hasFrame = 1;
}

// The interface's info panels: boxes of text lines (the description of the item under the mouse, the town's texts).
#pragma once

#include <cstdint>
#include <string>

#include "interface/aci_counter.h"
#include "interface/aci_list.h"
#include "media/aci_picture.h"

// InfoPanel flags.
enum : int32_t { IP_REDRAW = 1, IP_FLUSH = 2, IP_NO_ALIGN = 4, IP_OWNER_DRAWS = 8, IP_RANGE_FONT = 0x10 };

// One line of a panel: colour -1 the panel's colours, font -1 the panel's font.
struct InfoPanelLine : aciElement {
    std::string text;
    int32_t colour = -1;
    int32_t font = -1;
};

struct InfoPanel : aciElement {
    int32_t id = 0;  // 0: the main info panel of its mode
    int32_t view = 3;
    int32_t x = 0, y = 0;
    int32_t offsX = 0, offsY = 0;
    int32_t sizeX = 0, sizeY = 0;
    int32_t maxLines = 3;
    int32_t backColour = -1;
    int32_t flags = 0;
    int32_t font = 0;
    int32_t vSpace = 2, hSpace = 2;
    ibsObject ibs;
    bmlObject background;
    std::string ibsName, backName;
    aciTownTarget* town = nullptr;
    aciElementList lines;  // newest at the head; owned
    aciElementList spare;  // line records for reuse; owned

    InfoPanel() = default;
    InfoPanel(const InfoPanel&) = delete;
    InfoPanel& operator=(const InfoPanel&) = delete;
    ~InfoPanel() override;

    void add_line(const char* text, int font = -1, int colour = -1);
    void add_lines(int count, const char* const* texts, int font = -1, int colour = -1);
    void clear();
    // The background (full form) and the XBM picture; the caller ends the program on a failure with the reader's
    // record.
    XLoadStatus load_pictures();
    void free_pictures();
    // Draws the lines; lines that do not fit the height end the program with "InfoPanel overflow...".
    void redraw();
    void flush();
    void mark_redraw() { flags |= IP_REDRAW; }
};

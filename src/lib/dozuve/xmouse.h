// The program's own mouse cursor (drawn into the frame at every flush) and the cursor prompts.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstddef>

#include "lib/zurur/xdlist.h"

// XGR_Mouse flags.
enum : int {
    XGR_MOUSE_INIT = 1,
    XGR_MOUSE_VISIBLE = 2,
    XGR_MOUSE_PROMPT = 8,        // a prompt is shown
    XGR_MOUSE_PROMPT_OFF = 0x20, // prompts switched off
};

// XGR_Prompt flags.
enum : int { XGR_PROMPT_OWN_TEXT = 2 };

using XGR_MouseHandler = void (*)(int flags, int x, int y);

struct XGR_Prompt : XListElement {
    int id = 0;
    int x = 0, y = 0, w = 0, h = 0;
    int font = 0;
    int flags = 0;
    int textWidth = 0, textHeight = 0;
    char* text = nullptr;

    ~XGR_Prompt() override { free_text(); }
    void init(int x, int y, int w, int h, int font);
    void clear();
    void set_text(char* text);             // the caller's text, not owned
    void set_text_copy(const char* text);  // an owned copy

private:
    void free_text();
    void measure();
};

struct XGR_PromptList : XDList {
    int delayCounter = 0;
    int delay = 5;
    const char* promptText = nullptr;  // prompt text and font of the moment
    int promptFont = 0;

    XGR_PromptList() { init(); }
    ~XGR_PromptList() { clear(); }
    XGR_PromptList(const XGR_PromptList&) = delete;
    XGR_PromptList& operator=(const XGR_PromptList&) = delete;

    void init();
    void clear();
    XGR_Prompt* find(int id) const;
    XGR_Prompt* find(int x, int y) const;
};

// The replaceable prompt text output and measuring functions (defaults: XGR_OutText, XGR_TextWidth,
// XGR_TextHeight).
using XGR_PromptOutputFn = void (*)(int x, int y, int colour, const char* text, int font, int spacing,
                                    int lineSpacing, int proportional);
using XGR_PromptMeasureFn = int (*)(const char* text, int font, int spacing);
void XGR_SetPromptOutput(XGR_PromptOutputFn fn);
void XGR_SetPromptTextWidth(XGR_PromptMeasureFn fn);
void XGR_SetPromptTextHeight(XGR_PromptMeasureFn fn);
extern XGR_PromptOutputFn xgrPromptOutput;
extern XGR_PromptMeasureFn xgrPromptTextWidth;
extern XGR_PromptMeasureFn xgrPromptTextHeight;

class XGR_Mouse {
public:
    int flags = 0;
    int w = 0, h = 0;
    const unsigned char* frames = nullptr;  // caller's image data, frame after frame, w * h bytes each; 0 transparent
    unsigned char* background = nullptr;    // w * h bytes saved from the frame under the cursor
    // Written by the 100 ms animation timer thread and read by the flush: each is one atomic store.
    std::atomic<int> frameCount{0};
    std::atomic<int> currentFrame{0};
    std::atomic<int> stopFrame{0};
    std::atomic<int> animStep{0};
    std::atomic<int> animMode{0};  // 0 off, 1 run until the stop frame, other values loop
    int x = 0, y = 0;
    int prevX = 0, prevY = 0, prevW = 0, prevH = 0;
    int hotX = 0, hotY = 0;
    XGR_MouseHandler pressHandler[3] = {};
    XGR_MouseHandler unpressHandler[3] = {};
    XGR_MouseHandler moveHandler = nullptr;
    XGR_PromptList* promptList = nullptr;
    int promptOffsetX = 0;  // added to the cursor x when a prompt is looked up
    int promptColor = 255;
    int promptBackColor = 0;

    // Rectangle saved by the last save() (cut to the frame).
    int savedX = 0, savedY = 0, savedW = 0, savedH = 0;
    size_t savedOffset = 0;  // where the saved rectangle starts in `background`

    XGR_Mouse() = default;
    ~XGR_Mouse() { delete[] background; }
    XGR_Mouse(const XGR_Mouse&) = delete;
    XGR_Mouse& operator=(const XGR_Mouse&) = delete;

    void init(int x, int y, int w, int h, int frames, void* data);
    void set_cursor(int w, int h, int frames, void* data);
    void set_animation(int first, int stop, int mode, int step);
    void hide() { flags &= ~(XGR_MOUSE_VISIBLE | XGR_MOUSE_PROMPT); }
    void show() { flags |= XGR_MOUSE_VISIBLE; }
    void set_position(int x, int y);
    void set_press_handler(int button, XGR_MouseHandler handler);
    void set_unpress_handler(int button, XGR_MouseHandler handler);
    void press(int button, int flags, int x, int y);
    void unpress(int button, int flags, int x, int y);
    void move(int flags, int x, int y);

    // Flush steps: save the frame under the cursor, draw the cursor, put the saved pixels back.
    void save();
    void draw();
    void restore();

    // One 100 ms animation step (run on the platform's timer thread).
    void animation_step();

    // As at start-up: no cursor, no handler, no prompt list, not registered with the event pump.
    void reset();
};

extern XGR_Mouse xgrMouse;

// The event handler the mouse registers with the event pump.
void xgr_mouse_event_handler(SDL_Event* event);

// The built-in 12 by 20 arrow cursor (colour 255 on transparent 0).
const unsigned char* xgrDefaultCursor();

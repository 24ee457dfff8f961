// Cursor prompts: XGR_Prompt, XGR_PromptList and the replaceable prompt text functions.
#include <cstring>

#include "lib/dozuve/xfont.h"
#include "lib/dozuve/xmouse.h"

// Holds the prompts that belong to screen areas and finds the one for an id or a point. Setting a
// prompt's text releases the old one and measures the new one at once through the replaceable
// functions, so swapping those functions later does not update sizes already stored. The list owns
// its prompts and deletes them.
XGR_PromptOutputFn xgrPromptOutput = XGR_OutText;
XGR_PromptMeasureFn xgrPromptTextWidth = XGR_TextWidth;
XGR_PromptMeasureFn xgrPromptTextHeight = XGR_TextHeight;

void XGR_SetPromptOutput(XGR_PromptOutputFn fn) { xgrPromptOutput = fn; }
void XGR_SetPromptTextWidth(XGR_PromptMeasureFn fn) { xgrPromptTextWidth = fn; }
void XGR_SetPromptTextHeight(XGR_PromptMeasureFn fn) { xgrPromptTextHeight = fn; }

// Deletes the text only if it is an owned copy, then clears the flag so that a borrowed text set
// next is never deleted.
void XGR_Prompt::free_text() {
    if ((flags & XGR_PROMPT_OWN_TEXT) && text)
        delete[] text;
    flags &= ~XGR_PROMPT_OWN_TEXT;
    text = nullptr;
}

void XGR_Prompt::measure() {
    if (!text) {
        textWidth = textHeight = 0;
        return;
    }
    // Without a measuring function the size is 0.
    textWidth = xgrPromptTextWidth ? xgrPromptTextWidth(text, font, 1) : 0;
    textHeight = xgrPromptTextHeight ? xgrPromptTextHeight(text, font, 1) : 0;
}

void XGR_Prompt::init(int px, int py, int pw, int ph, int pfont) {
    free_text();
    id = 0;
    x = px;
    y = py;
    w = pw;
    h = ph;
    font = pfont;
    textWidth = textHeight = 0;
}

// Zeroes the prompt's own fields; the list links stay so that a listed prompt keeps its list whole.
void XGR_Prompt::clear() {
    // Must run before flags is zeroed, since it reads the ownership bit there.
    free_text();
    id = x = y = w = h = font = flags = textWidth = textHeight = 0;
}

// The text is borrowed and has to stay valid while the prompt uses it.
void XGR_Prompt::set_text(char* t) {
    free_text();
    text = t;
    measure();
}

void XGR_Prompt::set_text_copy(const char* t) {
    free_text();
    if (t) {
        const size_t n = std::strlen(t) + 1;
        text = new char[n];
        std::memcpy(text, t, n);
        flags |= XGR_PROMPT_OWN_TEXT;
    }
    measure();
}

void XGR_PromptList::init() {
    XDList::init();
    delayCounter = 0;
    delay = 5;
    promptText = nullptr;
    promptFont = 0;
}

// Prompts in the list must come from new. The delay settings are kept.
void XGR_PromptList::clear() {
    XListElement* e = first;
    while (e) {
        // Read before the delete, which destroys the link.
        XListElement* next = e->next;
        delete e;
        e = next;
    }
    XDList::init();
}

XGR_Prompt* XGR_PromptList::find(int pid) const {
    for (XListElement* e = first; e; e = e->next) {
        auto* p = static_cast<XGR_Prompt*>(e);
        if (p->id == pid)
            return p;
    }
    return nullptr;
}

// The first match in list order wins where areas overlap. Right and bottom edges are outside: x 10
// with width 20 covers 10 to 29.
XGR_Prompt* XGR_PromptList::find(int px, int py) const {
    for (XListElement* e = first; e; e = e->next) {
        auto* p = static_cast<XGR_Prompt*>(e);
        if (px >= p->x && px < p->x + p->w && py >= p->y && py < p->y + p->h)
            return p;
    }
    return nullptr;
}

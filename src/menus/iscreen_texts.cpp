// Text objects of the menus: their files, lines and pages on a screen's "Text00" object.
#include <cstring>

#include "media/aci_packed_file.h"
#include "lib/zurur/xerrh.h"
#include "lib/zurur/xstream.h"
#include "menus/iscreen_events.h"

namespace {

// Loads the numbered texts of the menus and pages them through a screen's "Text00" object, one
// line to each string element. A text is unpacked and cut into zero-ended lines; curLine and
// ISCR_TEXT_ENDED then record how far the pages have got. The dispatcher's curText is the text
// being read: the page methods fill the object from it and return 0, or stop the running event and
// return 1. Numbers 1 to 3 serve interfaceLanguage 0 and 4 to 6 any other value.
int firstNumber() { return interfaceLanguage ? 4 : 1; }
int lastNumber() { return interfaceLanguage ? 6 : 3; }

// Gives the first text in iscreen_each's order with number n, or null. The walk goes on after a
// hit, so the !found test keeps a later duplicate from winning.
iScrTextObject* textNumbered(const XElementList& texts, int n) {
    iScrTextObject* found = nullptr;
    iscreen_each<iScrTextObject>(texts, [&](iScrTextObject* t) {
        if (!found && t->number == n)
            found = t;
    });
    return found;
}

void makeCurrent(iScreenDispatcher* d, iScrTextObject* t) {
    d->curText = t;
    if (t) {
        t->curLine = 0;
        t->flags &= ~ISCR_TEXT_ENDED;
    }
}

// Puts the current text's title into the "TextTitle00" element when the screen has one.
void showTitle(iScreenDispatcher* d, iScrListItem* title) {
    if (!title || !d->curText)
        return;
    auto* e = static_cast<iScrElement*>(title);
    if (e->kind == ISCR_STRING) {
        auto* s = static_cast<iScrStringElement*>(e);
        s->set_text(d->curText->title.c_str());
        xtAbortOnFailure(s->measure());
    } else if (e->kind == ISCR_S_STRING) {
        auto* s = static_cast<iScrSStringElement*>(e);
        s->set_text(d->curText->title.c_str());
        xtAbortOnFailure(s->measure());
    } else {
        return;
    }
    e->align();
}

void stopEvent(iScreenDispatcher* d) {
    if (d->runningEvent)
        d->runningEvent->flags &= ~ISCR_EV_RUNNING;
    d->runningEvent = nullptr;
}

// Elements of an object in script order (the list holds them newest first).
template <typename Fn>
void eachInScriptOrder(const XElementList& list, Fn fn) {
    // The walk ends on reaching the head without following the head's own prev link, so it does
    // not depend on that link being null.
    for (iScrListItem* p = list.tail; p; p = p == list.head ? nullptr : p->prev)
        fn(static_cast<iScrElement*>(p));
}

int elementCount(const iScrObject* o) { return o->elements.count; }

}  // namespace

XLoadStatus iScrTextObject::load() {
    // Freed before the file is opened, so a failed load leaves the text empty and without
    // ISCR_TEXT_LOADED.
    free_data();
    XStream f(0);
    if (!f.open(fileName.c_str(), XSTREAM_READ))
        return XLoadStatus::failure("CREATE/OPEN FAILURE", fileName.c_str());
    std::vector<uint8_t> bytes;
    XLoadStatus s = aciUnPackStream(f, bytes);
    f.close();
    if (!s.ok())
        return s;
    return split(bytes);
}

XLoadStatus iScrTextObject::load_bytes(const uint8_t* data, size_t size) {
    free_data();
    std::vector<uint8_t> bytes;
    XLoadStatus s = aciUnPackBytes(data, size, bytes, fileName.c_str());
    if (!s.ok())
        return s;
    return split(bytes);
}

// One line per line feed (the bytes after the last line feed are no line); carriage returns end a line early.
XLoadStatus iScrTextObject::split(const std::vector<uint8_t>& bytes) {
    text.assign(bytes.begin(), bytes.end());
    text.push_back('\0');
    int32_t start = 0;
    // The bound leaves out the zero appended above. For "ab", CR, LF, "cd", LF, "xy" the line
    // feeds at 3 and 6 record the starts 0 and 4, and "xy" is never listed.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '\r') {
            text[i] = '\0';
        } else if (text[i] == '\n') {
            text[i] = '\0';
            lines.push_back(start);
            start = static_cast<int32_t>(i) + 1;
        }
    }
    lineCount = static_cast<int32_t>(lines.size());
    curLine = 0;
    flags = (flags | ISCR_TEXT_LOADED) & ~ISCR_TEXT_ENDED;
    return XLoadStatus::success();
}

void iScrTextObject::free_data() {
    lines.clear();
    text.clear();
    lineCount = 0;
    flags &= ~ISCR_TEXT_LOADED;
}

// Copies the line at curLine, cut to size - 1 characters, and steps on. Once the text has ended
// the buffer is left untouched, which is why fill() tests the flag itself and writes a blank.
void iScrTextObject::next_line(char* buffer, int size) {
    if ((flags & ISCR_TEXT_ENDED) || size <= 0)
        return;
    if (curLine >= 0 && curLine < lineCount) {
        std::strncpy(buffer, text.data() + lines[curLine], static_cast<size_t>(size - 1));
        buffer[size - 1] = '\0';
    } else {
        buffer[0] = '\0';
    }
    // Set as soon as the last line is handed out, so the page showing that line already carries
    // the flag. A text without lines gives one empty string and ends here.
    if (++curLine >= lineCount)
        flags |= ISCR_TEXT_ENDED;
}

void iScrTextObject::fill(iScrObject* object) {
    eachInScriptOrder(object->elements, [this](iScrElement* e) {
        if (e->kind == ISCR_STRING) {
            auto* s = static_cast<iScrStringElement*>(e);
            if (flags & ISCR_TEXT_ENDED)
                s->set_text(" ");
            else
                next_line(s->text, iscreenStringSize);
            xtAbortOnFailure(s->measure());
        } else if (e->kind == ISCR_S_STRING) {
            auto* s = static_cast<iScrSStringElement*>(e);
            if (flags & ISCR_TEXT_ENDED)
                s->set_text(" ");
            else
                next_line(s->text, iscreenSStringSize);
            xtAbortOnFailure(s->measure());
        } else {
            // Leaves only this element's turn: other kinds use up no line, and the walk continues.
            return;
        }
        e->align();
    });
}

XLoadStatus iScreenDispatcher::load_texts() {
    XLoadStatus result;
    iscreen_each<iScrTextObject>(texts, [&](iScrTextObject* t) {
        // After the first failure the remaining texts are not loaded, and that failure is the one
        // returned.
        if (result.ok())
            result = t->load();
    });
    curText = nullptr;
    return result;
}

void iScreenDispatcher::free_texts() {
    iscreen_each<iScrTextObject>(texts, [](iScrTextObject* t) { t->free_data(); });
}

void iScreenDispatcher::select_next_text() {
    int want = curText ? curText->number + 1 : firstNumber();
    const int cur = curText ? curText->number : -1;
    // The numbers wrap within the language's range: 3 goes to 1, and 6 goes to 4. If no text has
    // the wanted number, curText becomes null.
    if (!interfaceLanguage) {
        if (cur >= 3 || cur == -1)
            want = 1;
    } else if (cur == -1 || want > 6) {
        want = 4;
    }
    makeCurrent(this, textNumbered(texts, want));
}

void iScreenDispatcher::select_prev_text() {
    if (!curText)
        return;
    const int n = curText->number;
    // No wrap backwards: on the range's first number nothing changes, not even the current line.
    if (n >= (interfaceLanguage ? 5 : 2))
        makeCurrent(this, textNumbered(texts, n - 1));
}

int iScreenDispatcher::next_text_page(iScrScreen* s, int flag) {
    iScrListItem* page = s->find("Text00");
    iScrListItem* title = s->find("TextTitle00");
    if (!page)
        return 0;
    if (!curText)
        select_next_text();
    if (!curText)
        return 0;
    // The last page is already on screen, so this request leaves the text. The page is not filled
    // here; a key code goes out instead, and flag picks which of its two values.
    if (curText->flags & ISCR_TEXT_ENDED) {
        stopEvent(this);
        if (curText->number == lastNumber()) {
            process_key(flag ? 1005 : 1004);
        } else {
            select_next_text();
            showTitle(this, title);
            process_key(flag ? 1003 : 1002);
        }
        return 1;
    }
    showTitle(this, title);
    curText->fill(static_cast<iScrObject*>(page));
    return 0;
}

namespace {

// The first line of a text's last page: a text whose line count is a multiple of the page size ends on a full
// page, not on an empty one after it.
int lastPageStart(int lines, int perPage) { return lines > 0 && perPage > 0 ? (lines - 1) / perPage * perPage : 0; }

}  // namespace

int iScreenDispatcher::prev_text_page(iScrScreen* s, int flag) {
    iScrListItem* pageItem = s->find("Text00");
    iScrListItem* title = s->find("TextTitle00");
    if (!pageItem)
        return 0;
    auto* page = static_cast<iScrObject*>(pageItem);
    if (!curText) {
        select_next_text();
        if (curText) {
            showTitle(this, title);
            curText->fill(page);
        }
        return 0;
    }
    const int P = elementCount(page);
    const int I = curText->curLine;
    // curLine counts the lines already handed out, so a value of at most one page means the first
    // page is showing.
    if (P >= I) {
        stopEvent(this);
        if (curText->number != firstNumber()) {
            select_prev_text();
            if (curText) {
                showTitle(this, title);
                // Set two pages too far on purpose, because the next call of this method takes 2 *
                // P off again. With 25 lines and P = 10 the last page starts at 20, curLine
                // becomes 40, and that call fills from 20.
                curText->curLine = lastPageStart(curText->lineCount, P) + 2 * P;
            }
            process_key(flag ? 1001 : 1000);
        }
        return 1;
    }
    if (I < 2 * P) {
        stopEvent(this);
        return 1;
    }
    // Mid-text, curLine is the end of a full page: 30 - 20 = 10 starts the page before 20 to 29.
    // An ended text may have stopped on a short page, so its start is computed: 25 lines give 20 -
    // 10 = 10, where 25 - 20 would give 5.
    if (!(curText->flags & ISCR_TEXT_ENDED))
        curText->curLine = I - 2 * P;
    else
        curText->curLine = lastPageStart(curText->lineCount, P) - P;
    if (curText->curLine < 0)
        curText->curLine = 0;
    showTitle(this, title);
    // Must be cleared before fill(), which would otherwise blank each string element.
    curText->flags &= ~ISCR_TEXT_ENDED;
    curText->fill(page);
    return 0;
}

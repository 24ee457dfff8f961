// The file "options.dat": the count 46, the saved options' records and the interface's turbo word.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "menus/aci_turbo.h"
#include "menus/iscreen_events.h"
#include "menus/iscreen_options.h"
#include "lib/zurur/xtrace.h"

namespace {

constexpr const char* optionsFile = "options.dat";
// The largest file read: far above what 46 options can take.
constexpr size_t optionsFileLimit = size_t(1) << 20;

// Whether the option has a record in the file.
bool hasRecord(const iScreenOption* o) {
    return o && o->target && !(o->flags & ISCR_OPT_NOT_SAVED) &&
           !((o->kind == ISCR_OPT_STRING || o->kind == ISCR_OPT_S_STRING) && o->part != 0);
}

char* textBuffer(const iScreenOption* o, size_t& size) {
    if (o->kind == ISCR_OPT_STRING) {
        size = iscreenStringSize;
        return static_cast<iScrStringElement*>(o->target)->text;
    }
    size = iscreenSStringSize;
    return static_cast<iScrSStringElement*>(o->target)->text;
}

// The most cells the screen can show along a scroller's direction (800 across, 600 down), one pitch each (the
// picture's width or height plus the space, at least 1).
int32_t maxCells(const iScrScrollerElement& s) {
    const bool across = s.dir == 0 || s.dir == 2;
    const int32_t pitch = (across ? s.picSizeX : s.picSizeY) + s.space;
    return (across ? 800 : 600) / (pitch > 1 ? pitch : 1);
}

// Reads one option's record. False when the reading stops (the file ended or a length was negative): the
// options from here on keep their values.
bool readRecord(XReader& in, const iScreenOption* o) {
    if (in.remaining() < 4) {
        in.fail();
        return false;
    }
    const int32_t v = in.s32();
    if (o->kind == ISCR_OPT_SCROLLER) {
        auto* s = static_cast<iScrScrollerElement*>(o->target);
        // A negative value, a maximum below 1 (the maximum divides) or a maximum of more cells than the screen
        // can show keeps the option's value.
        if (o->part == 0 && v >= 0)
            s->value = v;
        else if (o->part == 1 && v >= 1 && v <= maxCells(*s))
            s->maxValue = v;
        s->show_value();
        return true;
    }
    if (o->kind == ISCR_OPT_TRIGGER) {
        auto* t = static_cast<iScrTrigger*>(o->target);
        if (o->part == 0)
            t->state = v >= 0 && v < t->numState ? v : 0;
        else if (v >= 1 && v <= iscreenMaxTriggerStates)
            t->numState = v;
        iscreen_show_trigger_state(t);
        return true;
    }
    if (v < 0) {
        in.fail();
        return false;
    }
    size_t size = 0;
    char* text = textBuffer(o, size);
    if (static_cast<size_t>(v) >= size)
        return in.skip(static_cast<size_t>(v));  // too long for the element: refused, the default stays
    if (in.remaining() < static_cast<size_t>(v)) {
        in.fail();
        return false;
    }
    in.bytes(text, static_cast<size_t>(v));
    text[v] = '\0';
    if (static_cast<size_t>(v) + 1 < size)
        text[v + 1] = '\0';
    auto* e = static_cast<iScrElement*>(o->target);
    if (o->kind == ISCR_OPT_STRING)
        (void)static_cast<iScrStringElement*>(e)->measure();
    else
        (void)static_cast<iScrSStringElement*>(e)->measure();
    e->align();
    if (e->owner)
        e->owner->flags |= ISCR_OBJ_RELAYOUT;
    return true;
}

}  // namespace

void iscreen_save_data(XStream& out) {
    xt_trace("iScreenDispatcher::save_data\n");
    out < int32_t(iscreenOptionCount);
    if (!iscreen_option_table)
        return;
    for (int n = 0; n < iscreenOptionCount; ++n) {
        const iScreenOption* o = iscreen_option_table[n];
        if (!hasRecord(o))
            continue;
        if (o->kind == ISCR_OPT_SCROLLER || o->kind == ISCR_OPT_TRIGGER) {
            out < int32_t(iscreen_option_value(n));
        } else {
            size_t size = 0;
            const char* text = textBuffer(o, size);
            const size_t len = strnlen(text, size);
            out < int32_t(len);
            out.write(text, static_cast<unsigned>(len));
        }
    }
}

void iscreen_load_data(XReader& in) {
    if (in.s32() != iscreenOptionCount || in.failed() || !iscreen_option_table)
        return;
    // A scroller's value is checked once its maximum is read too (the maximum's record comes after the value's):
    // a value above the maximum its screen shows takes back the value it had before the file was read (or the
    // maximum, when that one is above it too).
    int32_t before[iscreenOptionCount] = {};
    for (int n = 0; n < iscreenOptionCount; ++n)
        if (const iScreenOption* o = iscreen_option_table[n]; hasRecord(o) && o->kind == ISCR_OPT_SCROLLER)
            before[n] = static_cast<const iScrScrollerElement*>(o->target)->value;
    for (int n = 0; n < iscreenOptionCount; ++n) {
        const iScreenOption* o = iscreen_option_table[n];
        if (hasRecord(o) && !readRecord(in, o))
            break;
    }
    for (int n = 0; n < iscreenOptionCount; ++n) {
        const iScreenOption* o = iscreen_option_table[n];
        if (!hasRecord(o) || o->kind != ISCR_OPT_SCROLLER || o->part != 0)
            continue;
        auto* s = static_cast<iScrScrollerElement*>(o->target);
        if (s->value <= s->maxValue)
            continue;
        s->value = before[n] <= s->maxValue ? before[n] : s->maxValue;
        s->show_value();
    }
}

void iscreen_save_options() {
    // Made readable by its owner only: it holds the password options in clear.
    const int fd = ::open(optionsFile, O_WRONLY | O_CREAT, 0600);
    if (fd >= 0) {
        (void)::fchmod(fd, 0600);
        ::close(fd);
    }
    XStream out(optionsFile, XSTREAM_WRITE);
    iscreen_save_data(out);
    out < turboInverted;
    out.close();
}

void iscreen_load_options_bytes(const uint8_t* data, size_t size) {
    XReader in(data, size);
    iscreen_load_data(in);
    const int32_t turbo = in.s32();
    // The in-game menu's turbo switch shows two states: another word keeps the setting.
    if (in.ok() && (turbo == 0 || turbo == 1))
        turboInverted = turbo;
}

void iscreen_load_options() {
    std::vector<uint8_t> bytes;
    if (xtReadWholeFile(optionsFile, bytes, optionsFileLimit))
        iscreen_load_options_bytes(bytes.data(), bytes.size());
    // Sound, music, tips, the volumes, tips again, disk space texts, joystick mode, proxy fields, port.
    static const int commands[] = {1, 3, 5, 2, 4, 5, 34, 38, 41, 43};
    for (int c : commands)
        if (iscreen_calls.gameCommand)
            iscreen_calls.gameCommand(c, 0);
}

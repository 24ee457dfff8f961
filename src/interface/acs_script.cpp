// The in-game menu's script loader: keyword by keyword, one open record per block kind, lists kept in script order.
#include "interface/acs_script.h"

#include <cstring>
#include <memory>
#include <string>

#include "interface/acs_engine.h"
#include "menus/script_file.h"

// Builds the menu's dispatcher from a compiled script of keyword codes and their values. parse()
// drops the old dispatcher, makes a new one and lets a Loader fill it: run() reads a code,
// keyword() picks its handler from a table, and the handler stores the values in the record now
// open. The open block is kept in state, and close() hands a finished record to its parent. The
// first failure ends the reading, and parse() then frees what was built, so the caller gets a
// whole menu or none. Pictures are merely named here; their load() is not called.
const char* const acsScriptName = "resource/actint/acs_low.scb";
const char* const acsScriptNameRussian = "resource/actint/acs_low2.scb";

// A word's place here is its code, and it must agree with the acsKeyword values and with the order
// of Loader::handlers. A new word therefore has to go into all three, with acsKeywordCount raised.
const char* const acsKeywords[acsKeywordCount] = {
    "}",         "\n",         "resource",   "ev_comm",   "event",    "frame_seq",   "object",        "screen",
    "id",        "name",       "build",      "offs_x",    "offs_y",   "size_x",      "size_y",        "command",
    "start_time", "time",      "key",        "resource_id", "seq",    "x",           "y",             "max_value",
    "colors",    "s_resource_id", "active_sx", "active_sy", "string_len", "font",    "ifont",         "space",
    "align_center", "color",   "string",     "background",
};

// An unknown word returns -1 and leaves status alone; just a null name writes a failure, and that
// only if the caller passed a status.
int acsKeywordIndex(const char* name, XLoadStatus* status) {
    if (!name) {
        if (status) *status = script_failure("Null ID pointer");
        return -1;
    }
    for (int i = 0; i < acsKeywordCount; ++i)
        if (std::strcmp(acsKeywords[i], name) == 0) return i;
    return -1;
}

namespace {

// The block whose options are being read; TOP means that none is open.
enum Block { TOP, RESOURCE, EV_COMM, EVENT, FRAME_SEQ, OBJECT, SCREEN };

// Holds the state of one parse. A single slot per block kind is enough because no kind can nest in
// itself: the deepest chain is screen, object, event, ev_comm.
struct Loader {
    ScriptFile& in;
    aciScreenDispatcher& d;
    XLoadStatus failure = XLoadStatus::success();
    Block state = TOP;
    // Resources and events can each open in two places, so the place is remembered; close() uses
    // it to choose the list and the state to return to. The other kinds have one fixed parent.
    Block resourceParent = TOP, eventParent = TOP;
    // Records belong to the Loader until close() passes them on, so a parse that stops halfway
    // deletes the open ones with it.
    std::unique_ptr<acsScreen> screen;
    std::unique_ptr<aciScreenObject> object;
    std::unique_ptr<aciScreenResource> resource;
    std::unique_ptr<acsEvent> event;
    std::unique_ptr<acsEvComm> comm;
    std::unique_ptr<acsFrameSeq> seq;

    Loader(ScriptFile& f, aciScreenDispatcher& disp) : in(f), d(disp) {}

    bool fail(XLoadStatus s) {
        // A status is true on success, so this test means "nothing has failed yet": the first
        // failure is kept and later ones are dropped. The false returned lets a handler end with
        // "return fail(...)".
        if (failure) failure = std::move(s);
        return false;
    }
    bool fail(const char* message, const char* subject = nullptr) { return fail(script_failure(message, subject)); }
    bool misplaced(int code) { return fail("Misplaced option", acsKeywords[code]); }
    // A read error does not show in the returned number. run() checks the reader after each
    // handler, and handlers that create a record from the number call readOk() themselves first.
    int num() { return in.read_value(); }
    bool readOk() { return in.status() ? true : fail(in.status()); }

    bool in_state(int code, Block b) { return state == b ? true : misplaced(code); }
    bool objectOf(int code, int type) {
        // The state is tested first because object is null while no object is open. Inside an
        // object's event the state is EVENT, so object options are refused there too.
        return state == OBJECT && object->type == type ? true : misplaced(code);
    }
    // These casts are unchecked: call them after objectOf() or a test of the type has confirmed
    // the class.
    aciScreenInputField* field() { return static_cast<aciScreenInputField*>(object.get()); }
    aciScreenScroller* scroller() { return static_cast<aciScreenScroller*>(object.get()); }
    aciScreenResourceBMO* bmo() { return static_cast<aciScreenResourceBMO*>(resource.get()); }

    bool keyword(int code);
    bool close();

    // One handler per keyword; each gets the keyword's code.
    using Handler = bool (Loader::*)(int code);
    // Indexed by keyword code, so its length and order are tied to acsKeywords.
    static const Handler handlers[acsKeywordCount];
    bool onClose(int);
    bool onSkip(int);
    bool onResource(int code);
    bool onEvComm(int code);
    bool onEvent(int code);
    bool onFrameSeq(int code);
    bool onObject(int code);
    bool onScreen(int code);
    bool onId(int code);
    bool onName(int code);
    bool onBuild(int code);
    bool onOffset(int code);
    bool onSize(int code);
    bool onCommand(int code);
    bool onStartTime(int code);
    bool onTime(int code);
    bool onKey(int code);
    bool onResourceId(int code);
    bool onSeq(int code);
    bool onPosition(int code);
    bool onMaxValue(int code);
    bool onColors(int code);
    bool onSResourceId(int code);
    bool onActiveSx(int code);
    bool onActiveSy(int code);
    bool onStringLen(int code);
    bool onFont(int code);
    bool onIFont(int code);
    bool onSpace(int code);
    bool onAlignCenter(int code);
    bool onColor(int code);
    bool onString(int code);
    bool onBackground(int code);

    XLoadStatus run();
};

bool Loader::close() {
    switch (state) {
    // A closing brace with no block open is ignored.
    case TOP: return true;
    case RESOURCE:
        // A resource opened inside a screen goes to that screen's list, one opened at the top to
        // the dispatcher's own.
        if (resourceParent == SCREEN)
            screen->resources.push_back(resource.release());
        else
            d.resources.push_back(resource.release());
        state = resourceParent;
        return true;
    case EV_COMM:
        event->commands.push_back(*comm);
        comm.reset();
        state = EVENT;
        return true;
    case EVENT:
        // The event is moved out before the reset, and state returns to the screen or object that
        // held it.
        if (eventParent == SCREEN)
            screen->events.push_back(std::move(*event));
        else
            object->events.push_back(std::move(*event));
        event.reset();
        state = eventParent;
        return true;
    case FRAME_SEQ:
        object->sequences.push_back(*seq);
        seq.reset();
        state = OBJECT;
        return true;
    case OBJECT:
        // release() hands the raw pointer to the screen's list and leaves the slot null for the
        // next object.
        screen->objects.push_back(object.release());
        state = SCREEN;
        return true;
    case SCREEN:
        d.screens.push_back(screen.release());
        state = TOP;
        return true;
    }
    return true;
}

// The handler of each keyword, in the order of acsKeywords.
const Loader::Handler Loader::handlers[acsKeywordCount] = {
    &Loader::onClose,  // "}"
    &Loader::onSkip,  // line feed
    &Loader::onResource,  // "resource"
    &Loader::onEvComm,  // "ev_comm"
    &Loader::onEvent,  // "event"
    &Loader::onFrameSeq,  // "frame_seq"
    &Loader::onObject,  // "object"
    &Loader::onScreen,  // "screen"
    &Loader::onId,  // "id"
    &Loader::onName,  // "name"
    &Loader::onBuild,  // "build"
    &Loader::onOffset,  // "offs_x"
    &Loader::onOffset,  // "offs_y"
    &Loader::onSize,  // "size_x"
    &Loader::onSize,  // "size_y"
    &Loader::onCommand,  // "command"
    &Loader::onStartTime,  // "start_time"
    &Loader::onTime,  // "time"
    &Loader::onKey,  // "key"
    &Loader::onResourceId,  // "resource_id"
    &Loader::onSeq,  // "seq"
    &Loader::onPosition,  // "x"
    &Loader::onPosition,  // "y"
    &Loader::onMaxValue,  // "max_value"
    &Loader::onColors,  // "colors"
    &Loader::onSResourceId,  // "s_resource_id"
    &Loader::onActiveSx,  // "active_sx"
    &Loader::onActiveSy,  // "active_sy"
    &Loader::onStringLen,  // "string_len"
    &Loader::onFont,  // "font"
    &Loader::onIFont,  // "ifont"
    &Loader::onSpace,  // "space"
    &Loader::onAlignCenter,  // "align_center"
    &Loader::onColor,  // "color"
    &Loader::onString,  // "string"
    &Loader::onBackground,  // "background"
};

bool Loader::keyword(int code) {
    // Guards the table index; a code outside it is passed over without a failure.
    if (code < 0 || code >= acsKeywordCount) return true;
    return (this->*handlers[code])(code);
}

bool Loader::onClose(int) { return close(); }
bool Loader::onSkip(int) { return true; }

// The type number follows the keyword, and it must be read and checked before create() picks the
// class from it.
bool Loader::onResource(int code) {
    if (state != TOP && state != SCREEN) return misplaced(code);
    const int type = num();
    if (!readOk()) return false;
    resource.reset(aciScreenResource::create(type));
    if (!resource) return fail(XLoadStatus::failure("Bad resource type...", nullptr, 1, -1));
    // Must be saved before state changes, or close() could not find the way back.
    resourceParent = state;
    state = RESOURCE;
    return true;
}

bool Loader::onEvComm(int code) {
    if (!in_state(code, EVENT)) return false;
    comm = std::make_unique<acsEvComm>();
    state = EV_COMM;
    return true;
}

bool Loader::onEvent(int code) {
    if (state != OBJECT && state != SCREEN) return misplaced(code);
    event = std::make_unique<acsEvent>();
    // The same saving of the parent as for resources, here between object and screen.
    eventParent = state;
    state = EVENT;
    return true;
}

bool Loader::onFrameSeq(int code) {
    if (!in_state(code, OBJECT)) return false;
    seq = std::make_unique<acsFrameSeq>();
    state = FRAME_SEQ;
    return true;
}

bool Loader::onObject(int code) {
    if (!in_state(code, SCREEN)) return false;
    const int type = num();
    if (!readOk()) return false;
    // create() knows plain objects, input fields and scrollers; any other type gives null and ends
    // the parse.
    object.reset(aciScreenObject::create(type));
    if (!object) return fail("Bad object type", acsKeywords[code]);
    state = OBJECT;
    return true;
}

bool Loader::onScreen(int code) {
    if (!in_state(code, TOP)) return false;
    screen = std::make_unique<acsScreen>();
    state = SCREEN;
    return true;
}

// Four block kinds carry an id. Events and their commands have none, so the option is misplaced in
// them.
bool Loader::onId(int code) {
    const int v = num();
    switch (state) {
    case RESOURCE: resource->id = v; return true;
    case FRAME_SEQ: seq->id = v; return true;
    case OBJECT: object->id = v; return true;
    case SCREEN: screen->id = v; return true;
    default: return misplaced(code);
    }
}

bool Loader::onName(int code) {
    if (!in_state(code, RESOURCE)) return false;
    in.read_string();
    if (!readOk()) return false;
    // The string is taken after readOk() has confirmed the read. The name is just stored; the
    // resource's load() opens the file later.
    resource->fileName = in.string();
    return true;
}

bool Loader::onBuild(int code) {
    if (!in_state(code, RESOURCE)) return false;
    // Accepted for any resource type, but of the four load() methods only the BMO one looks at the
    // flag and copies the screen instead of reading a file.
    resource->flags |= ACS_RES_BUILD;
    return true;
}

bool Loader::onOffset(int code) {
    // This test is what makes the cast in bmo() valid. For a built picture the offset is the
    // screen position the copy is taken from.
    if (state != RESOURCE || resource->type != ACS_RES_BMO) return misplaced(code);
    (code == ACS_KW_OFFS_X ? bmo()->offsX : bmo()->offsY) = num();
    return true;
}

// For a BMO this is the size of the screen copy; if the picture comes from a file, load()
// overwrites it. For a scroller it is the rectangle used for drawing and mouse hits.
bool Loader::onSize(int code) {
    const int v = num();
    if (state == RESOURCE && resource->type == ACS_RES_BMO) {
        (code == ACS_KW_SIZE_X ? bmo()->sx : bmo()->sy) = v;
        return true;
    }
    if (state == OBJECT && object->type == ACS_SCROLLER) {
        (code == ACS_KW_SIZE_X ? object->sx : object->sy) = v;
        return true;
    }
    return misplaced(code);
}

bool Loader::onCommand(int code) {
    if (!in_state(code, EV_COMM)) return false;
    comm->code = num();
    // The code is followed by a value for every element of args, used or not; fewer in the script
    // would shift all later reads.
    for (int& a : comm->args) a = num();
    return true;
}

bool Loader::onStartTime(int code) {
    if (!in_state(code, EV_COMM)) return false;
    comm->startTime = num();
    return true;
}

bool Loader::onTime(int code) {
    if (!in_state(code, EVENT)) return false;
    event->time = num();
    return true;
}

bool Loader::onKey(int code) {
    if (!in_state(code, EVENT)) return false;
    // Keys are appended, so repeating the option gives one event several keys.
    event->keys.push_back(num());
    return true;
}

// In a frame sequence this names the sequence's picture, in a scroller the knob. Only the number
// is stored, so the scroller's resource may stand later in the script: init() looks it up.
bool Loader::onResourceId(int code) {
    const int v = num();
    if (state == FRAME_SEQ) {
        seq->resourceId = v;
        return true;
    }
    if (state == OBJECT && object->type == ACS_SCROLLER) {
        scroller()->knobId = v;
        return true;
    }
    return misplaced(code);
}

bool Loader::onSeq(int code) {
    if (!in_state(code, FRAME_SEQ)) return false;
    // The order of the three reads is the order in the script: first frame, last frame, step.
    seq->first = num();
    seq->last = num();
    seq->step = num();
    return true;
}

bool Loader::onPosition(int code) {
    if (!in_state(code, OBJECT)) return false;
    (code == ACS_KW_X ? object->x : object->y) = num();
    return true;
}

bool Loader::onMaxValue(int code) {
    if (!objectOf(code, ACS_SCROLLER)) return false;
    scroller()->maxValue = num();
    return true;
}

bool Loader::onColors(int code) {
    if (!objectOf(code, ACS_SCROLLER)) return false;
    // Bar colour first, then the colour behind it. A bar colour of 0 makes redraw() skip both.
    scroller()->barColour = num();
    scroller()->backColour = num();
    return true;
}

bool Loader::onSResourceId(int code) {
    if (!objectOf(code, ACS_SCROLLER)) return false;
    scroller()->sId = num();
    return true;
}

bool Loader::onActiveSx(int code) {
    if (!objectOf(code, ACS_SCROLLER)) return false;
    // Left at 0, the whole width is active.
    scroller()->activeSx = num();
    return true;
}

bool Loader::onActiveSy(int code) {
    if (!objectOf(code, ACS_SCROLLER)) return false;
    scroller()->activeSy = num();
    return true;
}

bool Loader::onStringLen(int code) {
    if (!objectOf(code, ACS_INPUT_FIELD)) return false;
    const int len = num();
    // The buffer is sized from the file: a length outside what a name can hold is refused.
    if (len < 0 || len > 255) return fail("Bad string length", acsKeywords[code]);
    // Allocates the text buffer and clears it, so string_len has to stand before the field's
    // string.
    field()->set_length(len);
    return true;
}

bool Loader::onFont(int code) {
    if (!objectOf(code, ACS_INPUT_FIELD)) return false;
    field()->font = num();
    return true;
}

bool Loader::onIFont(int code) {
    if (!objectOf(code, ACS_INPUT_FIELD)) return false;
    field()->font = num();
    // Both font options share one number; this flag makes it an index into acsFonts, where just 0
    // and 1 exist. A later "font" option changes the number but does not clear the flag.
    field()->flags |= ACS_FIELD_HFONT;
    return true;
}

bool Loader::onSpace(int code) {
    if (!objectOf(code, ACS_INPUT_FIELD)) return false;
    field()->space = num();
    return true;
}

bool Loader::onAlignCenter(int code) {
    if (!objectOf(code, ACS_INPUT_FIELD)) return false;
    field()->flags |= ACS_FIELD_CENTRE;
    return true;
}

bool Loader::onColor(int code) {
    if (!objectOf(code, ACS_INPUT_FIELD)) return false;
    // The two reads run from left to right: the index, then the colour.
    const int which = num(), colour = num();
    // Index 0 also sets the current colour, so quant() sees no change on its first pass and asks
    // for no needless redraw.
    if (which == 0)
        field()->normalColour = field()->colour = colour;
    else if (which == 1)
        field()->overColour = colour;
    else if (which == 2)
        field()->editColour = colour;
    else
        return fail("Bad colour index", acsKeywords[code]);
    return true;
}

bool Loader::onString(int code) {
    if (!objectOf(code, ACS_INPUT_FIELD)) return false;
    in.read_string();
    if (!readOk()) return false;
    // The buffer is empty just while no string_len was read, since even length 0 allocates two
    // bytes. A string longer than the length is cut by set_text().
    if (field()->text.empty()) return fail("String before string_len", acsKeywords[code]);
    field()->set_text(in.string());
    return true;
}

bool Loader::onBackground(int code) {
    // The word has two forms: in a screen a number follows, in a scroller none does. There it is a
    // bare flag that draws the object's picture under the bar instead of after it.
    if (state == SCREEN) {
        screen->background = num();
        return true;
    }
    if (state == OBJECT && object->type == ACS_SCROLLER) {
        object->flags |= ACS_SCROLLER_UNDER;
        return true;
    }
    return misplaced(code);
}

XLoadStatus Loader::run() {
    while (!in.endFlag) {
        const int code = in.read_key();
        if (!readOk()) break;
        // The end code is handled before the keyword range, so it finishes the loop without a
        // failure.
        if (code == scriptEndCode) {
            in.endFlag = 1;
            break;
        }
        if (code == -1) {
            fail("Unknown keyword");
            break;
        }
        // Other codes outside the table are skipped silently; -1 has already ended the parse
        // above.
        if (code < 0 || code >= acsKeywordCount) continue;
        // The second check catches failed number reads, which the handlers mostly leave unnoticed.
        if (!keyword(code) || !readOk()) break;
    }
    return failure;
}

// Shared by both entry points: with bytes null the script is read from the file called name,
// otherwise name just labels the bytes.
XLoadStatus parse(const char* name, const std::vector<uint8_t>* bytes) {
    // The old menu goes before the new one is read, so a failed load does not leave the old one in
    // place.
    acsFreeScript();
    aciScreenDispatcherPtr = new aciScreenDispatcher;
    auto reader = std::make_unique<ScriptFile>();
    // Lends the reader out for the length of the parse; it is set back to null before the
    // unique_ptr deletes the reader.
    script_reader = reader.get();
    XLoadStatus s = bytes ? reader->load_bytes(name, *bytes) : reader->load(name);
    if (s) {
        reader->prepare(name);
        // The Loader lives in this block alone, so records still open are deleted before
        // acsFreeScript() can free the dispatcher it refers to.
        Loader loader(*reader, *aciScreenDispatcherPtr);
        s = loader.run();
    }
    reader->free();
    script_reader = nullptr;
    if (!s) acsFreeScript();
    return s;
}

}  // namespace

XLoadStatus acsLoadScript(const char* name) { return parse(name, nullptr); }

// The bytes are held by value here, so the pointer given to parse() stays valid for the whole
// call.
XLoadStatus acsLoadScriptBytes(const char* name, std::vector<uint8_t> bytes) { return parse(name, &bytes); }

void acsFreeScript() {
    if (aciScreenDispatcherPtr) {
        // The screen is closed while the dispatcher still exists. With no dispatcher nothing
        // happens, so parse() can call this on the first load as well.
        aciScreenDispatcherPtr->close_screen();
        delete aciScreenDispatcherPtr;
    }
    aciScreenDispatcherPtr = nullptr;
}

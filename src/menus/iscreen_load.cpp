// The menu script loader: the keyword loop, the relief fonts, the records left unlinked, the linking of names
// and the layout of every object.
#include "menus/iscreen_load.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>

#include "menus/hfont.h"
#include "menus/iscreen_input.h"
#include "menus/iscreen_load_state.h"
#include "menus/iscreen_options.h"
#include "menus/script_file.h"

int iscreen_hfont_count = 1;

namespace iscreen_loader {
// Set from readStream until endLoader and null otherwise; loaderState owns the object.
Loader* L = nullptr;
}  // namespace iscreen_loader

using namespace iscreen_loader;

namespace {

// Marks the fonts created here, so that iscreen_free_fonts leaves alone a font some other code put
// into iscreen_hfonts.
HFont* ownFonts[iscreenHFontCount] = {};

// Adds every record held in the lists of `r` (by its kind) to `held`.
void collectHeld(const Made& m, std::unordered_set<const iScrListItem*>& held) {
    auto add = [&](const XElementList& list) {
        for (iScrListItem* p = list.head; p; p = p->next)
            held.insert(p);
    };
    // Elements and commands fall to the default, since no list of theirs is followed here.
    switch (m.kind) {
    case Made::Screen: {
        auto* s = static_cast<iScrScreen*>(m.record);
        add(s->objects);
        add(s->events);
        add(s->terrainObjects);
        break;
    }
    case Made::Object: {
        auto* o = static_cast<iScrObject*>(m.record);
        add(o->events);
        add(o->elements);
        break;
    }
    case Made::Event: add(static_cast<iScrEvent*>(m.record)->commands); break;
    default: break;
    }
}

// Deletes the records that no list holds (blocks left open, or closed where nothing links them); the names
// registered for them stay registered without a record.
void sweepUnlinked() {
    // Works in three passes: gather what is held, clear the ID entries of the rest, then delete
    // the rest. A record counts as held even when its holder is itself unlinked, so for a loose
    // event with two commands only the event is deleted by the loop below.
    std::unordered_set<const iScrListItem*> held;
    for (const Made& m : L->made)
        collectHeld(m, held);
    if (iscreen_dispatcher) {
        for (iScrListItem* p = iscreen_dispatcher->head; p; p = p->next)
            held.insert(p);
        for (iScrListItem* p = iscreen_dispatcher->globalObjects.head; p; p = p->next)
            held.insert(p);
    }
    std::unordered_set<const iScrListItem*> gone;
    for (const Made& m : L->made)
        if (!held.count(m.record))
            gone.insert(m.record);
    // The table and the ID lists are cleared before the deletes, so that a later lookup by number
    // or name finds null and not a freed record.
    if (!gone.empty() && iscreen_id_table) {
        for (int n = 0; n < iscreenIdTableSize; ++n)
            if (gone.count(iscreen_id_table[n])) {
                iscreen_id_table[n] = nullptr;
                L->idKinds[n] = RecordKind::None;
            }
        auto purge = [&](XElementList& ids) {
            iscreen_each<iScrIdEntry>(ids, [&](iScrIdEntry* e) {
                if (gone.count(e->record))
                    e->record = nullptr;
            });
        };
        if (iscreen_dispatcher) {
            purge(iscreen_dispatcher->ids);
            iscreen_each<iScrScreen>(*iscreen_dispatcher, [&](iScrScreen* sc) { purge(sc->ids); });
        }
    }
    for (const Made& m : L->made) {
        if (held.count(m.record))
            continue;
        // The kind stored when the record was made picks the concrete type for the delete; a wrong
        // kind would delete through the wrong type.
        switch (m.kind) {
        case Made::Screen: delete static_cast<iScrScreen*>(m.record); break;
        case Made::Object: iscreen_delete_object(static_cast<iScrObject*>(m.record)); break;
        case Made::Element: iscreen_delete_element(static_cast<iScrElement*>(m.record)); break;
        case Made::Event: delete static_cast<iScrEvent*>(m.record); break;
        case Made::Command: delete static_cast<iScrCommand*>(m.record); break;
        }
    }
    // The sweep runs at the end of readStream and again from endLoader. With the list emptied, the
    // second run finds nothing to do and does not touch records already deleted.
    L->made.clear();
}

std::unique_ptr<Loader> loaderState;
std::unique_ptr<ScriptFile> loaderReader;

// Ends a load and can be called when none is running. The sweep has to come first, because it
// reads L and the records, and the global reader pointer is dropped before its object is
// destroyed.
void endLoader() {
    if (L)
        sweepUnlinked();
    if (script_reader == loaderReader.get())
        script_reader = nullptr;
    loaderReader.reset();
    loaderState.reset();
    L = nullptr;
}

// The status is taken by value on purpose: callers pass L->status, which lives in the Loader that
// endLoader destroys. The fonts and the whole script go too, so a failed load leaves no dispatcher
// behind.
XLoadStatus failLoad(XLoadStatus s) {
    endLoader();
    iscreen_free_fonts();
    iscreen_free_script();
    return s;
}

// Whether an element of `kind` can be the target of the command: the video commands need a video, text input a
// STRING or an S_STRING, "change_scroller" a SCROLLER.
bool elementFits(int code, int targetKind, int kind) {
    // The target kind is tested before the command code, so a scroller target accepts nothing but
    // a SCROLLER whatever the command is.
    if (targetKind == ISCR_TARGET_SCROLLER)
        return kind == ISCR_SCROLLER;
    switch (code) {
    case ISCR_CMD_CHANGE_AVI: case ISCR_CMD_NEXT_AVI: case ISCR_CMD_PREV_AVI: case ISCR_CMD_STOP_AVI:
    case ISCR_CMD_PLAY_AVI: return kind == ISCR_AVI;
    case ISCR_CMD_INPUT_STRING: return kind == ISCR_STRING || kind == ISCR_S_STRING;
    default: return true;
    }
}

// Resolves the targets of the commands of a list of events through the current ID list.
void resolveTargets(const XElementList& events) {
    iscreen_each<iScrEvent>(events, [](iScrEvent* ev) {
        iscreen_each<iScrCommand>(ev->commands, [](iScrCommand* c) {
            // The walk over the list cannot be stopped from inside, so after a failure the
            // remaining commands are passed over one by one.
            if (!L->ok())
                return;
            if (c->targetKind == ISCR_TARGET_NONE) {
                c->target = nullptr;
                c->targetId = -1;
                return;
            }
            const int n = iscreen_find_id(c->targetName.c_str());
            const RecordKind k = recordKindOf(n);
            bool fits = false;
            // Numbers 0 and 1 skip the test of the record kind: readStream registers SELECTED_OBJ
            // and TERRAIN_OBJ first, with no record behind them. They fit object targets only, and
            // the command is then told apart by targetId.
            if (n == 0 || n == 1)
                fits = c->targetKind == ISCR_TARGET_OBJECT;
            else if (c->targetKind == ISCR_TARGET_OBJECT)
                fits = k == RecordKind::Object;
            else if (c->targetKind == ISCR_TARGET_SCREEN)
                fits = k == RecordKind::Screen;
            else if (k == RecordKind::Element)
                fits = elementFits(c->code, c->targetKind, static_cast<iScrElement*>(iscreen_id_table[n])->kind);
            if (n == -1 || !fits) {
                L->fail("Object not found", c->targetName.c_str());
                return;
            }
            c->target = iscreen_id_table[n];
            c->targetId = i16(n);
        });
    });
}

// With `bytes` null the script is read from the file `name`, otherwise the bytes are moved out of
// the vector. On success L, the reader and the fonts stay alive, because the linking still needs
// L; on failure failLoad has already released everything.
XLoadStatus readStream(const char* name, std::vector<uint8_t>* bytes) {
    endLoader();
    iscreen_free_script();
    loaderState = std::make_unique<Loader>();
    L = loaderState.get();
    iscreen_dispatcher = new iScreenDispatcher;
    XLoadStatus fonts = iscreen_load_fonts();
    if (!fonts.ok())
        return failLoad(fonts);
    L->ids = &iscreen_dispatcher->ids;
    // The empty parentheses zero the table, so a number not yet given to a record reads as null.
    iscreen_id_table = new iScrListItem*[iscreenIdTableSize]();
    L->idKinds.assign(iscreenIdTableSize, RecordKind::None);
    loaderReader = std::make_unique<ScriptFile>();
    L->reader = loaderReader.get();
    script_reader = L->reader;
    XLoadStatus s = bytes ? L->reader->load_bytes(name, std::move(*bytes)) : L->reader->load(name);
    if (!s.ok())
        return failLoad(s);
    L->reader->prepare(name);
    // These two names must be registered before the first keyword is handled, since resolveTargets
    // relies on their numbers being 0 and 1.
    registerId("SELECTED_OBJ", nullptr, RecordKind::None);
    registerId("TERRAIN_OBJ", nullptr, RecordKind::None);
    while (!L->reader->endFlag && L->ok()) {
        const int code = L->reader->read_key();
        if (!readerOk())
            break;
        if (code == scriptEndCode) {
            L->reader->endFlag = 1;
            break;
        }
        if (code == -1) {
            L->fail("Unknown keyword");
            break;
        }
        // Only -1 counts as an unknown keyword; other codes outside the table, such as one equal
        // to menuScriptKeywordCount, are skipped without an error unless they are the end code.
        if (code < 0 || code >= menuScriptKeywordCount)
            continue;
        keyword(code);
        // The result can be dropped, as the loop condition tests L->ok() before the next key is
        // read.
        readerOk();
    }
    if (!L->ok())
        return failLoad(L->status);
    sweepUnlinked();
    return XLoadStatus::success();
}

}  // namespace

XLoadStatus iscreen_load_fonts() {
    const int count = iscreen_hfont_count < iscreenHFontCount ? iscreen_hfont_count : iscreenHFontCount;
    for (int n = 0; n < count; ++n) {
        // A slot already filled is kept and not entered in ownFonts, so repeated calls load
        // nothing twice.
        if (iscreen_hfonts[n])
            continue;
        char name[64];
        // Numbers below ten get a leading zero: 3 gives "hfont03.fnh", 12 gives "hfont12.fnh".
        std::snprintf(name, sizeof name, "resource/iscreen/fonts/hfont%s%d.fnh", n <= 9 ? "0" : "", n);
        auto* f = new HFont;
        XLoadStatus s = f->load(name);
        // Fonts loaded before the failing one stay in place; readStream frees them through
        // failLoad.
        if (!s.ok()) {
            delete f;
            return s;
        }
        iscreen_hfonts[n] = ownFonts[n] = f;
    }
    return XLoadStatus::success();
}

void iscreen_free_fonts() {
    for (int n = 0; n < iscreenHFontCount; ++n)
        if (ownFonts[n]) {
            // The slot is cleared only if it still shows our font, so a replacement put there
            // since is kept.
            if (iscreen_hfonts[n] == ownFonts[n])
                iscreen_hfonts[n] = nullptr;
            delete ownFonts[n];
            ownFonts[n] = nullptr;
        }
}

int iscreen_find_id(const char* name) {
    if (!name || !iscreen_dispatcher)
        return -1;
    // The current list comes first, so a screen's own name hides an equal global one. Once the
    // loader has ended, only the global list is searched.
    const XElementList* lists[] = {L ? L->ids : nullptr, &iscreen_dispatcher->ids};
    for (const XElementList* list : lists)
        if (list)
            for (iScrListItem* p = list->head; p; p = p->next)
                if (p->name == name)
                    return static_cast<iScrIdEntry*>(p)->number;
    return -1;
}

// The dispatcher must exist. After the first failed layout the remaining objects are skipped and
// that status is returned; a screen's prompts are made only after its own objects were laid out.
XLoadStatus iscreen_layout_all() {
    XLoadStatus status;
    auto lay = [&](iScrObject* o) {
        if (status.ok())
            status = o->calc_layout();
    };
    iscreen_each<iScrObject>(iscreen_dispatcher->globalObjects, lay);
    iscreen_each<iScrScreen>(*iscreen_dispatcher, [&](iScrScreen* s) {
        iscreen_each<iScrObject>(s->objects, lay);
        iscreen_each<iScrObject>(s->terrainObjects, lay);
        if (status.ok())
            s->make_prompts();
    });
    return status;
}

XLoadStatus iscreen_link_objects() {
    if (!L || !iscreen_dispatcher)
        return XLoadStatus::failure("Object not found", nullptr, 1, -1);
    // Reading may have left another list current, and the commands of global objects must resolve
    // against the global names.
    L->ids = &iscreen_dispatcher->ids;
    iscreen_each<iScrObject>(iscreen_dispatcher->globalObjects, [](iScrObject* o) { resolveTargets(o->events); });
    iscreen_each<iScrScreen>(*iscreen_dispatcher, [](iScrScreen* s) {
        if (!L->ok())
            return;
        // From here names are looked up in this screen's list first, then in the global one.
        L->ids = &s->ids;
        // A screen may have no default object; a name that is given must belong to an object, or
        // the whole load fails.
        if (!s->defaultObjName.empty()) {
            const int n = iscreen_find_id(s->defaultObjName.c_str());
            if (recordKindOf(n) != RecordKind::Object) {
                L->fail("Object not found", s->defaultObjName.c_str());
                return;
            }
            auto* o = static_cast<iScrObject*>(iscreen_id_table[n]);
            s->defaultObj = s->selected = o;
            o->flags |= ISCR_OBJ_SELECTED;
        }
        resolveTargets(s->events);
        iscreen_each<iScrObject>(s->objects, [](iScrObject* o) { resolveTargets(o->events); });
    });
    if (!L->ok())
        return L->status;
    const int n = iscreen_find_id(iscreen_dispatcher->defaultScreenName.c_str());
    if (recordKindOf(n) != RecordKind::Screen) {
        L->fail("Object not found", iscreen_dispatcher->defaultScreenName.c_str());
        return L->status;
    }
    L->failWith(iscreen_layout_all());
    if (!L->ok())
        return L->status;
    // Set last, so the current screen changes only when linking and layout have both succeeded.
    iscreen_dispatcher->curScreen = static_cast<iScrScreen*>(iscreen_id_table[n]);
    return XLoadStatus::success();
}

XLoadStatus iscreen_read_script_bytes(const char* name, std::vector<uint8_t> bytes) {
    return readStream(name, &bytes);
}

// Needs a successful read before it. Without one L is null, the linking fails, and failLoad then
// also frees a script that was loaded earlier.
XLoadStatus iscreen_finish_script() {
    XLoadStatus s = iscreen_link_objects();
    if (!s.ok())
        return failLoad(s);
    endLoader();
    iscreen_free_fonts();
    return XLoadStatus::success();
}

XLoadStatus iscreen_load_script_bytes(const char* name, std::vector<uint8_t> bytes) {
    XLoadStatus s = readStream(name, &bytes);
    // A failed read has already cleaned up after itself, so its status is simply passed on.
    return s.ok() ? iscreen_finish_script() : s;
}

XLoadStatus iscreen_load_script(const char* name) {
    XLoadStatus s = readStream(name, nullptr);
    return s.ok() ? iscreen_finish_script() : s;
}

int iscreen_keyword_code(const char* word) {
    if (!word)
        script_error("Null ID pointer");
    // The match is exact and case-sensitive, and the index found is the same code that readStream
    // hands to keyword().
    for (int code = 0; code < menuScriptKeywordCount; ++code)
        if (std::strcmp(menuScriptKeywords[code], word) == 0)
            return code;
    return -1;
}

void iscreen_free_script() {
    // Must come before the dispatcher is deleted, because the sweep walks its lists. The pointers
    // are set to null below, so a second call does no harm.
    endLoader();
    // The option table and the key-binding fields point into the script's records.
    iscreen_free_option_table();
    iscreen_free_key_objects();
    delete iscreen_dispatcher;
    iscreen_dispatcher = nullptr;
    // Frees only the array of pointers; the records it points to are not deleted through it.
    delete[] iscreen_id_table;
    iscreen_id_table = nullptr;
}

// The coded test screen "ExtScreen01" that "jump_ext_scr" makes on demand.
#include "menus/iscreen_game_commands.h"

#include <initializer_list>

#include "menus/iscreen_records.h"
#include "lib/zurur/xreader.h"

namespace {

// Command codes of the screen's events.
enum : int16_t { kRiseScr = 4, kHideScr = 5, kJumpScr = 7, kScaleObj = 9, kChangeScroller = 11,
                 kChangeTrigger = 12 };

// The int time is narrowed to int16_t, the width of the record's field. The event belongs to no
// list until the caller hands it to a screen's or object's add_event.
iScrEvent* newEvent(int time, std::initializer_list<int> keys) {
    iScrEvent* e = iscreen_create_event(nullptr);
    e->time = static_cast<int16_t>(time);
    for (int k : keys)
        e->add_key(k);
    return e;
}

// Appends a command in script order (the list runs newest first, as the loader leaves it).
iScrCommand* addCommand(iScrEvent* e, int16_t code, int start, int time, const char* target = nullptr,
                        int16_t kind = ISCR_TARGET_NONE) {
    iScrCommand* c = iscreen_create_command(nullptr);
    c->code = code;
    c->startTime = static_cast<int16_t>(start);
    c->time = static_cast<int16_t>(time);
    // Without a target name the kind argument is ignored, so a caller that passes a kind must pass
    // a name too.
    if (target) {
        c->set_target_name(target);
        c->targetKind = kind;
    }
    e->add_command(c);
    // The command is already linked when it is returned; the caller may still fill its parameters
    // through this pointer.
    return c;
}

// Lays the object out and adds it to the screen; a failure ends the program with its record.
void addObject(iScrScreen* s, iScrObject* o) {
    // Layout sizes the elements, so they must all be in the object before this call.
    xtAbortOnFailure(o->calc_layout());
    xtAbortOnFailure(s->add_object(o));
}

}  // namespace

// Command targets are stored here by name only. They stay unresolved until the screen's link()
// runs, which this function does not call.
iScrScreen* iscreen_build_test_screen() {
    iScrScreen* s = iscreen_create_screen("ExtScreen01", nullptr);

    // The three commands fill the event's 7 quants end to end: hide covers 0 to 2, the jump takes
    // 3, and rise covers 4 to 6.
    iScrEvent* own = newEvent(7, {44, 40, 41});
    addCommand(own, kHideScr, 0, 3);
    addCommand(own, kJumpScr, 3, 1, "Main Screen", ISCR_TARGET_SCREEN);
    addCommand(own, kRiseScr, 4, 3);
    s->add_event(own);

    iScrObject* coin = iscreen_create_object("Obj00", nullptr);
    auto* bitmap = static_cast<iScrBitmapElement*>(iscreen_create_element(ISCR_BITMAP, nullptr, nullptr));
    bitmap->add_file("bitmap/coin.bmp");
    bitmap->nullLevel = -10;
    bitmap->bmpNullLevel = 145;
    coin->add_element(bitmap);
    // The two scalings run back to back, 0 to 9 towards 128 and 10 to 19 towards 256, so they end
    // within the event's 21 quants.
    iScrEvent* scale = newEvent(21, {-1, -2, 80});
    iScrCommand* shrink = addCommand(scale, kScaleObj, 0, 10, "Obj00", ISCR_TARGET_OBJECT);
    shrink->param[0] = 128;
    iScrCommand* grow = addCommand(scale, kScaleObj, 10, 10, "Obj00", ISCR_TARGET_OBJECT);
    grow->param[0] = 256;
    coin->add_event(scale);
    addObject(s, coin);

    iScrTrigger* trigger = iscreen_create_trigger("Test trigger", nullptr);
    trigger->y = 250;
    // The default is 2 states, so the count is raised before the table is made. The loop below
    // writes states by index, which does not grow a vector.
    trigger->numState = 3;
    trigger->alloc_states();
    const char* const texts[3] = {"FIRST", "SECOND", "THIRD"};
    for (int n = 0; n < 3; ++n) {
        auto* t = static_cast<iScrStringElement*>(iscreen_create_element(ISCR_STRING, nullptr, nullptr));
        t->set_text(texts[n]);
        // State starts at 0, so "FIRST" is shown and the other two texts begin hidden.
        if (n != trigger->state)
            t->flags |= ISCR_EL_HIDDEN;
        // The same element goes into both the state table, indexed by state number, and the
        // object's element list.
        trigger->states[static_cast<size_t>(n)] = t;
        trigger->add_element(t);
    }
    iScrEvent* change = newEvent(5, {-1, -2, 84});
    addCommand(change, kChangeTrigger, 0, 5, "Test trigger", ISCR_TARGET_OBJECT);
    trigger->add_event(change);
    addObject(s, trigger);

    iScrObject* terrain = iscreen_create_object("TERRAIN_OBJECT", nullptr);
    terrain->y = 150;
    auto* ground = static_cast<iScrTerrainElement*>(iscreen_create_element(ISCR_TERRAIN, nullptr, nullptr));
    ground->sizeX = ground->sizeY = 80;
    ground->scale = 128;
    ground->nullLevel = ground->targetNullLevel = 20;
    terrain->add_element(ground);
    // This object goes in through add_terrain_object instead of add_object, so addObject cannot be
    // used and the layout is done here.
    xtAbortOnFailure(terrain->calc_layout());
    s->add_terrain_object(terrain);

    iScrObject* bar = iscreen_create_object("Scroller object", nullptr);
    bar->y = 350;
    // The element needs its name because the slide event's command targets it by that name.
    auto* scroller =
        static_cast<iScrScrollerElement*>(iscreen_create_element(ISCR_SCROLLER, "Test scroller", nullptr));
    scroller->add_file("bitmap/scroller.bmp");
    // Both values are set together, as show_value() would leave them, so the shown position starts
    // equal to the real one.
    scroller->value = scroller->shownValue = 3;
    scroller->maxValue = 8;
    scroller->dir = 2;
    scroller->space = 2;
    scroller->bmpNullLevel = 110;
    bar->add_element(scroller);
    iScrEvent* slide = newEvent(5, {-1, -2});
    addCommand(slide, kChangeScroller, 0, 5, "Test scroller", ISCR_TARGET_SCROLLER);
    bar->add_event(slide);
    addObject(s, bar);

    iScrObject* video = iscreen_create_object("AVI object", nullptr);
    auto* avi = static_cast<iScrAviElement*>(iscreen_create_element(ISCR_AVI, "Test AVI", nullptr));
    avi->add_file("avi/mech1.avi");
    avi->borderSize = 16;
    avi->borderLevel = 20;
    avi->nullLevel = 83;
    video->add_element(avi);
    addObject(s, video);
    return s;
}

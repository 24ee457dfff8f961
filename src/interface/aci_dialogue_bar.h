// The dialogue bar of a town's location screen: a row of dialogue menus drawn into a picture of its own and copied,
// as a band that the player can drag, into a bitmap element of the screen.
#pragma once

#include <cstdint>

#include "media/aci_buffer_draw.h"
#include "interface/aci_list.h"

struct fncMenu;
struct iScrBitmapElement;
struct iScrObject;

// aciDialogueBar flags.
enum : int32_t { DB_REDRAW = 1, DB_PREPARED = 2 };

class aciDialogueBar {
public:
    // The picture column shown at the bound element's left edge is minus this value.
    int32_t scrollOffset = 0;
    int32_t flags = 0;
    // The bound element's rectangle on the screen.
    int32_t x = 0, y = 0, width = 0, height = 0;
    int32_t spacing = 5;
    iScrBitmapElement* element = nullptr;  // the location screen's element the band is copied into (not owned)
    iScrBitmapElement* picture = nullptr;  // owned
    aciElementList menus;                  // fncMenu, owned; newest at the head
    fncMenu* subjectMenu = nullptr;

    aciDialogueBar() = default;
    ~aciDialogueBar();
    aciDialogueBar(const aciDialogueBar&) = delete;
    aciDialogueBar& operator=(const aciDialogueBar&) = delete;

    // Binds the bar to a BITMAP element of a screen object: the rectangle is the object's size at the object's
    // position plus the element's, less the screen's horizontal offset.
    void bind(iScrObject* object, iScrBitmapElement* bound, int screenOffset);

    void prepare();
    void clear();
    // Takes the menu (owned from now on) as the next one of the row; a nonzero `subject` makes it the subject menu.
    void add_menu(fncMenu* menu, int subject);
    void size_picture();
    void centre_menus();
    void request_redraw() { flags |= DB_REDRAW; }
    void redraw();
    void show();
    // Has the bound element's object drawn again at the next pass, as it stands: the terrain brush repaints the map
    // under the bar, also while the bar holds no menus and is not redrawn.
    void touch();
    // A left click at the screen point (x, y).
    void click(int px, int py);
    void scroll(int dx);
    // The subject menu's current text, or null.
    const char* subject_text() const;

    // Whether the screen point lies in the bar's rectangle (right and bottom edges excluded).
    bool inside(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }

private:
    aciBuffer pictureBuffer;
    void free_menus();
};

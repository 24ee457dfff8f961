// The interface's bitmap menus (small pictures of option states, such as the camera settings, shown in a function
// menu) and the picture objects of the driving panel (its backgrounds and XBM outlines).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "interface/aci_list.h"
#include "media/aci_picture.h"

struct fncMenu;

// aciBitmapMenu flags.
enum : int32_t { BM_COMPOSE = 1, BM_SCALED = 2 };
// aciBitmapMenuItem flags.
enum : int32_t { BMI_LOADED = 1 };

// The camera items of the bitmap menus and the menu options they show.
enum : int32_t { BMI_CAMERA_TURN = 1, BMI_CAMERA_SCALE = 2, BMI_CAMERA_SLOPE = 3 };

struct aciBitmapMenuItem : aciElement {
    int32_t id = 0;
    int32_t x = 0, y = 0;
    int32_t sizeX = 0, sizeY = 0, numFrames = 0;
    int32_t state = 0;
    int32_t flags = 0;
    std::string fname;
    bmlObject frames;

    // Reads the frames (short form) once; a camera item then takes its option's value as its state. The caller
    // ends the program on a failure with the reader's record.
    XLoadStatus load();
    void free();
    bool hit(int px, int py) const { return px >= x && py >= y && px < x + sizeX && py < y + sizeY; }
};

struct aciBitmapMenu : aciElement {
    int32_t id = 0;
    int32_t sizeX = 0, sizeY = 0;
    int32_t reserved[2] = {0, 0};
    int32_t flags = BM_COMPOSE;
    int32_t activeTime = 0, curTimer = 0;
    aciElementList items;  // owned, newest first
    std::vector<uint8_t> buffer;
    fncMenu* opener = nullptr;

    aciBitmapMenu() = default;
    aciBitmapMenu(const aciBitmapMenu&) = delete;
    aciBitmapMenu& operator=(const aciBitmapMenu&) = delete;
    ~aciBitmapMenu() override;

    void add(aciBitmapMenuItem* item) { items.link(item); }
    // The items' pictures, the buffer and the items' places; the caller ends the program on a failure with the
    // reader's record.
    XLoadStatus prepare();
    // Once: the items' positions in thousandths of the menu become the top-left pixels of their pictures.
    void scale();
    void compose();
    // A click at a point relative to the menu: the item hit shows its next state; none hit closes the menu.
    void click(int px, int py);
    // Returns the function menu that opened it to function 0 (mode 1 or -1 also redraws that menu).
    void close(int mode);
    // Centred in the box (x, y, w, h).
    void draw(int x, int y, int w, int h);
    void free_pictures();
};

// The panel's picture objects: the backgrounds (raw BMP pictures with an id) and the XBM outlines, and the current
// outline.
struct aciPanelPictures {
    std::vector<std::unique_ptr<bmlObject>> backgrounds;
    std::vector<std::unique_ptr<ibsObject>> outlines;
    ibsObject* curIBS = nullptr;
    int32_t curID = 0;  // the remembered layout id (the script's cur_ibs)

    // Gives every outline the background of its bground id (none when no id matches) and makes the first outline
    // of `curID` current.
    void bind();
    // The outline of that id becomes current and is applied ("IBS object not present" when there is none).
    XLoadStatus select_IBS(int id, aciElementList& indicators);
    // Remembers the current outline's id, reads its spans and places the indicators around it ("curIBS object not
    // present" without one).
    XLoadStatus set_curIBS(aciElementList& indicators);
};

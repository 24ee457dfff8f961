// The interface's bitmap menus and the panel's picture objects.
#include "interface/aci_bitmap_menu.h"

#include <algorithm>

#include "media/aci_buffer_draw.h"
#include "interface/aci_indicator.h"
#include "interface/aci_scheme.h"
#include "lib/dozuve/xgraph.h"
#include "lib/zurur/xerrh.h"
#include "menus/iscreen_options.h"

// Loads, lays out, composes and draws menus of small pictures, and pairs the panel's outlines with
// their backgrounds. prepare loads the items before scale, which needs the picture sizes to centre
// them, and sets BM_COMPOSE. The next draw then runs compose, and later draws reuse its buffer. On
// the panel side, bind resolves ids to pointers, and select_IBS switches the outline and hands
// over to set_curIBS, which loads it and places the indicators.
XLoadStatus aciBitmapMenuItem::load() {
    if (flags & BMI_LOADED)
        return XLoadStatus::success();
    // An item without a file name never gets BMI_LOADED, so a camera item of that kind takes its
    // option's value again on each load.
    if (!fname.empty()) {
        frames.flags = BML_NO_OFFSET;
        XLoadStatus s = frames.load(fname.c_str());
        if (!s)
            return s;
        sizeX = frames.SizeX;
        sizeY = frames.SizeY;
        numFrames = frames.SizeZ;
        flags |= BMI_LOADED;
    }
    switch (id) {
    case BMI_CAMERA_TURN: state = iscreen_option_value(OPTION_CAMERA_TURN); break;
    case BMI_CAMERA_SCALE: state = iscreen_option_value(OPTION_CAMERA_SCALE); break;
    case BMI_CAMERA_SLOPE: state = iscreen_option_value(OPTION_CAMERA_SLOPE); break;
    default: break;
    }
    return XLoadStatus::success();
}

void aciBitmapMenuItem::free() {
    frames.free_data();
    flags &= ~BMI_LOADED;
}

aciBitmapMenu::~aciBitmapMenu() {
    aciElement* e = items.head;
    while (e) {
        // The successor is read before the delete, because the element's next pointer goes with
        // it.
        aciElement* n = e->next;
        delete e;
        e = n;
    }
}

XLoadStatus aciBitmapMenu::prepare() {
    for (aciElement* e = items.head; e; e = e->next) {
        XLoadStatus s = static_cast<aciBitmapMenuItem*>(e)->load();
        if (!s)
            return s;
    }
    // A negative size counts as 0 and gives an empty buffer, which compose and draw skip.
    buffer.assign(static_cast<size_t>(std::max(sizeX, 0)) * static_cast<size_t>(std::max(sizeY, 0)), 0);
    flags |= BM_COMPOSE;
    scale();
    return XLoadStatus::success();
}

void aciBitmapMenu::scale() {
    // The results overwrite x and y, so a second pass would take pixels for thousandths.
    if (flags & BM_SCALED)
        return;
    for (aciElement* e = items.head; e; e = e->next) {
        auto* it = static_cast<aciBitmapMenuItem*>(e);
        // For example, x = 500 in a menu 200 wide with a picture 40 wide gives 100 - 20 = 80. The
        // 64-bit product cannot overflow.
        it->x = static_cast<int32_t>(int64_t(sizeX) * it->x / 1000) - it->sizeX / 2;
        it->y = static_cast<int32_t>(int64_t(sizeY) * it->y / 1000) - it->sizeY / 2;
    }
    flags |= BM_SCALED;
}

void aciBitmapMenu::compose() {
    if (buffer.empty())
        return;
    std::fill(buffer.begin(), buffer.end(), static_cast<uint8_t>(aciSchemeByte(0)));
    const aciBuffer buf{buffer.data(), sizeX, sizeY, sizeX};
    for (aciElement* e = items.head; e; e = e->next) {
        const auto* it = static_cast<const aciBitmapMenuItem*>(e);
        // An item whose state has no frame is left out of the picture.
        if (const uint8_t* f = it->frames.frame(it->state))
            aciPutSprite(it->x, it->y, it->sizeX, it->sizeY, f, buf);
    }
    flags &= ~BM_COMPOSE;
}

void aciBitmapMenu::draw(int x, int y, int w, int h) {
    if (flags & BM_COMPOSE)
        compose();
    if (!buffer.empty())
        xgrScreen.putspr(x + (w - sizeX) / 2, y + (h - sizeY) / 2, sizeX, sizeY, buffer.data(), XGR_BLACK_FON);
}

void aciBitmapMenu::free_pictures() {
    for (aciElement* e = items.head; e; e = e->next)
        static_cast<aciBitmapMenuItem*>(e)->free();
    // Swapping with an empty vector gives up the storage, which clear() would keep reserved.
    std::vector<uint8_t>().swap(buffer);
}

void aciPanelPictures::bind() {
    for (const auto& o : outlines) {
        // Cleared first, so an outline without a matching background does not keep an earlier
        // pointer.
        o->back = nullptr;
        for (const auto& b : backgrounds)
            if (b->ID == o->bGroundID) {
                o->back = b.get();
                break;
            }
    }
    curIBS = nullptr;
    for (const auto& o : outlines)
        if (o->ID == curID) {
            curIBS = o.get();
            break;
        }
}

XLoadStatus aciPanelPictures::select_IBS(int id, aciElementList& indicators) {
    // The old outline's data goes before the search, so selecting the current id again also
    // reloads it.
    if (curIBS)
        curIBS->free_data();
    curIBS = nullptr;
    for (const auto& o : outlines)
        if (o->ID == id) {
            curIBS = o.get();
            break;
        }
    if (!curIBS)
        xtErrorLog.abort("IBS object not present", 1, id);
    return set_curIBS(indicators);
}

XLoadStatus aciPanelPictures::set_curIBS(aciElementList& indicators) {
    if (!curIBS)
        xtErrorLog.abort("curIBS object not present", 1, -1);
    // The id is remembered before the load, so it stays changed even when the load fails.
    curID = curIBS->ID;
    XLoadStatus s = curIBS->load();
    if (!s)
        return s;
    aciPlaceIndicators(*curIBS, indicators);
    return s;
}

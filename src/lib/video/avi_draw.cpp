// Puts a player's current frame into the palette screen.
#include <mutex>

#include "lib/dozuve/xgraph.h"
#include "lib/video/aviplayer.h"

void avi_draw(AviPlayer* player, int x, int y) {
    if (!player || !xgrScreen.ScreenBuf)
        return;
    std::lock_guard<std::mutex> lock(player->mutex);
    if (!player->hasFrame)
        return;
    xgrScreen.putspr(x, y, player->width, player->height, player->pixels.data(), XGR_BLACK_FON | XGR_CLIPPED);
}

// The video operations the menus call, the list of open players and the exit function that closes them.
#include <cstring>

#include "lib/video/aviplayer.h"
#include "lib/zurur/xrto.h"

// Creates, controls and destroys video players, which belong to this list from a successful
// avi_open until avi_close. A new player is stopped, so avi_play has to come before avi_next_frame
// can decode. Copying a frame takes the player's mutex, which is also held while a decoded frame
// is converted.
XDList AviPlayerList;

int avi_open(const char* file, int flags, int ignored, AviPlayer** out) {
    auto* player = new AviPlayer;
    if (!player->open(file, flags, ignored)) {
        delete player;
        if (out)
            *out = nullptr;
        return 0;
    }
    if (out)
        *out = player;
    AviPlayerList.append(player);
    xt_add_exit_function(avi_close_all, AVI_EXIT_FUNCTION_ID);  // registers once: entries are kept by identifier
    return 1;
}

void avi_play(AviPlayer* player, int value1, int value2) {
    if (!player)
        return;
    player->stopped = 0;
    player->playValue1 = value1;
    player->playValue2 = value2;
}

void avi_stop(AviPlayer* player) {
    if (player)
        player->stopped = 1;
}

void avi_next_frame(AviPlayer* player) {
    if (player)
        player->next_frame();
}

// The caller's buffer must hold width * height bytes; it stays unchanged until a first frame
// exists.
void avi_copy_frame(AviPlayer* player, char* out) {
    if (!player || !out)
        return;
    std::lock_guard<std::mutex> lock(player->mutex);
    if (player->hasFrame)
        std::memcpy(out, player->pixels.data(), player->pixels.size());
}

// Taking and releasing the lock waits for a conversion in progress. The pointer leads to the
// player's own array, which later frames rewrite.
const unsigned char* avi_palette(AviPlayer* player) {
    if (!player)
        return nullptr;
    { std::lock_guard<std::mutex> lock(player->mutex); }
    return player->palette;
}

int avi_width(AviPlayer* player) { return player ? player->width : 0; }
int avi_height(AviPlayer* player) { return player ? player->height : 0; }

void avi_close(AviPlayer* player) {
    if (!player)
        return;
    // Only a player of the list is ours to free.
    bool listed = false;
    // Compares addresses without touching the player, so a pointer no longer listed is ignored.
    for (XListElement* e = AviPlayerList.first; e; e = e->next)
        if (e == player) {
            listed = true;
            break;
        }
    if (!listed)
        return;
    AviPlayerList.remove(player);
    player->close();
    delete player;
}

void avi_close_all() {
    // Each avi_close unlinks the head, so the loop ends with an empty list.
    while (AviPlayerList.first)
        avi_close(static_cast<AviPlayer*>(AviPlayerList.first));
}

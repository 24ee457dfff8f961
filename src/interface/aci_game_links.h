// The links by which the interface reaches the game above it (the exit picture of the game's picture object): set
// once as the program starts by the file that owns the service; links to code, not state: the program reset leaves
// them. While one is null its call does nothing.
#pragma once

struct AciGameLinks {
    // Stops the music; the picture object shows the edition's exit picture and then ends the program
    // (game/flow/picture_endings.h: aciPrepareExitImage).
    void (*prepareExitImage)() = nullptr;
};
extern AciGameLinks aciGameLinks;

inline void aciShowExitImage() {
    if (aciGameLinks.prepareExitImage)
        aciGameLinks.prepareExitImage();
}

// The dressing of the full-screen picture object: the ending pictures by the game's end with their text pages, the
// step that pages them, and the exit picture.
#pragma once

// Leaving the game: the ending picture of `gameEndType` (with the dialogue's final text as its pages), the
// results screen's request (8), or straight to the main menu; `gameEndType` becomes 0.
void aciPrepareImages();
// One step of a picture with text pages: nonzero when its showing ends.
int aciImageQuant();
// Stops the music; the picture object shows the edition's exit picture and then ends the program.
void aciPrepareExitImage();

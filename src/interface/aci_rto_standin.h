// Stand-in: the in-game interface calls of the game's run-time objects (set-up, locations, pictures), until the
// interface is built.
#pragma once

// Starts the interface: the dial pictures, the interface script of the edition's language (the dispatcher), the
// starting cash (single play) or the flagged menus without their network entries, the sfonts, the dispatcher's
// prompts and objects, the mouse callbacks and the palette buffer.
void aciInit();
// Deletes the dispatcher, frees the cell mask and the dial pictures and clears the menus' load request.
void aciFinit();
void aciFreeActIntLists();   // nothing yet
void aciLoadGame();          // nothing yet
void aciEnterLocation();     // only the game's side: CurrentWorld := -1, the interface holds the palette
void aciLeaveLocation();     // the palette is the game's again; the next game frame draws the whole panel
// Fills the picture object (run-time object 11) by `gameEndType`: end type 1 "img/img0.bmp" ("img/img7.bmp" in
// the Russian edition), 2 to 6 "img/img1.bmp" to "img/img5.bmp" (no text pages yet), each with flags 1 and 16;
// other end types set the leaving object's NextID to 5. Resets `gameEndType` to 0.
void aciPrepareImages();
// Stops the music and sets the picture object to the exit picture "img/img6.bmp" ("img/img8.bmp" in the Russian
// edition), flag 16, StartTime 0, NextID -1.
void aciPrepareExitImage();
// One step of a picture with text pages: nonzero when the showing has ended (at once: no text pages yet).
int aciImageQuant();

// Screenshots: the frame saved as the next free "Tovrels" + counter + ".bmp" in the working directory.
#pragma once

#include <cstdint>
#include <string>

// Screenshots taken in this run; 0 when the program starts.
extern int32_t screenshotCount;

// The file name for a counter: "Tovrels" + the counter in at least four digits, with a "v" appended to the
// base for as long as base + ".bmp" exists.
std::string screenshotFileName(int32_t counter);
// Prints "ScreenShot name:" and the file name, saves the 8-bit frame with its palette as a BMP file of that
// name and counts the shot. A file that cannot be created is not reported.
void makeScreenShot();

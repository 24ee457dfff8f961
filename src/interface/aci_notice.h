// Notices of the player's deals: a short line in the main info panel that stays a while against the hover.
#pragma once

#include <cstdint>
#include <string>

// Interface passes a notice holds the panel (in a town: passes of the trade screen, where the panel is shown).
constexpr int32_t ACI_NOTICE_PASSES = 60;

// Passes the current notice still holds the panel (0: none).
extern int32_t aciNoticePasses;
// The notice's two lines (the second may be empty).
extern std::string aciNoticeName, aciNoticeLine;

// The current main info panel (the shop's in a town, the driving panel's on the road) shows `name` in the name
// colour and `line` under it, and keeps them for ACI_NOTICE_PASSES passes: the hover
// neither clears nor replaces them meanwhile (an item taken into the hand does).
void aciShowNotice(const char* name, const char* line);
// One interface pass: the passes count down; a notice ends when its panel is no longer the current one (the
// driving and the town panels change places at a town's entry and exit).
void aciNoticeQuant();
// True while a notice holds the panel.
bool aciNoticeHolds();
// The notice ends now; the panel keeps its lines until the hover changes them.
void aciNoticeEnd();

// The texts of the notices, in the edition's language (Russian in code page 866).
std::string aciBoughtLine(int price);
std::string aciSoldLine(int price);
std::string aciCashLine(int change);
std::string aciPickedUpLine(const char* name);

// A change of the cash the player did not make in the shop (a keeper's gift or a fee, a prize, a fare): in a
// town the notice "Cash +N" (or "-N") in the shop's panel, on the road the same line over the view.
void aciReportCash(int change);
// An item of that code taken from the map by the player's vehicle: "Picked up: <name>" over the view, the name
// from the driving panel's template of the code (nothing without one).
void aciReportPickup(int itemCode);
// No notice, as at program start.
void aciNoticeReset();

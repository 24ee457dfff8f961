// The interface's built-in texts: the English set and the Russian set (code page 866, octal escapes), and the
// selection by the interface language.
#include "interface/aci_texts.h"

namespace {

const char* const englishTexts[ACI_TEXT_COUNT] = {
    "ON",
    "OFF",
    "Day",
    "Cost: UNDEFINED",
    "Cost: ",
    "EMPTY SLOT",
    "UNNAMED",
    "AUTOSAVE",
    "kills",
    "deaths",
    "LUCK",
    "DOMINANCE",
    "Broken...",
    "Energy Shield:",
    "Restoring Speed:",
    "Armor:",
    "Velocity:",
    "Spiral Capacity:",
    "Air Reserve:",
    "Damage:",
    "Load:",
    "Shots/Sec:",
    "Burst:",
    "Working Time:",
    "sec",
    "In Pack:",
    "Not enough cash",
    "Pick-up items OFF",
    "Pick-up weapons OFF",
    "Put this",
    "Ware #1",
    "Ware #2",
    "Checkpoint",
};

// The Russian texts in the same order.
const char* const russianTexts[ACI_TEXT_COUNT] = {
    "\202\252\253.",  // ON
    "\202\353\252\253.",  // OFF
    "\204\245\255\354",  // Day
    "\226\245\255\240: \215\205\216\217\220\205\204\205\213\205\215\200",  // Cost: UNDEFINED
    "\226\245\255\240: ",  // Cost: 
    "\221\242\256\241\256\244\255\256",  // EMPTY SLOT
    "\221\242\256\241\256\244\255\353\251",  // UNNAMED
    "\200\242\342\256\247\240\257\250\341\354",  // AUTOSAVE
    "\343\241\250\342\256",  // kills
    "\341\254\245\340\342\245\251",  // deaths
    "\223\204\200\227\200",  // LUCK
    "\200\202\222\216\220\210\222\205\222",  // DOMINANCE
    "\221\253\256\254\240\255...",  // Broken...
    "\235\255\245\340\243\245\342\250\347\245\341\252\250\251 \351\250\342:",  // Energy Shield:
    "\220\245\243\245\255\245\340\240\346\250\357 \351\250\342\240:",  // Restoring Speed:
    "\201\340\256\255\357:",  // Armor:
    "\221\252\256\340\256\341\342\354:",  // Velocity:
    "\205\254\252\256\341\342\354 \221\257\250\340\240\253\250:",  // Spiral Capacity:
    "\207\240\257\240\341 \242\256\247\244\343\345\240:",  // Air Reserve:
    "\223\340\256\255:",  // Damage:
    "\205\254\252\256\341\342\354 \254\240\243\240\247\250\255\240:",  // Load:
    "\202\353\341\342\340\245\253\256\242/\221\245\252:",  // Shots/Sec:
    "\221\252\256\340\256\341\342\354 \242\353\253\245\342\240:",  // Burst:
    "\220\245\341\343\340\341:",  // Working Time:
    "\341\245\252",  // sec
    "\202 \257\240\252\245\342\245:",  // In Pack:
    "\215\245\244\256\341\342\240\342\256\347\255\256 \244\245\255\245\243",  // Not enough cash
    "\215\245 \257\256\244\241\250\340\240\342\354 \257\340\245\244\254\245\342\353",  // Pick-up items OFF
    "\215\245 \257\256\244\241\250\340\240\342\354 \256\340\343\246\250\245",  // Pick-up weapons OFF
    "\217\256\253\256\246\250\342\354",  // Put this
    "\222\256\242\240\340 #1",  // Ware #1
    "\222\256\242\240\340 #2",  // Ware #2
    "\235\342\240\257",  // Checkpoint
};

}  // namespace

const char* aciTexts[ACI_TEXT_COUNT];

namespace {
// The English set until a set is selected.
const bool englishAtStart = [] {
    aciSelectTexts(0);
    return true;
}();
}  // namespace

void aciSelectTexts(int language) {
    const char* const* set = language == 1 ? russianTexts : englishTexts;
    for (int i = 0; i < ACI_TEXT_COUNT; ++i)
        aciTexts[i] = set[i];
}

// The info texts of universe records: a vehicle's or an item's name, cost and parameter lines in an info panel.
#pragma once

#include <string>

struct InfoPanel;
struct invItem;
struct invMatrix;

// What the info text describes.
enum : int { ACI_INFO_ITEM = 2, ACI_INFO_VEHICLE = 3 };

// Clears the panel and fills it for the item (kind 2, an invItem) or the vehicle template (kind 3, an invMatrix):
// the name in colour 2, "Broken..." for a vehicle that is not complete; with a universe record the cost line
// (price, or the second price when selling) unless the universe has no cycle left or the vehicle is not complete;
// when buying, the parameter lines of the item's parameter texts.
void aciItemInfo(InfoPanel* panel, void* itemOrTemplate, int kind, int selling);

// The item's format text (one integer conversion) filled with its value: in driving (kind 0) its game object's
// charges, in towns (kind 1) its universe record's second parameter; an item with INV_ITEM_SHOW_ESCAVE shows the
// id of the location that holds the task of that number instead. Empty without a format text or a value source.
std::string aciItemFormatText(const invItem& item, int kind);
// The dispatcher's call: the format text for the current mode into out[size]; 1 when there is one.
int aciItemText(const invItem* item, char* out, int size);

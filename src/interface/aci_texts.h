// The interface's 33 built-in texts (toggle words, cost and parameter labels, save names, ranking words, hover
// prompts) in the English and Russian sets; the table holds the set of the interface language.
#pragma once

// The roles of the table, in its order.
enum aciTextId : int {
    ACI_TEXT_ON, ACI_TEXT_OFF, ACI_TEXT_DAY, ACI_TEXT_COST_UNDEFINED, ACI_TEXT_COST, ACI_TEXT_EMPTY_SLOT,
    ACI_TEXT_UNNAMED, ACI_TEXT_AUTOSAVE, ACI_TEXT_KILLS, ACI_TEXT_DEATHS, ACI_TEXT_LUCK, ACI_TEXT_DOMINANCE,
    ACI_TEXT_BROKEN, ACI_TEXT_VEHICLE_PARAM0, ACI_TEXT_VEHICLE_PARAM1, ACI_TEXT_VEHICLE_PARAM2,
    ACI_TEXT_VEHICLE_PARAM3, ACI_TEXT_VEHICLE_PARAM4, ACI_TEXT_VEHICLE_PARAM5, ACI_TEXT_DAMAGE, ACI_TEXT_LOAD,
    ACI_TEXT_SHOTS, ACI_TEXT_BURST, ACI_TEXT_WORKING_TIME, ACI_TEXT_SECONDS, ACI_TEXT_IN_PACK,
    ACI_TEXT_NOT_ENOUGH_CASH, ACI_TEXT_ITEMS_OFF, ACI_TEXT_WEAPONS_OFF, ACI_TEXT_PUT_THIS, ACI_TEXT_WARE1,
    ACI_TEXT_WARE2, ACI_TEXT_CHECKPOINT,
    ACI_TEXT_COUNT
};

// The table (code page 866 for the Russian set); the English set until a set is selected.
extern const char* aciTexts[ACI_TEXT_COUNT];

// Points every entry at the Russian text with language 1, else at the English one.
void aciSelectTexts(int language);

inline const char* aciText(aciTextId id) { return aciTexts[id]; }

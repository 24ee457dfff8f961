// Phrase texts of the dialogue: the variables "$(name)" and their expansion, and the world-name lookup.
#include <cstring>
#include <string>

#include "universe/unit_links.h"
#include "universe/diagen_model.h"
#include "universe/diagen_query.h"
#include "universe/ekt_values.h"

namespace {

// Turns a stored phrase into the text to show by replacing each "$(name)" with its current value.
// dgMolecule::phraseText picks the phrase at the cursor and dgExpandPhrase rewrites it in this one
// buffer, asking dgVariableValue for the values. The next expansion overwrites the result, so a
// caller that needs it longer must copy it first.
char phraseBuffer[dgPhraseBufferSize];

constexpr int codeCirtDelivery = 77;
constexpr int codeLarvaCycle = 86;

}  // namespace

std::string dgVariableValue(const std::string& name) {
    if (name == "World of Larva0" || name == "World of Larva1" || name == "World of Larva2") {
        if (!diagenDispatcher)
            dgFail("dgWorldName not found");
        // The last character picks the number passed on: "World of Larva2" asks for 2.
        return diagenDispatcher->worldNameOrFail(ektCycleDollyWorld(name.back() - '0'));
    }
    if (name == "Cirt Delivery")
        return std::to_string(ektDataValue(codeCirtDelivery));
    if (name == "Cycle Name of Locked Larva") {
        // A cycle or a room kind outside the table gives an empty name.
        const dgRoom* room = diagenDispatcher ? diagenDispatcher->currentRoom : nullptr;
        const int cycle = ektDataValue(codeLarvaCycle);
        if (!room || room->kind < 0 || room->kind > 2 || cycle < 0 || cycle > 2)
            return std::string();
        return diagenDispatcher->cycleNames[dgLanguage ? 1 : 0][room->kind][cycle];
    }
    if (name == "Boozeena Secret Code") {
        const char* letters = universeLetters();
        return letters ? std::string(letters, strnlen(letters, 13)) : std::string();
    }
    // An unknown name stands for itself, so "$(abc)" becomes "abc".
    return name;
}

const char* dgExpandPhrase(const char* text, int raw) {
    const size_t length = std::strlen(text);
    if (length >= sizeof(phraseBuffer))
        dgFail("Too long VarPhrase");
    std::memcpy(phraseBuffer, text, length + 1);
    if (raw)
        return phraseBuffer;
    // Each pass shortens the text by at least the three characters "$()", so the loop ends even
    // when a value brings in a '$' of its own, which is then expanded in turn. A '$' that does not
    // begin a complete "$(name)" is a fault.
    while (char* dollar = std::strchr(phraseBuffer, '$')) {
        char* close = dollar[1] == '(' ? std::strchr(dollar + 2, ')') : nullptr;
        if (!close)
            dgFail("Wrong VarPhrase format");
        const std::string name(dollar + 2, close);
        const std::string value = dgVariableValue(name);
        // "World of Larva0" has 15 characters, so its value may have 14 at most. The first test
        // lets through an unknown name, whose value is as long as itself.
        if (value != name && value.size() >= name.size())
            dgFail("Too long VarPhrase");
        // The value and the text after ')' take the place of "$(name)"; the text never grows.
        const std::string rest(close + 1);
        std::memcpy(dollar, value.data(), value.size());
        std::memcpy(dollar + value.size(), rest.c_str(), rest.size() + 1);
    }
    return phraseBuffer;
}

const char* dgMolecule::phraseText(int raw) const {
    if (cursor < 0 || cursor >= static_cast<int>(phrases.size()))
        return nullptr;
    try {
        return dgExpandPhrase(phrases[static_cast<size_t>(cursor)].text, raw);
    } catch (const DgFault& fault) {
        dgAbort(fault);
    }
}

const char* DiagenDispatcher::worldName(const char* key) {
    try {
        return worldNameOrFail(key);
    } catch (const DgFault& fault) {
        dgAbort(fault);
    }
}

const char* DiagenDispatcher::worldNameOrFail(const char* key) {
    if (key) {
        // The rooms' keys are tried before the table, so a key found in both takes its text from
        // the room. The pointer returned refers to the dispatcher's own strings.
        for (auto& r : rooms)
            if (r->worldKey == key)
                return dgLanguage ? r->worldText.c_str() : r->worldKey.c_str();
        for (int i = 0; i < 6; ++i)
            if (worldNames[0][i] == key)
                return worldNames[dgLanguage ? 1 : 0][i].c_str();
    }
    dgFail("dgWorldName not found");
}

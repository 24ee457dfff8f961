// A loaded dispatcher for the talk and save tests: the small rooms of DialogueSet, the dispatcher made the global
// one, scripted random draws and the interface commands recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dialogue_fixture.h"
#include "interface/aci_ml.h"
#include "universe/diagen_query.h"
#include "universe/ekt_town_visit.h"

// The texts of a dialogue copy ("(null)" for none).
inline std::string str(const dgText& t) { return t ? std::string(t.get()) : std::string("(null)"); }

class DialogueTalkBase : public testing::Test {
protected:
    std::unique_ptr<DiagenDispatcher> d;
    static inline std::vector<int> commands;
    static void record(int c) { commands.push_back(c); }
    static int zeroDraw() { return 0; }

    void SetUp() override {
        dgLanguage = 0;
        dgInterfaceCommand = record;
        dgRandom = zeroDraw;
        commands.clear();
        clearDialogue();
    }
    void TearDown() override {
        clearDialogue();
    }
    static void clearDialogue() {
        eStatus = bStatus = zStatus = sStatus = 0;
        dgRandomArmed = dgCleared = dgRubeecated = dgLastChoice = dgEnterSStatus = dgEndedByCommand = dgSilent = 0;
        dgRoomCounter = 0;
        dgMood = dgTownDead = dgRoomClosed = dgAborted = dgLoading = dgExactAnswers = 0;
        diagenTalkEnded = diagenChoiceOpen = 0;
        ArrivalNoCycleLeft = 0;
    }
    // Loads the set into a new dispatcher, which becomes the global one.
    void load(const DialogueSet& set) {
        d = std::make_unique<DiagenDispatcher>();
        const XLoadStatus s = set.load(*d);
        ASSERT_TRUE(s.ok()) << s.message << " / " << s.subject;
        diagenDispatcher = d.get();
    }
    dgRoom& room(const std::string& name) { return *d->findRoomOrFail(name.c_str(), 0); }
    // Every phrase until the talk ends (the empty text included), at most 20.
    std::vector<std::string> talk() {
        std::vector<std::string> out;
        for (int i = 0; i < 20; ++i) {
            out.push_back(str(d->nextPhrase()));
            if (d->talkEnded)
                break;
        }
        return out;
    }
};

// A room's three entries.
inline void setRoom(DialogueSet& set, const std::string& name, const std::vector<std::string>& text,
                    const std::vector<std::string>& grid, const std::vector<std::string>& query = {}) {
    set.set("data/" + name + ".text", text);
    set.set("data/" + name + ".dil", grid);
    set.setRaw("data/" + name + ".query", fixtures::dialogueTokens(query));
}

// A cell record with its repeat flag.
inline std::vector<std::string> cellWith(int x, int y, const std::string& molecule, int pass, int repeat,
                                         const std::string& condition = " ", const std::string& end = " ",
                                         const std::string& start = " ") {
    return {std::to_string(x), std::to_string(y), molecule, "0", std::to_string(pass), std::to_string(repeat),
            condition, end, start};
}

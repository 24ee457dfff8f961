// The sample tree's dialogue in a town: a new game's universe and dialogue made from the tree, the Gamer's return
// to Podish settled by the universe (with the silent pass of its room), then Podish's room entered as the
// interface enters it at the arrival: the keeper's first phrase and the answer on beebs are the sample's texts, in
// the edition's language (the Russian ones recoded for the display's code page).
#include <gtest/gtest.h>

#include <string>

#include "core/core_state.h"
#include "core/edition.h"
#include "fixtures/dialogue_writer.h"
#include "fixtures/sample_areas.h"
#include "fixtures/tempdir.h"
#include "game/flow/game_flow_state.h"
#include "universe/diagen_model.h"
#include "universe/ekt_setup.h"
#include "universe/ekt_town_visit.h"
#include "universe/universe_state.h"

namespace {

using fixtures::toCp866;

std::string text(const dgText& t) { return t ? std::string(t.get()) : std::string("(null)"); }

// The sample's texts in the edition's language, as the display shows them.
struct Expected {
    std::string greeting, greeting2, subject, answer;
};

Expected expected() {
    if (gameEdition.russian)
        return {toCp866("Добро пожаловать в Подиш, водитель. Старый Лещ держит пост и слухи."),
                toCp866("Осмотрись; рынок откроется на рассвете."), toCp866("Бибсы"),
                toCp866("Бибсы - деньги всех миров.")};
    return {"Welcome to Podish, driver. Old Bream keeps the post and the gossip.",
            "Look around; the market opens at dawn.", "Beebs", "Beebs are the money of every world."};
}

struct SampleDialogue : testing::Test {
    fixtures::TempDir dir;
    fixtures::SampleTree tree;
    void SetUp() override {
        tree.root = dir.path();
        fixtures::writeSampleUniverseArea(tree);
        fixtures::writeSampleLandArea(tree);
        fixtures::writeSampleDialogueArea(tree);
    }
    void TearDown() override {
        delete diagenDispatcher;  // the one the loading made
        diagenDispatcher = nullptr;
        ektFreeUniverse();
    }
};

TEST_F(SampleDialogue, ArrivingInPodishTheKeeperGreetsAndAnswers) {
    fixtures::ScopedChdir cd(dir.path());
    // The new-game loading: the universe, then the dialogue from the edition's container.
    uniTovrPrepare();
    createDiagenDispatcher();
    ASSERT_NE(diagenDispatcher, nullptr);
    ASSERT_EQ(dgLanguage, gameEdition.russian);
    ektFirstEscaveEnter(0);
    ASSERT_EQ(CurrentTownName, "Podish");
    // The Gamer comes back to Podish: the universe settles the visit and runs the room's silent pass.
    ektTownArrive(1);
    DiagenDispatcher& d = *diagenDispatcher;
    dgRoom* podish = d.findRoom("Podish", 0);
    ASSERT_NE(podish, nullptr);
    EXPECT_EQ(podish->allVisits, 0);  // the silent pass counts no visit
    EXPECT_EQ(dgAborted, 0);
    // The pass kept what the greeting's links opened: beebs and the larva, in every room that has them.
    ASSERT_EQ(podish->openSubjects.size(), 2u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(podish->state[static_cast<size_t>(i)], DG_OPEN) << i;  // its cells as they were

    // The interface enters the town's room and shows the keeper's lines.
    d.enterRoom(CurrentTownName.c_str());
    EXPECT_EQ(podish->allVisits, 1);
    const Expected e = expected();
    EXPECT_EQ(text(d.nextPhrase()), e.greeting);
    EXPECT_EQ(dgMood, 1);
    EXPECT_EQ(d.talkEnded, 0);
    EXPECT_EQ(text(d.nextPhrase()), e.greeting2);
    // The greeting's links opened the subjects; beebs is the first, and asked in display form it is answered.
    EXPECT_EQ(text(d.firstSubject()), e.subject);
    EXPECT_EQ(text(d.ask(e.subject.c_str())), e.answer);
    d.leaveRoom();
    EXPECT_EQ(d.lastRoom, podish);
    EXPECT_EQ(d.currentRoom, nullptr);
}

}  // namespace

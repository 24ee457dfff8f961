// The dispatcher's last step: while the door that speaks the dialogue is open, the text panel's request for the
// next phrase is cleared and the phrase goes to the message panel.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/core_state.h"
#include "fixtures/dialogue_writer.h"
#include "interface/aci_text_panel.h"
#include "network/network_state.h"
#include "terrain/background_stack.h"
#include "units/action_dispatcher.h"
#include "units/units_state.h"
#include "universe/diagen_model.h"
#include "world/location_engine.h"

namespace {

struct DispatcherPhrase : testing::Test {
    DiagenDispatcher d;
    void SetUp() override {
        actionDispatcher.unitPool.init(4);
        backgroundStack.init(16);
        const std::vector<uint8_t> bytes = fixtures::dialogueContainer(fixtures::minimalDialogueEntries());
        ASSERT_TRUE(d.init(reinterpret_cast<const char*>(bytes.data()), bytes.size()).ok());
        diagenDispatcher = &d;
    }
    void TearDown() override {
        d.leaveRoom();
        threall_open = 0;
        aciTextPanelDone = 0;
        backgroundStack.free();
    }
};

TEST_F(DispatcherPhrase, TheRequestIsAnsweredOnlyWhileTheDoorSpeaks) {
    d.enterRoom("Amber");
    dgRoom& amber = *d.currentRoom;
    // The door is shut: the request stays and no phrase is taken.
    aciTextPanelDone = 1;
    actionDispatcher.quant();
    EXPECT_EQ(aciTextPanelDone, 1);
    EXPECT_EQ(amber.currentMolecule, nullptr);
    // The door is open: the request is cleared and the room's phrase is taken.
    threall_open = 1;
    actionDispatcher.quant();
    EXPECT_EQ(aciTextPanelDone, 0);
    ASSERT_NE(amber.currentMolecule, nullptr);
    EXPECT_EQ(amber.currentMolecule->name, "Empty Molecule");
    EXPECT_EQ(amber.state[0], DG_FIRED);
    // No request: nothing more is taken.
    actionDispatcher.quant();
    EXPECT_EQ(d.talkEnded, 0);
    aciTextPanelDone = 1;
    actionDispatcher.quant();
    EXPECT_EQ(d.talkEnded, 1);  // the room had nothing more to say
}

}  // namespace

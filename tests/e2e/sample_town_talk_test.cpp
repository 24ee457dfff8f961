// A talk with Podish's keeper on the sample tree: from NEW GAME the program enters the first town, whose location
// screen holds the dialogue bar and the phrase panel. The gate opens and asks for the keeper's first phrase; the
// subject menus fill the bar, a click on the subject menu's down arrow chooses the second subject, asking shows its
// answer while the keeper's head speaks (a screenshot, a golden in the English edition), and Tab pages the talk;
// last the player leaves by the town's exit. The panel's texts are the sample's, in the edition's language.
// Headless, on a clock of the test's own.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/edition.h"
#include "core/world_open.h"
#include "fixtures/dialogue_writer.h"
#include "fixtures/golden_frame.h"
#include "fixtures/key_press.h"
#include "fixtures/sample_actint.h"
#include "fixtures/sample_game_run.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "game/view/screenshot.h"
#include "interface/aci_dialogue.h"
#include "interface/aci_dialogue_bar.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_events.h"
#include "interface/aci_ml.h"
#include "interface/fnc_menu.h"
#include "interface/info_panel.h"
#include "lib/dozuve/xgraph.h"
#include "menus/iscreen_game.h"
#include "menus/imap.h"
#include "menus/iscreen_records.h"
#include "menus/iml_object.h"

namespace {

// The head speaks a line in a few passes; it is done well within this many.
constexpr int MaxWait = 400;

// The panel's lines joined: every line after the first begins with the blank it was cut at, so the joined lines
// are the phrase as the dialogue gave it.
std::string panelText(const InfoPanel* p) {
    std::string out;
    aciElement* e = p->lines.tail;
    for (int i = 0; i < p->lines.count; ++i, e = aciNextLinked(e))
        out += static_cast<InfoPanelLine*>(e)->text;
    return out;
}

using fixtures::pushClick;

bool headBusy() {
    return iMLDispatcher && (iMLDispatcher->channels[0].count || iml_object_running(fixtures::sampleHeadSlot));
}

int pass = 0, stage = 0, stageStart = 0;
bool done = false;
std::string lastText;

void next() {
    ++stage;
    stageStart = pass;
}

void townScript() {
    actIntDispatcher* d = aciCurrentDispatcher;
    InfoPanel* p = d ? d->get_info_panel(2, 1) : nullptr;
    if (!d || !p)
        return;
    const bool late = pass - stageStart > MaxWait;
    switch (stage) {
    case 0:  // the gate opens and the keeper greets
        if (p->lines.count || late) {
            std::printf("SCRIPT bound %d %d %d %d %d\n", p->town && p->town->buffer.pixels ? 1 : 0,
                        d->dialogueBar && d->dialogueBar->element ? 1 : 0, d->dialogueBar ? d->dialogueBar->x : -1,
                        d->dialogueBar ? d->dialogueBar->y : -1, d->dialogueBar ? d->dialogueBar->width : -1);
            std::printf("SCRIPT greeting %s\n", panelText(p).c_str());
            next();
        }
        break;
    case 1:  // the keeper finishes speaking; the subject menus fill the bar
        if (headBusy() && !late)
            break;
        if (d->dialogueBar) {
            aciSendEvent(43);
            d->handle_events();
            aciDialogueBar& bar = *d->dialogueBar;
            std::printf("SCRIPT bar %d %d %s\n", bar.menus.count, bar.flags,
                        bar.subject_text() ? bar.subject_text() : "-");
            // A click on the subject menu's down arrow (the window shows the square from map x 0).
            if (fncMenu* subjects = bar.subjectMenu) {
                subjects->place_entries();
                pushClick(bar.x + bar.scrollOffset + subjects->x + subjects->downArrow->x + 1 - iscreen_window_x,
                          bar.y + subjects->downArrow->y + 1);
            }
        }
        next();
        break;
    case 2:
        if (pass - stageStart < 10)
            break;
        std::printf("SCRIPT chosen %s\n",
                    d->dialogueBar && d->dialogueBar->subject_text() ? d->dialogueBar->subject_text() : "-");
        // Asking: the answer in the panel, the head speaking it.
        aciSendEvent(44);
        d->handle_events();
        std::printf("SCRIPT answer %s\n", panelText(p).c_str());
        next();
        break;
    case 3:  // the screenshot while the mouth is wide open
        if (!late && !(iml_object_running(fixtures::sampleHeadSlot) && iml_object_frame(fixtures::sampleHeadSlot) == 2))
            break;
        std::printf("SCRIPT head %d %d\n", iml_object_running(fixtures::sampleHeadSlot),
                    iml_object_frame(fixtures::sampleHeadSlot));
        makeScreenShot();
        next();
        break;
    case 4:  // Tab pages the talk once the head is done
        if (headBusy() && !late)
            break;
        lastText = panelText(p);
        fixtures::pushKeyPress(SDL_SCANCODE_TAB);
        next();
        break;
    case 5:
        if (panelText(p) == lastText && !late)
            break;
        std::printf("SCRIPT paged %s\n", panelText(p).c_str());
        fixtures::pushKeyPress(static_cast<SDL_Scancode>(fixtures::sampleTownExitKey));
        next();
        break;
    default:
        if (pass - stageStart > 200) {  // a press taken while an event ran is lost: once more
            fixtures::pushKeyPress(static_cast<SDL_Scancode>(fixtures::sampleTownExitKey));
            stageStart = pass;
        }
        break;
    }
}

int menuPass = 0;
void scriptPass() {
    ++pass;
    if (pass == 6000) {  // a run that is stuck ends here
        std::printf("SCRIPT stuck %d %d %d\n", stage, iscreen_in_town, iscreen_running);
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }
    if (!iscreen_in_town && iscreen_running && stage == 0) {
        if (++menuPass == 40)
            fixtures::pushKeyPress(SDL_SCANCODE_RETURN);
        return;
    }
    if (iscreen_in_town && iscreen_running && !done) {
        townScript();
        return;
    }
    if (stage >= 6 && world_is_open && !done) {
        done = true;
        std::printf("SCRIPT left\n");
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }
}

std::string line(const std::string& out, const std::string& key) {
    const size_t at = out.find("SCRIPT " + key + " ");
    if (at == std::string::npos)
        return "(none)";
    const size_t from = at + 8 + key.size();
    return out.substr(from, out.find('\n', from) - from);
}

struct Expected {
    std::string greeting, first, second, answer, paged;
};

Expected expected() {
    using fixtures::toCp866;
    if (gameEdition.russian)
        return {toCp866("Добро пожаловать в Подиш, водитель. Старый Лещ держит пост и слухи."), toCp866("Бибсы"),
                toCp866("Личинка"), toCp866("Личинка растёт вместе с циклом города; привези её вовремя."),
                toCp866("Осмотрись; рынок откроется на рассвете.")};
    return {"Welcome to Podish, driver. Old Bream keeps the post and the gossip.", "Beebs", "Larva",
            "The larva grows with the town's cycle; bring it home in time.", "Look around; the market opens at dawn."};
}

TEST(SampleTownTalk, PodishsKeeperGreetsAnswersTheChosenSubjectWithHisHeadPagesOnTabAndThePlayerLeaves) {
    fixtures::TempDir dir;
    fixtures::writeSampleTree(dir.path());
    fixtures::stayInTowns = true;
    std::srand(1);
    const fixtures::ChildResult r = fixtures::runSampleGame(dir.path(), scriptPass);
    fixtures::stayInTowns = false;
    EXPECT_EQ(r.exitCode, 0) << r.out;
    const Expected e = expected();
    // The town panels' binding gave the panel its screen object's pixels and the bar its place on the square.
    EXPECT_EQ(line(r.out, "bound"), "1 1 100 505 580") << r.out;
    EXPECT_EQ(line(r.out, "greeting"), e.greeting) << r.out;
    // Three menus (the room's two texts around the subjects), prepared and asking to be drawn.
    EXPECT_EQ(line(r.out, "bar"), "3 3 " + e.first) << r.out;
    EXPECT_EQ(line(r.out, "chosen"), e.second) << r.out;
    EXPECT_EQ(line(r.out, "answer"), e.answer) << r.out;
    // The head runs its mouth cycle (one line: once).
    EXPECT_EQ(line(r.out, "head"), "1 2") << r.out;
    EXPECT_EQ(line(r.out, "paged"), e.paged) << r.out;
    // The player leaves by the town's exit and the game goes on.
    EXPECT_NE(r.out.find("SCRIPT left\n"), std::string::npos) << r.out;
    if (!gameEdition.russian)
        fixtures::expectGoldenShot(dir.file("Tovrels0000.bmp"), "sample_town_talk_en.bmp", r.out);
}

}  // namespace

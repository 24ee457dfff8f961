// The town dialogue in the interface: the events that fill the dialogue bar, ask and page the talk, the phrases
// wrapped into town info panel 2 and the talking head assembled from the speaker's animation sequences.
#include "interface/aci_dialogue.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "interface/aci_dialogue_bar.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_events.h"
#include "media/aci_font.h"
#include "interface/aci_ml.h"
#include "interface/aci_scheme.h"
#include "interface/fnc_menu.h"
#include "interface/info_panel.h"
#include "universe/diagen_model.h"

int32_t aciDialogueGiftFlag = 0;
int32_t aciDialogueStartFlag = 0;
int32_t aciDialogueWaiting = 0;
int32_t aciDialogueTalkEnded = 0;
int32_t aciDialoguePrevTalkEnded = 0;
int32_t aciDialogueHeadStarted = 0;

iML_EventSeq aciTalkingHead;

namespace {

// The town panel of the phrases.
constexpr int phrasePanel = 2;
// The colour-table entry of the phrase lines (both colours of the line).
constexpr int phraseColour = 41;

aciDialogueBar* bar() { return aciCurrentDispatcher ? aciCurrentDispatcher->dialogueBar : nullptr; }
InfoPanel* panel() { return aciCurrentDispatcher ? aciCurrentDispatcher->get_info_panel(phrasePanel, 1) : nullptr; }

// A dialogue menu (colour font) with the texts as entries coded 0, 1, 2 ...
fncMenu* menuOf(const char* text) {
    auto* m = new fncMenu;
    m->flags = FM_RANGE_FONT;
    auto* e = new fncMenuItem;
    e->set_text(text);
    e->function = 0;
    m->add(e);
    return m;
}

void addEntry(fncMenu* m, const char* text, int code) {
    auto* e = new fncMenuItem;
    e->set_text(text);
    e->function = code;
    m->add(e);
}

// The panel cleared, the text wrapped into it and drawn.
void showText(InfoPanel* p, const char* text) {
    p->clear();
    aciShowPhrase(p, text);
    p->redraw();
}

void appendSequence(int id, int& priority) {
    const iML_DataSet* set = iMLDispatcher ? iMLDispatcher->curSet : nullptr;
    const iML_EventSeq* s = set ? set->get_seq(id) : nullptr;
    if (!s)
        return;
    for (size_t i = 0; i < s->values.size() && aciTalkingHead.values.size() < ACI_HEAD_FRAMES; ++i) {
        aciTalkingHead.values.push_back(s->values[i]);
        aciTalkingHead.modes.push_back(i < s->modes.size() ? s->modes[i] : 0);
    }
    if (priority >= 0 && priority < iML_SeqPriorities)
        aciTalkingHead.priority[priority++] = s->priority[0];
}

}  // namespace

void aciDialogueReset() {
    aciDialogueGiftFlag = 0;
    diagenChoiceOpen = 0;
    aciDialogueStartFlag = 0;
    aciDialogueWaiting = 0;
    aciDialogueTalkEnded = 0;
    aciDialoguePrevTalkEnded = 0;
    aciDialogueHeadStarted = 0;
}

void aciShowPhrase(InfoPanel* p, const char* phrase) {
    if (!p || !phrase)
        return;
    const bool colour = p->flags & IP_RANGE_FONT;
    auto width = [&](const std::string& s) {
        return colour ? aciTextWidthC(s.c_str(), 0, p->hSpace) : aciTextWidthS(s.c_str(), 0, p->hSpace);
    };
    const int lineColour = aciSchemeByte(phraseColour) | aciSchemeByte(phraseColour) << 8;
    std::string rest = phrase;
    while (!rest.empty()) {
        std::string chunk = rest;
        while (width(chunk) >= p->sizeX) {
            const size_t cut = chunk.rfind(' ');
            if (cut == std::string::npos || cut == 0)
                return;  // a word wider than the panel: the rest is not shown
            chunk.resize(cut);
        }
        if (p->lines.count >= p->maxLines) {
            std::puts("Dialog phrase too long...");
            return;
        }
        p->add_line(chunk.c_str(), 0, lineColour);
        rest.erase(0, chunk.size());
    }
}

void aciStartTalkingHead() {
    aciTalkingHead.values.clear();
    aciTalkingHead.modes.clear();
    aciTalkingHead.events.clear();
    for (int32_t& p : aciTalkingHead.priority)
        p = -1;
    const int s = diagenSpeaker;
    const InfoPanel* p = panel();
    const int lines = p ? p->lines.count : 0;
    int priority = 0;
    if (aciDialoguePrevTalkEnded || !aciDialogueHeadStarted) {
        appendSequence(s + ACI_HEAD_START, priority);
        aciDialogueHeadStarted = 1;
    }
    appendSequence(s + ACI_HEAD_OPEN, priority);
    appendSequence(s + ACI_HEAD_BEFORE, priority);
    int none = -1;
    for (int i = 0; i < lines; ++i)
        appendSequence(s + ACI_HEAD_SPEAK, none);
    appendSequence(s + ACI_HEAD_AFTER, priority);
    appendSequence(s + ACI_HEAD_CLOSE, priority);
    if (aciDialogueTalkEnded)
        appendSequence(s + ACI_HEAD_END, priority);
    if (iMLDispatcher) {
        aciTalkingHead.channel = iMLDispatcher->curSet ? iMLDispatcher->curSet->speechChannel : 0;
        iMLDispatcher->put_seq(0, &aciTalkingHead);
    }
    aciDialoguePrevTalkEnded = aciDialogueTalkEnded;
}

void aciDialogueMenus() {
    aciDialogueBar* b = bar();
    DiagenDispatcher* dg = diagenDispatcher;
    // While a choice table is open the dialogue lists its choices (and no header or footer) in place of the
    // room's subjects, so that the choice can be answered.
    if (!b || aciDialogueGiftFlag || !dg)
        return;
    dgText subject = dg->firstSubject();
    if (!subject)
        return;
    b->clear();
    b->prepare();
    if (dgText text1 = dg->getRoomText1())
        b->add_menu(menuOf(text1.get()), 0);
    fncMenu* subjects = menuOf(subject.get());
    for (int code = 1; (subject = dg->nextSubject()); ++code)
        addEntry(subjects, subject.get(), code);
    b->add_menu(subjects, 1);
    if (dgText text2 = dg->getRoomText2())
        b->add_menu(menuOf(text2.get()), 0);
    b->size_picture();
    b->centre_menus();
    b->request_redraw();
}

void aciDialogueAsk() {
    InfoPanel* p = panel();
    aciDialogueBar* b = bar();
    DiagenDispatcher* dg = diagenDispatcher;
    if (!p || !b || aciDialogueGiftFlag || !dg)
        return;
    // With a choice table open only a choice the bar lists is answered: no ordinary subject, no empty question.
    const bool choosing = diagenChoiceOpen != 0;
    if (choosing && !(b->flags & DB_PREPARED))
        return;
    dgText answer;
    if (b->flags & DB_PREPARED) {
        // A copy: the dialogue's commands may rebuild the bar while it answers.
        const char* chosen = b->subject_text();
        if (chosen) {
            const std::string asked = chosen;
            answer = dg->ask(asked.c_str());
        }
    } else {
        answer = dg->getEmptyQuestion();
    }
    if (choosing && !answer)
        return;
    if (answer)
        showText(p, answer.get());
    aciStartTalkingHead();
}

void aciDialogueBlockText() {
    InfoPanel* p = panel();
    if (!p || !diagenDispatcher)
        return;
    if (dgText t = diagenDispatcher->getBlockText())
        showText(p, t.get());
}

void aciDialogueOutText() {
    if (!diagenDispatcher)
        return;
    InfoPanel* p = panel();
    dgText t = diagenDispatcher->getOutText();
    if (p && t)
        showText(p, t.get());
    aciStartTalkingHead();
}

void aciDialogueBarClear() {
    aciDialogueBar* b = bar();
    if (!b || !(b->flags & DB_PREPARED))
        return;
    b->clear();
    b->redraw();
    b->show();
}

void aciDialogueNext() {
    InfoPanel* p = panel();
    if (!p || !p->town)
        return;
    DiagenDispatcher* dg = diagenDispatcher;
    if (diagenChoiceOpen) {
        aciDialogueBarClear();
        p->clear();
        if (dgText dead = dg ? dg->getDeadText() : nullptr)
            aciShowPhrase(p, dead.get());
        p->redraw();
        return;
    }
    if (!aciDialogueHeadStarted && diagenTalkEnded)
        aciDialogueWaiting = aciDialoguePrevTalkEnded = aciDialogueTalkEnded = 1;
    aciDialogueBarClear();
    p->clear();
    dgText phrase = dg ? dg->nextPhrase() : nullptr;
    if (aciDialogueWaiting) {
        if (diagenTalkEnded) {
            p->redraw();
            return;
        }
        aciDialogueWaiting = 0;
    }
    aciDialogueTalkEnded = diagenTalkEnded;
    if (phrase) {
        aciShowPhrase(p, phrase.get());
        if (!aciDialogueGiftFlag)
            aciStartTalkingHead();
    }
    p->redraw();
}

void aciDialogueEvent(int code) {
    switch (code) {
    case ACI_EVENT_DIALOGUE_NEXT: aciDialogueNext(); break;
    case ACI_EVENT_DIALOGUE_MENUS: aciDialogueMenus(); break;
    case ACI_EVENT_DIALOGUE_ASK: aciDialogueAsk(); break;
    case ACI_EVENT_DIALOGUE_BLOCK_TEXT: aciDialogueBlockText(); break;
    default: break;
    }
}

void aciBindDialogueBar(iScrObject* object, iScrBitmapElement* element, int screenOffset) {
    if (aciDialogueBar* b = bar())
        b->bind(object, element, screenOffset);
}

void aciInstallDialogueCalls() {
    aciTalkingHead.values.reserve(ACI_HEAD_FRAMES);
    aciTalkingHead.modes.reserve(ACI_HEAD_FRAMES);
    aciGame.dialogueEvent = aciDialogueEvent;
    aciGame.dialogueBarClick = [](int x, int y) {
        aciDialogueBar* b = bar();
        if (b && (b->flags & DB_PREPARED))
            b->click(x, y);
    };
    aciGame.dialogueBarDrag = [](int x0, int y0, int x1, int y1) {
        aciDialogueBar* b = bar();
        if (b && (b->flags & DB_PREPARED) && b->inside(x0, y0) && b->inside(x1, y1))
            b->scroll((x1 - x0) * 4);
    };
    aciGame.dialogueBarNear = [](int x, int y, int r) {
        aciDialogueBar* b = bar();
        if (!b)
            return;
        if (std::abs(x - (b->x + b->width / 2)) > r + b->width / 2 ||
            std::abs(y - (b->y + b->height / 2)) > r + b->height / 2)
            return;
        // The brush shades the map under the bar anew; a bar without menus keeps its blank band but is put back
        // over the map all the same.
        if (b->flags & DB_PREPARED)
            b->request_redraw();
        else
            b->touch();
    };
}

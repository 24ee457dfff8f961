// The town dialogue in the interface: the subject menus of the dialogue bar, the phrases in town info panel 2,
// the talking head on the animation layer, and the state words of a town visit.
#pragma once

#include <cstdint>

struct InfoPanel;
struct iML_EventSeq;
struct iScrBitmapElement;
struct iScrObject;

// The state words of a town visit (all cleared by aciEnterLocation; the choice flag is the dialogue's own
// `diagenChoiceOpen`).
extern int32_t aciDialogueGiftFlag;        // the offered item of code 68 was taken: no menus, questions or heads
extern int32_t aciDialogueStartFlag;       // raised by the animation layer (its code 30) for the town screens
extern int32_t aciDialogueWaiting;         // the talk had ended when the next phrase was asked for
extern int32_t aciDialogueTalkEnded;       // the dialogue's end-of-talk flag after the last phrase
extern int32_t aciDialoguePrevTalkEnded;   // its value when the last talking head was started
extern int32_t aciDialogueHeadStarted;     // a talking head was started in this visit

// The talking head: the steps of the speaker's animation sequences for the phrase now shown (at most 256).
constexpr int ACI_HEAD_FRAMES = 256;
extern iML_EventSeq aciTalkingHead;

// Animation sequence ids of a speaker's head, added to the speaker's number.
enum : int {
    ACI_HEAD_START = 8000, ACI_HEAD_BEFORE = 8004, ACI_HEAD_SPEAK = 8008, ACI_HEAD_AFTER = 8012,
    ACI_HEAD_END = 8016, ACI_HEAD_OPEN = 8020, ACI_HEAD_CLOSE = 8024,
};

// Clears the state words of a town visit.
void aciDialogueReset();

// The dialogue's interface events: 41 the next phrase, 43 the subject menus, 44 ask, 60 the block text.
void aciDialogueNext();
void aciDialogueMenus();
void aciDialogueAsk();
void aciDialogueBlockText();
void aciDialogueEvent(int code);
// The animation layer's commands 3 (the bar cleared, drawn and shown) and 15 (the out text and a head).
void aciDialogueBarClear();
void aciDialogueOutText();

// Wraps a phrase into the panel's lines at blanks, below the panel's width; a phrase that needs more lines than
// the panel holds is cut with "Dialog phrase too long..." on standard output.
void aciShowPhrase(InfoPanel* panel, const char* phrase);
// Assembles the talking head for the phrase now in town info panel 2 and queues it on the layer's first channel.
void aciStartTalkingHead();

// Binds the dialogue bar of the current location to a BITMAP element of a town screen object (the town panels'
// binding calls it with the location's objects and the screen's horizontal offset).
void aciBindDialogueBar(iScrObject* object, iScrBitmapElement* element, int screenOffset);

// Installs the dialogue events and the location screen's bar calls (click, drag, brush nearby) into aciGame, and
// makes the talking-head record ready.
void aciInstallDialogueCalls();

// The dialogue's query language, its commands and the variables of phrase texts.
#pragma once

#include <string>

class dgFile;
struct dgCell;

// The random source of the dialogue's random conditions (the C library's rand in the game).
extern int (*dgRandom)();
// The interface's command entry as the dialogue's commands reach it (aciML_Command, which the interface sets as the
// game starts and at the program's reset; until then a command does nothing).
extern void (*dgInterfaceCommand)(int command);

// The comparison of a query value with a number; "Wrong operation" for an unknown comparison token.
int dgCompare(const char* op, int left, int right);
// The universe value code of a data name (the row, with the two swapped pairs), or -1.
int dgDataCode(const char* name);
// The query kind of a token (without regard to case), or -1.
int dgQueryKind(const char* token);
// The command code of a token, or -1.
int dgCommandCode(const char* token);

// The condition read from the reader's start; raises DgFault on a defect.
int dgEvalCondition(dgFile& f);
// One atom whose kind token was read; its operands are read from the reader.
int dgEvalAtom(dgFile& f, const char* kind);
// Runs a command list from its start for the cell; the number of continue commands met.
int dgRunCommandList(dgFile& f, dgCell* cell);
// The value of a phrase variable (the name itself when unknown).
std::string dgVariableValue(const std::string& name);
// Expands the variables of a text into the shared phrase buffer (copied only when `raw`).
const char* dgExpandPhrase(const char* text, int raw);

// 1 when every town letter P, I, V, L, O, Z, B and every world letter W, K, B, A takes part in a pair with
// passengers; else 0.
int spectorsTask();
// 1 when no cycle 0 to 2 exists in the worlds whose names begin with F, G and N; else 0.
int infernalsTask();

// Size of the shared buffer of expanded phrase texts.
constexpr int dgPhraseBufferSize = 1311;

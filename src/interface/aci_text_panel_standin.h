// Stand-in: the request that the interface's text panel leaves when the player has paged past its last page,
// until the text panel is built.
#pragma once

#include <cstdint>

// Set by the text panel when the player asks for the next phrase; cleared by whoever answers it.
extern int32_t aciTextPanelDone;

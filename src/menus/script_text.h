// The text-script front end: comments of a script's text removed before it is split into lines.
#pragma once

#include <cstddef>

// Overwrites every "//" through the next carriage-return line-feed pair with NUL bytes, then every "/*" through
// the next "*/"; line feeds inside a comment stay, so line numbers do not change. An opening without its closing
// is the script failure "Bad script comment" (fatal, through script_error).
void script_strip_comments(char* text, size_t size);

// The text-script front end: a script's text with its includes expanded, its comments removed and its lines split
// into words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lib/zurur/xreader.h"

// A line of the text holds at most this many characters (the reader's string buffer).
constexpr size_t scriptTextLineLimit = 2048;
// Include lines are expanded in at most this many rounds (an include inside an included file takes one more).
constexpr int scriptTextIncludeDepth = 8;
// The text with every include expanded holds at most this many bytes, and so does one included file.
constexpr size_t scriptTextSizeLimit = size_t(4) << 20;
// The pool of word records that the line lists take their words from.
constexpr size_t scriptTextWordPool = 65536;

// Overwrites every "//" through the next carriage-return line-feed pair with NUL bytes, then every "/*" through
// the next "*/"; line feeds inside a comment stay, so line numbers do not change. An opening without its closing
// is the script failure "Bad script comment" (fatal, through script_error).
void script_strip_comments(char* text, size_t size);
// The same, reporting "Bad script comment..." (no subject) instead of ending the program.
XLoadStatus script_strip_comments_checked(char* text, size_t size);

// Reads an included file by the name its include line gives; false when it cannot be read.
using ScriptIncludeReader = std::function<bool(const std::string& name, std::vector<uint8_t>& out)>;

// Whether an include name stays inside the folder of the script: not empty, not absolute, no drive letter,
// no backslash and no ".." part.
bool script_include_name_ok(const std::string& name);
// Reads included files from `folder` (names checked by script_include_name_ok, at most scriptTextSizeLimit
// bytes each).
ScriptIncludeReader script_include_folder(const std::string& folder);

// One round over the text line by line: a line where the eight characters from its first "#" are "#include"
// names a file between the next two double quotes; every such line's text (its line feed stays) is replaced by
// that file's bytes. `expanded` becomes 1 when at least one include was found, else 0 (the text unchanged).
// Failures: "Script buffer overflow..." (a line of more than 2048 characters, value its line number),
// "Bad include line..." (a line without both quotes, or with a name that leaves the script's folder; subject
// the line), "CREATE/OPEN FAILURE" (subject "File name:" and the name), "Script too large..." (value the size).
XLoadStatus script_expand_includes_once(std::vector<char>& text, const ScriptIncludeReader& read, int& expanded);
// Rounds until none finds an include; includes still left after scriptTextIncludeDepth rounds are
// "Include nesting too deep...".
XLoadStatus script_expand_includes(std::vector<char>& text, const ScriptIncludeReader& read);

// A line of the text: its number (the first line is 1) and its words, pointers into the text.
struct ScriptTextLine {
    int number = 0;
    std::vector<const char*> words;
};

// Splits the text into lines at its line feeds and each line into words at NUL bytes, blanks, tabs and carriage
// returns; a word that begins with a double quote runs to the next double quote of its line (quotes included).
// Each word is made NUL-terminated in place. Lines without words are not listed. More than scriptTextWordPool
// words is "MEMOUT..." (value the pool's size).
XLoadStatus script_split_lines(std::vector<char>& text, std::vector<ScriptTextLine>& lines);

// The whole front end over the text of `name` in `folder`: read (bounded), includes expanded from the same
// folder, comments stripped, lines split. `text` owns the words that `lines` points into.
XLoadStatus script_read_text(const std::string& folder, const std::string& name, std::vector<char>& text,
                             std::vector<ScriptTextLine>& lines);

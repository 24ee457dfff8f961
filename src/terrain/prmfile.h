// PrmFile: the token reader of the parameter files (and of the world list "wrlds.dat").
#pragma once

#include <string>

#include "lib/zurur/xreader.h"

// First token of every universe parameter file.
extern const char prmFileHeader[];  // "uniTovr-ParametersFile_Ver_1"

// Cuts `length` bytes in place into NUL-terminated tokens: quotes, separators, then comments.
// Returns 0, or -1 when a double quote has no closing quote (the buffer is then only partly cut).
int prmTokenize(char* buffer, int length);

class PrmFile {
public:
    char* buf = nullptr;  // the file's bytes (followed by one NUL), cut into tokens
    int len = 0;          // number of file bytes in buf
    int index = 0;        // read position
    std::string name;     // the file's name, the subject of its errors
    bool cut = false;     // set when take() was asked for a token past the end

    PrmFile() = default;
    ~PrmFile() { free(); }
    PrmFile(const PrmFile&) = delete;
    PrmFile& operator=(const PrmFile&) = delete;

    // Loads the file through Parser (plain, scrambled or packed) and tokenizes it.
    // A missing file is fatal as for Parser; an unmatched quote is fatal "Wrong PRM format, second <"> is absent".
    void open(const char* fileName);
    // Takes over a block made by new[] with `length` bytes and a NUL behind them, and tokenizes it.
    void open(char* buffer, int length, const char* fileName);
    // As open(), but an unmatched quote comes back as a failed status instead of ending the program.
    XLoadStatus load(const char* fileName);
    XLoadStatus load(char* buffer, int length, const char* fileName);
    // Takes the first token: whether it is the parameter-file header.
    bool header_ok();
    // The status of a file that is not what it must be: "Wrong Parameter File" with the file's name.
    XLoadStatus wrong_file() const;
    // The next token; past the end an empty text, and `cut` is set (the reader then fails with wrong_file()).
    const char* take();
    // take() converted as atoi converts it.
    int take_int();
    // The next token, or null after the last one.
    char* next();
    // The next token; past the end of the file this is fatal "Wrong Parameter File" with the file's name.
    char* need();
    // The next token converted as atoi converts it (fatal past the end like need()).
    int need_int();
    // Takes the first token and checks that it is the parameter-file header ("Wrong Parameter File" otherwise).
    void check_header();
    // Frees the token buffer.
    void free();
};

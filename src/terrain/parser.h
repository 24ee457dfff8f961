// Parser: a whole text data file (.lst, .prm, the dialogue file) in memory, read forward key by key.
#pragma once

#include <cstdint>

#include "lib/zurur/xbuffer.h"

// Multiplier of the scrambled form's key (odd; the writing tools use the same one).
constexpr uint32_t parserScrambleMultiplier = 0x2545F491u;

// Header sizes of the stored forms: the scrambled mark and key, and the packed flag and unpacked size.
constexpr int parserScrambleHeader = 5;
constexpr int parserPackHeader = 6;

// Largest text a data file may unpack to; larger sizes are rejected as damaged.
constexpr int parserMaxText = 256 << 20;

// XORs a scrambled body with the key stream (the same call scrambles and unscrambles).
void parserScramble(unsigned char* body, int length, int32_t key);

// Outcome of turning a file image into text.
enum ParserStatus {
    PARSER_OK = 0,
    PARSER_TRUNCATED,     // the scrambled form is shorter than its headers
    PARSER_BAD_SIZE,      // the unpacked size is negative or beyond what the data can hold
    PARSER_NO_MEMORY,     // zlib: not enough memory
    PARSER_DATA_ERROR,    // zlib: corrupt data
    PARSER_NO_ROOM,       // zlib: more data than the unpacked size allows
    PARSER_ZLIB_OTHER,    // zlib: any other failure
};

// Text decoded from a file image: `data` (new[]) holds `length` bytes and a NUL right behind them.
struct ParserText {
    char* data = nullptr;
    int length = 0;
    ParserStatus status = PARSER_OK;
};

// Decodes a file image (plain, or scrambled with a stored or zlib body) without ever ending the program.
// On failure the text holds what could be recovered (possibly nothing) and `status` says why.
ParserText parserDecode(const unsigned char* image, int length);

class Parser : public XBuffer {
public:
    // Reads the file; a file that cannot be opened is fatal. Characters of `separators` become blanks.
    explicit Parser(const char* fileName, const char* separators = nullptr);
    // Builds a parser over a file image already in memory (same decoding as a file).
    Parser(const unsigned char* image, int length, const char* separators);

    // Finds `key` forward from the read position and moves behind it; a missing key is fatal.
    void find_key(const char* key);
    // As find_key, but returns 0 instead of ending the program when the key is missing.
    int try_find_key(const char* key);
    // The next token in place (blank-delimited or a double-quoted run), or null at the end of the text.
    char* next_token();

    // Length of the text (without its terminator); the text may contain NUL bytes of the file.
    int text_length() const { return textLength; }
    ParserStatus status() const { return decodeStatus; }
    // Hands the text block (new[]) and its length to the caller; the parser is empty afterwards.
    char* release(int& length);

private:
    void adopt(ParserText text, const char* separators);

    int textLength = 0;
    ParserStatus decodeStatus = PARSER_OK;
};

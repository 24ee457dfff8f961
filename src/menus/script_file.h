// ScriptFile: the reader of compiled scripts (".scb": signature, packed flag, plain or packed token stream),
// script_error and the menu script's keyword table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "lib/zurur/xreader.h"

// The thirteen bytes every compiled script starts with: "BIN_SCR_1_00" and its NUL.
constexpr char scriptSignature[] = "BIN_SCR_1_00";
constexpr int scriptSignatureSize = 13;
// Where a plain file's token stream starts: after the signature and the int32 packed flag.
constexpr int scriptHeaderSize = 17;
// The last value of every script.
constexpr int scriptEndCode = 8383;
// The string buffer: a string of the stream holds at most 2047 characters.
constexpr int scriptStringBufferSize = 2048;

class ScriptFile {
public:
    // 0 while values remain; 1 once a read went past the end of the token stream or a loader met the
    // end code (loaders set it themselves then) or a read failed.
    int endFlag = 0;
    // As read from the file: 0 plain, anything else packed.
    int packedFlag = 0;

    ScriptFile();
    ~ScriptFile();
    ScriptFile(const ScriptFile&) = delete;
    ScriptFile& operator=(const ScriptFile&) = delete;

    // Opens the name with its last three characters replaced by "scb", prints
    // "ScriptFile::load_bscript<name> file." and prepares the token stream. A name shorter than three
    // characters (or of 256 or more) fails with "Wrong bscript file"; a file that cannot be read with the
    // stream's "CREATE/OPEN FAILURE" record; a wrong signature, a header cut short or a packed body that
    // does not unpack with "Wrong bscript file" (code 1, value 0, subject the "scb" name).
    XLoadStatus load(const char* name);
    // Steps 4 to 6 of a load over bytes already read: signature, packed flag, plain or packed body.
    // `scbName` is the subject of a failure and the name in the "DeCompress" line.
    XLoadStatus load_bytes(const char* scbName, std::vector<uint8_t> bytes);
    // Does nothing; the loaders call it after loading.
    void prepare(const char*) {}

    // The int32 at the read offset; the offset moves by 4. A read that does not fit in the token stream
    // returns the end code, sets the end flag and leaves the offset at the stream's size.
    int read_key(int = 0);
    int read_code(int = 0) { return read_key(); }
    int read_value(int = 0) { return read_key(); }
    // read_key, keeping the value as the last int.
    int read_int();
    int last_int() const { return lastInt; }

    // A string: int32 length L (kept as the last length), L bytes, NUL. The string must be shorter than
    // 2048 and its first NUL must be at offset + 4 + L inside the stream; otherwise the read fails
    // (see status()), the end flag is set, the string buffer is emptied and the offset stays.
    void read_string();
    char* string() { return stringBuffer.data(); }
    char* get_string() { return stringBuffer.data(); }
    // Reads a string into *target: into a new allocation of L + 1 bytes (new[], the caller owns it) when
    // `allocate` is nonzero, else into the caller's buffer of `capacity` bytes (a string that does not fit
    // fails the read and leaves the buffer empty).
    void read_string_to(char** target, int allocate, size_t capacity = 0);
    // Copies the string buffer to *target, allocating last length + 1 bytes first when `allocate` is
    // nonzero, else into the caller's buffer of `capacity` bytes (cut to fit).
    void copy_string(char** target, int allocate, size_t capacity = 0);
    int last_string_length() const { return lastStringLength; }

    // Releases the token stream, the unpacked body and the string buffer.
    void free();

    // The first failure of a read, or success.
    const XLoadStatus& status() const { return readStatus; }
    // The read offset and the size of the token stream (from 17 and the file size in a plain file, from
    // 0 and what the unpack made in a packed one).
    size_t offset() const { return readOffset; }
    size_t size() const { return tokenSize; }

private:
    // The file's bytes (plain) or the unpacked body (packed): the token stream is its first tokenSize bytes.
    std::vector<uint8_t> tokens;
    size_t tokenSize = 0;
    size_t readOffset = 0;
    std::vector<char> stringBuffer;
    int lastStringLength = 0;
    int lastInt = 0;
    XLoadStatus readStatus;

    // Checks the string at the read offset; returns its length, or -1 after failing the read.
    int checkString();
    void failRead();
};

// The one reader in use, set by the loader that created it.
extern ScriptFile* script_reader;

// A loader's script failure: message followed by "...", code 1, value the read offset of script_reader
// (-1 when there is none), and the subject.
XLoadStatus script_failure(const char* message, const char* subject = nullptr);
// Writes that failure as the fatal record and ends the program.
[[noreturn]] void script_error(const char* message, const char* subject = nullptr);

// The menu script's 120 keyword words by code (code 1 is the line feed, shown as "\n").
constexpr int menuScriptKeywordCount = 120;
extern const char* const menuScriptKeywords[menuScriptKeywordCount];
// The word of a code, or null outside the table.
const char* menuScriptKeywordName(int code);
// The operands that follow a keyword where a keyword is expected, one letter each: 'i' an int, 's' a
// string, 'k' a keyword code. "EvComm" (2), "Element" (4), "State" (68) and "scale" (101) depend on what
// follows or where they stand and give "?"; the words that only stand as operands, and codes outside the
// table, give "".
const char* menuScriptKeywordOperands(int code);
// The operand group of an "EvComm" command word 1 to 39 (command code = keyword code - 12): "-" none, "i" an
// int, "o" an object name, "n" a screen name, "e" an element name, "r" a scroller name, "s" a string, "d" an
// int that send_aci_data reads and drops, or several of them in order; "" outside 1 to 39.
const char* menuScriptCommandGroup(int command);
// The operands after a command word, as menuScriptKeywordOperands gives them.
const char* menuScriptCommandOperands(int command);

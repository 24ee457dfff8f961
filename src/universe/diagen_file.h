// The dialogue container (FileBox), its token reader (dgFile) and the splitting of in-line cell texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "lib/zurur/xreader.h"

// A defect of the dialogue data or script: the message and subject of its fatal record. The dialogue's readers
// raise it; the dialogue's entry points turn it into the fatal record (or a failed load status).
struct DgFault {
    std::string message;
    std::string subject;
    bool hasSubject = false;
};

[[noreturn]] void dgFail(const std::string& message);
[[noreturn]] void dgFail(const std::string& message, const std::string& subject);
// Writes the fatal record of a fault and ends the program.
[[noreturn]] void dgAbort(const DgFault& fault);
// The load status of a fault (its texts are kept until the next call).
XLoadStatus dgFaultStatus(const DgFault& fault);

// One entry of the container: its name and its data, with one NUL kept behind the data.
struct FileBoxEntry {
    std::string name;
    std::vector<char> data;  // size + 1 bytes, the last one NUL
    int size() const { return static_cast<int>(data.size()) - 1; }
};

// Every entry of the container, each in its own block.
class FileBox {
public:
    // Reads the container content: 2 ignored bytes, the count N, then N entries. The counts are bounded by the
    // bytes left: reading stops at the first entry that does not fit whole, and the entries behind it are absent.
    void load(const char* content, size_t length);
    // The entry of that exact name, or null.
    FileBoxEntry* find(const std::string& name);
    size_t count() const { return entries.size(); }

private:
    std::vector<FileBoxEntry> entries;
};

// The token reader over an entry's data or a split in-line text. Tokens are runs of non-NUL bytes.
class dgFile {
public:
    // Takes the named entry whole; "FileBox: entry not found" with the name as subject when it is absent.
    void open(FileBox& box, const std::string& name);
    // Splits an in-line text of `length` bytes in place (comments, quotes, brackets) and reads it from its start.
    void openText(char* text, int length);
    // The next token, or null at the end when `optional` is set; at the end otherwise "dgFile syntax error".
    char* nextToken(bool optional = false);
    // True when a token is left.
    bool hasToken();
    void rewind() { pos = 0; }
    int position() const { return pos; }
    void seek(int p) { pos = p; }
    bool opened() const { return size >= 0; }

private:
    char* data = nullptr;
    int size = -1;
    int pos = 0;
};

// Splits an in-line text in place (two passes: comments, then quotes, brackets and blanks).
void dgSplitText(char* text, int length);
// A decimal integer token (a sign, digits; the value is kept within the int32 range).
int dgNumber(const char* token);

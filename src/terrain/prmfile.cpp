// PrmFile: cutting a parameter file into tokens and handing them out in order.
#include "terrain/prmfile.h"

#include <cstdlib>
#include <cstring>

#include "lib/zurur/xerrh.h"
#include "terrain/parser.h"

// Cuts a parameter file into tokens inside its own buffer and hands them out one after another.
// load takes the text, prmTokenize turns quotes, separators and comments into NUL bytes, and next
// walks over the runs left between them. The callers read through one shared position, so tokens
// must be requested in file order, beginning with the header. When tokens run out, the take calls
// set a flag and go on, while the need calls abort.
const char prmFileHeader[] = "uniTovr-ParametersFile_Ver_1";

namespace {
bool isSeparator(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == ','; }
}  // namespace

// Works in two passes. Quotes go first, without regard to comments, so a quote inside a comment
// needs its partner too.
int prmTokenize(char* b, int length) {
    // Quotes and separators.
    for (int i = 0; i < length; ++i) {
        if (b[i] == '"') {
            b[i] = 0;
            int j = i + 1;
            while (j < length && b[j] != '"')
                ++j;
            if (j >= length)
                return -1;
            b[j] = 0;
            // Jumps to the closing quote, which leaves separators inside the quotes intact and
            // keeps them in one token.
            i = j;
        } else if (isSeparator(b[i])) {
            b[i] = 0;
        }
    }
    // Comments.
    bool inside = false;
    // A comment left open blanks the rest of the text.
    for (int i = 0; i < length;) {
        if (!inside) {
            if (b[i] == '/' && i + 1 < length && b[i + 1] == '*') {
                b[i] = 0;
                inside = true;
            }
            ++i;
        } else if (b[i] == '*' && i + 1 < length && b[i + 1] == '/') {
            b[i] = 0;
            b[i + 1] = 0;
            inside = false;
            i += 2;
        } else {
            b[i] = 0;
            ++i;
        }
    }
    return 0;
}

void PrmFile::open(const char* fileName) { xtAbortOnFailure(load(fileName)); }

void PrmFile::open(char* buffer, int length, const char* fileName) { xtAbortOnFailure(load(buffer, length, fileName)); }

XLoadStatus PrmFile::load(const char* fileName) {
    Parser parser(fileName);
    int length = 0;
    char* text = parser.release(length);
    // Released from the parser, the block now belongs to this object, which outlives the local
    // parser.
    return load(text, length, fileName);
}

// Takes ownership of `buffer`, which must come from new[], and drops the previous text first. A
// NUL is needed behind the last token, as Parser's blocks have.
XLoadStatus PrmFile::load(char* buffer, int length, const char* fileName) {
    free();
    buf = buffer;
    len = buffer && length > 0 ? length : 0;
    index = 0;
    cut = false;
    name = fileName ? fileName : "";
    if (prmTokenize(buf, len) != 0)
        return XLoadStatus::failure("Wrong PRM format, second <\"> is absent", name.c_str());
    return XLoadStatus::success();
}

// Uses up the first token, so the next read starts with the data.
bool PrmFile::header_ok() {
    char* token = next();
    return token && std::strcmp(token, prmFileHeader) == 0;
}

XLoadStatus PrmFile::wrong_file() const { return XLoadStatus::failure("Wrong Parameter File", name.c_str()); }

const char* PrmFile::take() {
    char* token = next();
    if (!token) {
        // Lets a caller read a whole record and test once at the end; meanwhile missing numbers
        // read as 0.
        cut = true;
        return "";
    }
    return token;
}

int PrmFile::take_int() { return std::atoi(take()); }

// Runs of NUL count as one gap, so an empty pair of quotes yields no token.
char* PrmFile::next() {
    while (index < len && buf[index] == 0)
        ++index;
    if (index >= len)
        return nullptr;
    char* token = buf + index;
    while (index < len && buf[index] != 0)
        ++index;
    return token;
}

char* PrmFile::need() {
    char* token = next();
    if (!token)
        xtErrorLog.abort("Wrong Parameter File", 1, -1, name.c_str());
    return token;
}

int PrmFile::need_int() { return std::atoi(need()); }

void PrmFile::check_header() {
    if (!header_ok())
        xtErrorLog.abort("Wrong Parameter File", 1, -1, name.c_str());
}

void PrmFile::free() {
    delete[] buf;
    buf = nullptr;
    len = 0;
    index = 0;
    cut = false;
}

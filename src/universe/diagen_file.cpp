// The dialogue container (FileBox), its token reader (dgFile) and the splitting of in-line cell texts.
#include "universe/diagen_file.h"

#include <cstdlib>
#include <cstring>

#include "lib/zurur/xerrh.h"

// Reads named entries from a container and hands their bytes out as NUL-separated tokens.
// FileBox::load gives each entry its own block; a dgFile then points into such a block, or into a
// caller's text that dgSplitText has cut up in place. Tokens are not copied, so the box must not
// be loaded again, nor the text freed, while a reader or token is in use. Defects met by the
// readers travel as DgFault.
void dgFail(const std::string& message) { throw DgFault{message, std::string(), false}; }

void dgFail(const std::string& message, const std::string& subject) { throw DgFault{message, subject, true}; }

void dgAbort(const DgFault& fault) {
    xtErrorLog.abort(fault.message.c_str(), 1, -1, fault.hasSubject ? fault.subject.c_str() : nullptr);
}

XLoadStatus dgFaultStatus(const DgFault& fault) {
    static std::string message;
    message = fault.message;
    return XLoadStatus::failure(message.c_str(), fault.hasSubject ? fault.subject.c_str() : nullptr);
}

void FileBox::load(const char* content, size_t length) {
    entries.clear();
    XReader in(content, length);
    in.skip(2);
    const int32_t n = in.s32();
    for (int32_t i = 0; i < n && in.ok() && !in.atEnd(); ++i) {
        // The name's field holds L + 1 bytes, so a name of 255 bytes keeps its terminator.
        const size_t nameBytes = static_cast<size_t>(in.u8()) + 1;
        const uint8_t* name = in.span(nameBytes);
        const int32_t size = in.s32();
        // A size of 100 with 60 bytes left ends the reading here, before the entry's data is
        // copied; the entries already read stay.
        if (!name || !in.ok() || size < 0 || static_cast<size_t>(size) > in.remaining())
            break;
        const uint8_t* data = in.span(static_cast<size_t>(size));
        FileBoxEntry e;
        e.name.assign(reinterpret_cast<const char*>(name), strnlen(reinterpret_cast<const char*>(name), nameBytes));
        e.data.assign(data, data + size);
        e.data.push_back('\0');
        entries.push_back(std::move(e));
    }
}

FileBoxEntry* FileBox::find(const std::string& name) {
    for (FileBoxEntry& e : entries)
        if (e.name == name)
            return &e;
    return nullptr;
}

void dgFile::open(FileBox& box, const std::string& name) {
    FileBoxEntry* e = box.find(name);
    if (!e)
        dgFail("FileBox: entry not found", name);
    data = e->data.data();
    size = e->size();
    pos = 0;
}

void dgFile::openText(char* text, int length) {
    // The split comes first: if it raises a fault, the reader keeps its former data and position,
    // though the text may already be changed.
    dgSplitText(text, length);
    data = text;
    size = length;
    pos = 0;
}

char* dgFile::nextToken(bool optional) {
    if (size < 0)
        return nullptr;
    while (pos < size && data[pos] == '\0')
        ++pos;
    if (pos >= size) {
        if (optional)
            return nullptr;
        dgFail("dgFile syntax error");
    }
    char* token = data + pos;
    while (pos < size && data[pos] != '\0')
        ++pos;
    // The token ends at the NUL at pos, or at data[size] when it runs to the end, so an in-line
    // text needs a NUL behind its last byte too.
    return token;
}

bool dgFile::hasToken() {
    if (size < 0)
        return false;
    // Only separators are passed over, so nextToken still returns the token found, but position()
    // may have moved.
    while (pos < size && data[pos] == '\0')
        ++pos;
    return pos < size;
}

// Separators become NULs and the length stays. The text "a b" [c d] gives the tokens a b and [c
// d]: the quotes go, the brackets stay. Comment marks count inside quotes too, and a comment left
// open blanks the rest.
void dgSplitText(char* text, int length) {
    // Both passes overwrite the text, so the fault for a bracket inside quotes needs this copy to
    // show it as written.
    const std::string original(text, static_cast<size_t>(length));
    // 1. Comments.
    bool comment = false;
    for (int i = 0; i < length; ++i) {
        if (!comment) {
            if (text[i] == '/' && i + 1 < length && text[i + 1] == '*') {
                text[i] = text[i + 1] = '\0';
                ++i;
                comment = true;
            }
        } else if (text[i] == '*' && i + 1 < length && text[i + 1] == '/') {
            text[i] = text[i + 1] = '\0';
            ++i;
            comment = false;
        } else {
            text[i] = '\0';
        }
    }
    // 2. Quotes, brackets and blanks.
    for (int i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == '"') {
            text[i] = '\0';
            int j = i + 1;
            for (; j < length && text[j] != '"'; ++j)
                if (text[j] == '[' || text[j] == '{')
                    dgFail(original, std::string(text + j + 1, static_cast<size_t>(length - j - 1)).c_str());
            if (j >= length)
                dgFail("Wrong dgFile format", "\" absent");
            text[j] = '\0';
            i = j;
        } else if (c == '[' || c == '{') {
            const char close = c == '[' ? ']' : '}';
            int j = i + 1;
            while (j < length && text[j] != close)
                ++j;
            if (j >= length)
                dgFail("Wrong dgFile format", c == '[' ? "RightSubjSymbol absent" : "RightLinkSymbol absent");
            i = j;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            text[i] = '\0';
        }
    }
}

int dgNumber(const char* token) {
    // 4000000000 comes out as 2147483647, and a token that does not begin with a number gives 0.
    const long long v = std::strtoll(token, nullptr, 10);
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return static_cast<int>(v);
}

// Parser: loading of plain, scrambled and packed data files, forward key search and tokens.
#include "terrain/parser.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/game_random.h"
#include "lib/zurur/xerrh.h"
#include "lib/zurur/xreader.h"
#include "lib/zurur/xstream.h"

namespace {

// A text block of `capacity` bytes plus room for the terminator.
char* newText(long long capacity) { return new char[static_cast<size_t>(capacity) + 1]; }

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool isLineEnd(char c) { return c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

// Applying the same key twice restores the bytes, because the key stream depends only on the key
// and the position, not on the data.
void parserScramble(unsigned char* body, int length, int32_t key) {
    // Masking keeps the state within 31 bits, and setting the lowest bit means it can't start at
    // zero, whatever the key.
    uint32_t state = ((static_cast<uint32_t>(key) * parserScrambleMultiplier) & 0x7fffffffu) | 1u;
    for (int i = 0; i < length; ++i) {
        state = gameRandomStep(state);
        body[i] ^= static_cast<unsigned char>(state & 0xff);
    }
}

// Tells the forms apart by the first byte: anything but 0 is plain text, while 0 announces a key,
// a scrambled body and, inside that, a packed flag and size. Each path returns a fresh block with
// a NUL behind the text, so callers can take ownership without checking the status.
ParserText parserDecode(const unsigned char* image, int length) {
    ParserText out;
    if (!image || length <= 0 || image[0] != 0) {
        // Plain form: the whole file is the text.
        int n = image && length > 0 ? length : 0;
        out.data = newText(n);
        if (n)
            std::memcpy(out.data, image, n);
        out.data[n] = 0;
        out.length = n;
        return out;
    }
    // Even a failure hands back an allocated empty string, so `data` is never null.
    auto fail = [&out](ParserStatus status) {
        out.data = newText(0);
        out.data[0] = 0;
        out.length = 0;
        out.status = status;
        return out;
    };
    // Both headers together take 11 bytes; past this check the fixed-size reads and the
    // subtractions below can't run short.
    if (length < parserScrambleHeader + parserPackHeader)
        return fail(PARSER_TRUNCATED);

    XReader header(image, static_cast<size_t>(length));
    header.skip(1);
    int32_t key = header.s32();
    int bodyLength = length - parserScrambleHeader;
    // Works on a copy because unscrambling writes in place and the image is const.
    std::vector<unsigned char> body(image + parserScrambleHeader, image + length);
    parserScramble(body.data(), bodyLength, key);

    XReader pack(body);
    int16_t packed = pack.s16();
    int32_t unpacked = pack.s32();
    const unsigned char* data = body.data() + parserPackHeader;
    long long dataLength = bodyLength - parserPackHeader;
    // The size comes from the file, so it is checked before it takes part in an allocation.
    if (unpacked < 0 || unpacked > parserMaxText)
        return fail(PARSER_BAD_SIZE);

    // The text block has room for the unpacked size plus 12 bytes (and the terminator).
    long long room = static_cast<long long>(unpacked) + 12;
    // A stored body is copied up to the room available: 100 bytes of data with a size field of 50
    // keep 62.
    if (packed == 0) {
        long long n = dataLength < room ? dataLength : room;
        out.data = newText(n);
        std::memcpy(out.data, data, static_cast<size_t>(n));
        out.data[n] = 0;
        out.length = static_cast<int>(n);
        return out;
    }
    // Deflate cannot expand past about 1032:1, so room beyond that bound is never filled.
    long long reachable = dataLength * 1040 + 1024;
    // Keeps a small file from reserving a huge block: 10 data bytes can reach at most 10 * 1040 +
    // 1024 = 11424, so a size field of 1000000 still allocates only that much.
    if (room > reachable)
        room = reachable;
    out.data = newText(room);
    uLongf produced = static_cast<uLongf>(room);
    int rc = uncompress(reinterpret_cast<Bytef*>(out.data), &produced, data, static_cast<uLong>(dataLength));
    if (produced > static_cast<uLongf>(room))
        produced = static_cast<uLongf>(room);
    // The text is closed and its length set before the result code is looked at, so output
    // produced ahead of an error is kept.
    out.data[produced] = 0;
    out.length = static_cast<int>(produced);
    switch (rc) {
    case Z_OK: break;
    case Z_MEM_ERROR: out.status = PARSER_NO_MEMORY; break;
    case Z_DATA_ERROR: out.status = PARSER_DATA_ERROR; break;
    case Z_BUF_ERROR: out.status = PARSER_NO_ROOM; break;
    default: out.status = PARSER_ZLIB_OTHER; break;
    }
    return out;
}

Parser::Parser(const char* fileName, const char* separators) : XBuffer(nullptr, 0) {
    XStream file(fileName, XSTREAM_READ);
    int length = file.size();
    std::vector<unsigned char> image(length > 0 ? static_cast<size_t>(length) : 0);
    // Decoding uses the count actually read, not the file size. An empty file gives 0 and becomes
    // an empty text.
    int got = length > 0 ? static_cast<int>(file.read(image.data(), static_cast<unsigned>(length))) : 0;
    file.close();
    adopt(parserDecode(image.data(), got), separators);
}

Parser::Parser(const unsigned char* image, int length, const char* separators) : XBuffer(nullptr, 0) {
    adopt(parserDecode(image, length), separators);
}

// Takes over the decoded block. Damaged data only prints a message here; callers that care have to
// ask status().
void Parser::adopt(ParserText text, const char* separators) {
    switch (text.status) {
    case PARSER_NO_MEMORY: std::printf("DeCompress not enough memory.\n"); break;
    case PARSER_DATA_ERROR: std::printf("DeCompress error data.\n"); break;
    case PARSER_NO_ROOM: std::printf("DeCompress not enough room in the output buffer.\n"); break;
    case PARSER_TRUNCATED: std::printf("Parser: packed file shorter than its header.\n"); break;
    case PARSER_BAD_SIZE: std::printf("Parser: packed file with a bad unpacked size.\n"); break;
    default: break;
    }
    if (separators && *separators) {
        // NUL bytes are skipped first because strchr would find the separator string's own
        // terminator and turn them into blanks.
        for (int i = 0; i < text.length; ++i)
            if (text.data[i] && std::strchr(separators, text.data[i]))
                text.data[i] = ' ';
    }
    buf = text.data;
    // The buffer size counts the terminator, while textLength does not; searches and tokens use
    // textLength.
    size = text.length + 1;
    makeFree = 1;
    offset = 0;
    textLength = text.length;
    decodeStatus = text.status;
}

// On success the position is right behind the key, ready for its value; on failure it stays, so
// another key can be tried from the same place. Text before the position is not searched again.
int Parser::try_find_key(const char* key) {
    if (!key || !buf)
        return 0;
    size_t keyLength = std::strlen(key);
    int start = offset < 0 ? 0 : offset;
    // An empty key is found without moving as long as the position lies within the text or at its
    // end.
    if (start >= textLength || keyLength == 0)
        return keyLength == 0 && start <= textLength;
    // Searches by length because the text may contain NUL bytes, at which a string search would
    // stop.
    const void* hit = memmem(buf + start, static_cast<size_t>(textLength - start), key, keyLength);
    if (!hit)
        return 0;
    offset = static_cast<int>(static_cast<const char*>(hit) - buf) + static_cast<int>(keyLength);
    return 1;
}

void Parser::find_key(const char* key) {
    if (!try_find_key(key))
        xtErrorLog.abort("Parser: Name not found", 1, 0, key);
}

// Cuts the token inside the buffer, so the pointer stays valid only as long as the text block
// does, and the text is changed for later searches.
char* Parser::next_token() {
    if (!buf)
        return nullptr;
    int p = offset < 0 ? 0 : offset;
    while (p < textLength && (isBlank(buf[p]) || buf[p] == 0))
        ++p;
    if (p >= textLength) {
        offset = textLength;
        return nullptr;
    }
    int start = p;
    if (buf[p] == '"') {
        start = ++p;
        // A quoted token may contain blanks, but it also ends at a line end or NUL, so a missing
        // closing quote doesn't swallow the following lines.
        while (p < textLength && buf[p] != '"' && buf[p] != 0 && !isLineEnd(buf[p]))
            ++p;
    } else {
        while (p < textLength && buf[p] != 0 && !isBlank(buf[p]))
            ++p;
    }
    // The character that ends the token (or the text's own terminator) becomes its NUL.
    buf[p] = 0;
    // Steps over the character just overwritten, but not past the end when the token was the last
    // one.
    offset = p < textLength ? p + 1 : textLength;
    return buf + start;
}

// The caller must delete[] the block. Clearing makeFree and the pointer keeps the parser from
// still owning it.
char* Parser::release(int& length) {
    char* text = buf;
    length = textLength;
    buf = nullptr;
    size = 0;
    offset = 0;
    makeFree = 0;
    textLength = 0;
    return text;
}

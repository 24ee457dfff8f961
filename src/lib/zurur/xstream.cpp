// XStream: open/close, raw read and write, size and seek, text print and scan.
#include "lib/zurur/xstream.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "lib/zurur/xerrh.h"
#include "lib/zurur/xnumber_text.h"

// Wraps a C file handle and keeps `pos` in step with the bytes moved. Binary and text output all
// end in write(), and input in read(), so position and write failures are tracked in one place.
// Numbers printed or scanned pass through the shared convBuf, which each conversion overwrites.
// `eof` is set by open, close and seek, not by read, so a reader detects the end by a short count.
// With ErrHUsed nonzero, failures of open and size end the process; otherwise they show only in
// the return value.
XStream::XStream(int errorCheck) : ErrHUsed(errorCheck) {}

// A failed open is fatal unless errorCheck is 0; in that case the caller has to ask isOpen().
XStream::XStream(const char* name, unsigned flags, int errorCheck) : ErrHUsed(errorCheck) { open(name, flags); }

XStream::~XStream() { close(); }

int XStream::open(const char* name, unsigned flags) {
    std::string subject = std::string("File name:") + (name ? name : "");
    lastOpenAttempt = name ? name : "";
    const char* mode = "rb";
    // Read with write needs an existing file and keeps its contents; write alone creates the file
    // or empties it. Append counts only when write is not set, and with no flag known here the
    // file is opened for reading.
    if ((flags & XSTREAM_READ) && (flags & XSTREAM_WRITE))
        mode = "r+b";
    else if (flags & XSTREAM_WRITE)
        mode = "wb";
    else if (flags & XSTREAM_APPEND)
        mode = "ab";
    close();
    handler = name ? std::fopen(name, mode) : nullptr;
    if (handler) {
        // Set only on success: after a failed open, fname still holds the earlier name and
        // lastOpenAttempt the one refused.
        fname = name;
        long p = std::ftell(handler);
        pos = p < 0 ? 0 : static_cast<int>(p);
        eof = 0;
        writeFailed = 0;
        return 1;
    }
    if (ErrHUsed)
        xtErrorLog.abort("CREATE/OPEN FAILURE", 1, 0, subject.c_str());
    return 0;
}

void XStream::close() {
    if (!handler)
        return;
    // Buffered data may reach the disk only here, so a full disk can first show at close. The flag
    // outlives the close for the caller to test.
    if (std::fclose(handler) != 0)
        writeFailed = 1;
    handler = nullptr;
    pos = 0;
    eof = 1;
}

unsigned XStream::read(void* buffer, unsigned length) {
    if (!handler || length == 0)
        return 0;
    size_t n = std::fread(buffer, 1, length, handler);
    pos += static_cast<int>(n);
    return static_cast<unsigned>(n);
}

unsigned XStream::write(const void* data, unsigned length) {
    if (!handler) {
        writeFailed = 1;
        return 0;
    }
    size_t n = length ? std::fwrite(data, 1, length, handler) : 0;
    if (n != length)
        writeFailed = 1;
    pos += static_cast<int>(n);
    return static_cast<unsigned>(n);
}

int XStream::size() {
    if (!handler) {
        if (ErrHUsed)
            xtErrorLog.abort("FILE SIZE CALCULATION ERROR", 1, 0, fname.c_str());
        return -1;
    }
    long here = std::ftell(handler);
    long end = -1;
    if (here >= 0 && std::fseek(handler, 0, SEEK_END) == 0)
        end = std::ftell(handler);
    // Goes back to where the stream stood, so asking for the size does not disturb reading or
    // `pos`.
    if (here >= 0)
        std::fseek(handler, here, SEEK_SET);
    if (end < 0 && ErrHUsed)
        xtErrorLog.abort("FILE SIZE CALCULATION ERROR", 1, 0, fname.c_str());
    return static_cast<int>(end);
}

int XStream::seek(int offset, int origin) {
    if (!handler)
        return -1;
    int whence = origin == XS_CUR ? SEEK_CUR : origin == XS_END ? SEEK_END : SEEK_SET;
    long result = std::fseek(handler, offset, whence) == 0 ? std::ftell(handler) : -1;
    if (std::ferror(handler)) {
        std::printf("Warning: Bad seek in file.\n");
        std::clearerr(handler);
    }
    if (result == -1) {
        std::printf("Warning: XStream::seek applies when the end of the file reached. %s\n", fname.c_str());
        return -1;
    }
    int total = size();
    // The last byte already counts as the end: in a file of 100 bytes, seeking to 99 sets eof and
    // seeking to 98 clears it.
    eof = result >= total - 1 ? 1 : 0;
    pos = static_cast<int>(result);
    return pos;
}

void XStream::flush() {
    if (handler && std::fflush(handler) != 0)
        writeFailed = 1;
}

XStream& XStream::put(const char* text) {
    if (text)
        write(text, static_cast<unsigned>(std::strlen(text)));
    return *this;
}

XStream& XStream::get(char* out, size_t outSize) {
    if (!out || outSize == 0)
        return *this;
    size_t n = strnlen(out, outSize);
    if (n == outSize) {
        n = outSize - 1;
        out[n] = 0;
    }
    read(out, static_cast<unsigned>(n));
    return *this;
}

XStream& XStream::print(int value) { return put(int_to_text(value, convBuf, radix)); }
XStream& XStream::print(long value) { return put(long_to_text(value, convBuf, radix)); }
XStream& XStream::print(unsigned value) { return put(ulong_to_text(value, convBuf, radix)); }
XStream& XStream::print(unsigned long value) { return put(ulong_to_text(value, convBuf, radix)); }

XStream& XStream::print(double value) {
    // `digits` counts significant digits, not decimals: with 8, 1234.56789 prints as 1234.5679.
    std::snprintf(convBuf, 64, "%.*g", digits, value);
    return put(convBuf);
}

XStream& XStream::print(long double value) {
    std::snprintf(convBuf, 64, "%.*Lg", digits, value);
    return put(convBuf);
}

// Reads a block, parses its start and steps back over the rest. With "42 7" read, got is 4 and
// used is 2, so back is 2 + 1 - 4 = -1 and the stream stands on the 7. Leading blanks count in
// used. If nothing can be read the value stays unchanged; if the text is no number it becomes 0
// and one character is consumed.
template <class T> XStream& XStream::scanNumber(T& value, int maxChars) {
    // At most 63 characters, so that the blank and the terminator always fit behind them.
    unsigned got = read(convBuf, static_cast<unsigned>(maxChars));
    if (got == 0)
        return *this;
    // Ends the text behind the characters just read, where convBuf may still hold an earlier
    // conversion.
    convBuf[got] = ' ';
    convBuf[got + 1] = 0;
    int used = xtParseNumber(convBuf, value);
    if (used == 0)
        value = T(0);
    // Stand one character after the number: its separator is consumed.
    int back = used + 1 - static_cast<int>(got);
    if (back != 0 && handler) {
        std::fseek(handler, back, SEEK_CUR);
        pos += back;
    }
    return *this;
}

// The limits fit the longest decimal text of the small types: "-128" has 4 characters and "-32768"
// has 6.
XStream& XStream::scan(char& v) { return scanNumber(v, 4); }
XStream& XStream::scan(signed char& v) { return scanNumber(v, 4); }
XStream& XStream::scan(unsigned char& v) { return scanNumber(v, 4); }
XStream& XStream::scan(short& v) { return scanNumber(v, 6); }
XStream& XStream::scan(unsigned short& v) { return scanNumber(v, 6); }
XStream& XStream::scan(int& v) { return scanNumber(v, 16); }
XStream& XStream::scan(unsigned& v) { return scanNumber(v, 16); }
XStream& XStream::scan(long& v) { return scanNumber(v, 16); }
XStream& XStream::scan(unsigned long& v) { return scanNumber(v, 16); }
XStream& XStream::scan(float& v) { return scanNumber(v, 63); }
XStream& XStream::scan(double& v) { return scanNumber(v, 63); }
XStream& XStream::scan(long double& v) { return scanNumber(v, 63); }

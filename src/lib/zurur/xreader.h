// XReader: the bounded little-endian reader of outside data, and XLoadStatus, the result every loader returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What a loader of outside data reports. A loader never ends the process itself: the caller that owns
// the fatal record passes a failed status to xtAbortOnFailure, which writes it through XErrorLog::abort.
struct XLoadStatus {
    const char* message = nullptr;  // null: loaded
    int code = 1;
    int value = -1;
    std::string subject;
    bool hasSubject = false;  // false: the record's subject line stays without text and line end

    bool ok() const { return message == nullptr; }
    explicit operator bool() const { return ok(); }

    static XLoadStatus success() { return {}; }
    static XLoadStatus failure(const char* message, const char* subject = nullptr, int code = 1, int value = -1) {
        XLoadStatus s;
        s.message = message;
        s.code = code;
        s.value = value;
        if (subject) {
            s.subject = subject;
            s.hasSubject = true;
        }
        return s;
    }
};

// Writes the fatal record of a failed status and ends the process; returns at once on success.
void xtAbortOnFailure(const XLoadStatus& status);

// A bounded reader over a byte span. Every read past the end fails softly: the value read is 0, the
// copy is zero-filled, and the sticky flag `failed()` is set, so a loader reads straight through and
// checks once at the end (or at any point where a value decides what comes next).
class XReader {
public:
    XReader() = default;
    XReader(const void* data, size_t size) : base(static_cast<const uint8_t*>(data)), len(data ? size : 0) {}
    explicit XReader(const std::vector<uint8_t>& bytes) : XReader(bytes.data(), bytes.size()) {}

    bool failed() const { return bad; }
    bool ok() const { return !bad; }
    void fail() { bad = true; }
    size_t size() const { return len; }
    size_t tell() const { return at; }
    size_t remaining() const { return len - at; }
    bool atEnd() const { return at == len; }

    // Moves to an absolute offset within the span (offset == size allowed); fails otherwise.
    bool seek(size_t offset);
    // Skips n bytes; fails (and moves to the end) when fewer remain.
    bool skip(size_t n);

    uint8_t u8();
    int8_t s8() { return static_cast<int8_t>(u8()); }
    uint16_t u16();
    int16_t s16() { return static_cast<int16_t>(u16()); }
    uint32_t u32();
    int32_t s32() { return static_cast<int32_t>(u32()); }
    uint64_t u64();
    int64_t s64() { return static_cast<int64_t>(u64()); }
    float f32();
    double f64();

    // Copies n bytes; past the end copies what is there, zero-fills the rest and fails.
    bool bytes(void* out, size_t n);
    // A pointer to the next n bytes, or null (and failed) when fewer remain.
    const uint8_t* span(size_t n);
    // A fixed-size text field of n bytes, cut at its first NUL (a field without one keeps all n bytes).
    std::string fixedString(size_t n);
    // Copies a fixed-size text field of n bytes into out[outSize], always terminated and cut to fit.
    bool fixedString(char* out, size_t outSize, size_t n);
    // True (and no failure) when `count` elements of `elemSize` bytes still fit in what remains;
    // a negative count, an overflowing product or too few bytes fail.
    bool fits(int64_t count, size_t elemSize);
    // Reads a 32-bit count, checks it against [0, maxCount] and against what remains at `elemSize`
    // bytes an element; a bad count fails and returns 0.
    uint32_t count32(uint32_t maxCount, size_t elemSize);

private:
    const uint8_t* base = nullptr;
    size_t len = 0;
    size_t at = 0;
    bool bad = false;
    uint64_t little(int width);
};

// Reads a whole file into `out`. Returns false (and leaves `out` empty) when the file cannot be opened
// or read, or is larger than `maxSize`.
bool xtReadWholeFile(const char* name, std::vector<uint8_t>& out, size_t maxSize = size_t(256) << 20);

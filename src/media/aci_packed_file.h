// The packed file form (int16 method, int32 unpacked size, zlib stream or stored bytes): pack and unpack in place, read a packed stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "lib/zurur/xreader.h"
#include "lib/zurur/xstream.h"

// The framing in front of the data: int16 method (8 zlib, 0 stored) and int32 unpacked size.
constexpr int aciPackedHeaderSize = 6;
// Unpacked sizes above this are refused before anything is allocated.
constexpr int64_t aciUnpackedSizeCeiling = int64_t(64) << 20;
// Deflate makes at most this many bytes out of one byte of its stream.
constexpr int64_t aciInflateRatioLimit = 1032;

// True when an unpacked size read from a file may be allocated: within [0, ceiling] and, for a zlib body
// (method nonzero), no more than inflate can make of `bodyBytes`; a stored body must hold all of them.
bool aciUnpackedSizeFits(int64_t unpackedSize, size_t bodyBytes, int method);

// The line an unpack prints for a zlib result ("DeCompress ok." only when `withOk`); other results print nothing.
void aciPrintDeCompressResult(int zlibResult, bool withOk);

// Unpacks a whole image of the packed form into `out` (exactly the declared size). A header cut short, a
// size out of bounds, a zlib failure (its line printed) or a body that does not make the declared size
// fails with "Bad packed file" (subject `subject`, value the zlib result or -1) and leaves `out` empty.
XLoadStatus aciUnPackBytes(const uint8_t* data, size_t size, std::vector<uint8_t>& out, const char* subject);

// Replaces the file with `count` bytes through a temporary file (the name and ".tmp") renamed over it, so that a
// failed write leaves it as it was ("CREATE/OPEN FAILURE" then).
XLoadStatus aciReplaceFile(const char* fileName, const uint8_t* bytes, size_t count);

// Packs a whole file in place: int16 8, int32 S, then zlib's one-call compress of the S bytes into room
// for S + 6. A zlib failure prints its line and leaves the file as it was; the new content is written to
// a temporary file that replaces the old one only when whole. A missing file fails with the stream's
// "CREATE/OPEN FAILURE" record.
XLoadStatus aciPackFile(const char* fileName);

// Unpacks a whole file of the packed form in place (any nonzero method inflates), printing
// "aciUnPackFile DeCompress <name> file." first for a zlib body. Failures leave the file as it was.
XLoadStatus aciUnPackFile(const char* fileName);

// Reads a whole file of the packed form from an open stream at its start into `out` (its size is the
// unpacked length L). The caller closes the stream. Failures are those of aciUnPackBytes.
XLoadStatus aciUnPackStream(XStream& stream, std::vector<uint8_t>& out);

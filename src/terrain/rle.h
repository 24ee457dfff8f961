// Byte run-length codec: control 0x00-0x7F = the next byte repeated c + 1 times, 0x80-0xFF = c - 127 literals.
#pragma once

// Outcomes of rleDecode.
enum RleStatus {
    RLE_OK = 0,
    RLE_SHORT_INPUT = -1,  // the packed bytes ended before the output was full
    RLE_OVERRUN = -2,      // a code runs past the end of the output (the part that fits is written)
};

// Packs `length` bytes into a new[] buffer of exactly the packed size (the caller frees it with delete[]);
// returns the packed size.
int rleEncode(const unsigned char* data, int length, unsigned char** out);

// Unpacks `packed` (packedLength bytes) into exactly `length` bytes of `out`. Never writes past `out` or
// reads past `packed`; returns RLE_OK, or the reason the stream does not fit.
int rleDecode(unsigned char* out, int length, const unsigned char* packed, int packedLength);

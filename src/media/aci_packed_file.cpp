// The packed file form: pack and unpack whole files in place, read a packed stream into memory.
#include "media/aci_packed_file.h"
#include "lib/zurur/xtrace.h"

#include <zlib.h>

#include <cstdio>
#include <string>

namespace {

// Converts whole files between plain bytes and a small framed form holding zlib or stored data.
// The unpacking entry points all go through unpack, which checks the declared size before it
// allocates and hands over a result of exactly that size. The two in-place routines do their
// conversion in memory and then pass the result to aciReplaceFile, so the original is not touched
// until the new content is complete.
constexpr const char* kBadPackedFile = "Bad packed file";

XLoadStatus openFailure(const char* fileName) {
    std::string subject = std::string("File name:") + (fileName ? fileName : "");
    return XLoadStatus::failure("CREATE/OPEN FAILURE", subject.c_str(), 1, 0);
}

// Unpacks the image into `out`, inflating with room for the declared size plus `extraRoom` bytes.
XLoadStatus unpack(const uint8_t* data, size_t size, std::vector<uint8_t>& out, const char* subject,
                   size_t extraRoom) {
    // Cleared before any check, so that every failure below returns an empty result.
    out.clear();
    XReader in(data, size);
    int method = in.s16();
    int64_t unpacked = in.s32();
    // The reader's failure is tested first: with fewer than 6 bytes the subtraction would wrap
    // around to a huge body size.
    if (in.failed() || !aciUnpackedSizeFits(unpacked, size - aciPackedHeaderSize, method))
        return XLoadStatus::failure(kBadPackedFile, subject, 1, -1);
    const uint8_t* body = data + aciPackedHeaderSize;
    size_t bodyBytes = size - aciPackedHeaderSize;
    if (method == 0) {
        // A stored body: the declared count of bytes, no more.
        out.assign(body, body + unpacked);
        return XLoadStatus::success();
    }
    // The spare room changes how an overlong stream fails. With 100 bytes declared and 12 spare, a
    // stream of 105 inflates and is refused by the size comparison with -1; without spare room
    // zlib itself reports Z_BUF_ERROR.
    std::vector<uint8_t> room(static_cast<size_t>(unpacked) + extraRoom);
    uLongf made = static_cast<uLongf>(room.size());
    int result = uncompress(room.data(), &made, body, static_cast<uLong>(bodyBytes));
    aciPrintDeCompressResult(result, false);
    if (result != Z_OK)
        return XLoadStatus::failure(kBadPackedFile, subject, 1, result);
    if (made != static_cast<uLongf>(unpacked))
        return XLoadStatus::failure(kBadPackedFile, subject, 1, -1);
    // Drops the spare room, leaving the declared size.
    room.resize(made);
    out = std::move(room);
    return XLoadStatus::success();
}

}  // namespace

// Needs a non-null name. The temporary file sits beside the target, so the rename stays within one
// directory.
XLoadStatus aciReplaceFile(const char* fileName, const uint8_t* bytes, size_t count) {
    std::string temp = std::string(fileName) + ".tmp";
    XStream out(0);
    if (!out.open(temp.c_str(), XSTREAM_WRITE))
        return openFailure(temp.c_str());
    out.write(bytes, static_cast<unsigned>(count));
    // Closed before the rename, so that the name moves to a finished file.
    out.close();
    if (out.writeFailed || std::rename(temp.c_str(), fileName) != 0) {
        std::remove(temp.c_str());
        return openFailure(fileName);
    }
    return XLoadStatus::success();
}

bool aciUnpackedSizeFits(int64_t unpackedSize, size_t bodyBytes, int method) {
    if (unpackedSize < 0 || unpackedSize > aciUnpackedSizeCeiling)
        return false;
    if (method == 0)
        return static_cast<uint64_t>(unpackedSize) <= bodyBytes;
    // For example, a 10-byte zlib body may declare at most 10 x 1032 = 10320 bytes, which stops a
    // tiny file from claiming a large allocation.
    return unpackedSize <= static_cast<int64_t>(bodyBytes) * aciInflateRatioLimit;
}

void aciPrintDeCompressResult(int zlibResult, bool withOk) {
    switch (zlibResult) {
    case Z_OK:
        if (withOk)
            xt_trace("DeCompress ok.\n");
        break;
    case Z_BUF_ERROR: std::printf("DeCompress not enough room in the output buffer.\n"); break;
    case Z_MEM_ERROR: std::printf("DeCompress not enough memory.\n"); break;
    case Z_DATA_ERROR: std::printf("DeCompress error data.\n"); break;
    default: break;
    }
}

XLoadStatus aciUnPackBytes(const uint8_t* data, size_t size, std::vector<uint8_t>& out, const char* subject) {
    return unpack(data, size, out, subject, 0);
}

XLoadStatus aciPackFile(const char* fileName) {
    std::vector<uint8_t> plain;
    // The read limit equals the unpack ceiling, so a file too large to be unpacked again is not
    // packed.
    if (!xtReadWholeFile(fileName, plain, static_cast<size_t>(aciUnpackedSizeCeiling)))
        return openFailure(fileName);
    const size_t s = plain.size();
    // Six bytes of header plus the s + 6 bytes that compress is allowed to fill.
    std::vector<uint8_t> packed(s + 12);
    packed[0] = 8;
    packed[1] = 0;
    // The size is stored low byte first: 300 becomes 44, 1, 0, 0.
    for (int i = 0; i < 4; ++i)
        packed[2 + i] = static_cast<uint8_t>(static_cast<uint32_t>(s) >> (8 * i));
    // On input this is the room available, on return the bytes produced. Data that does not shrink
    // can need more than s + 6, and then compress returns Z_BUF_ERROR and the file stays unpacked.
    uLongf made = static_cast<uLongf>(s + 6);
    int result = compress(packed.data() + aciPackedHeaderSize, &made, plain.data(), static_cast<uLong>(s));
    if (result == Z_BUF_ERROR)
        std::printf("not enough room in the output buffer.\n");
    else if (result == Z_MEM_ERROR)
        std::printf("not enough memory.\n");
    if (result != Z_OK)
        return XLoadStatus::failure(kBadPackedFile, fileName, 1, result);
    return aciReplaceFile(fileName, packed.data(), aciPackedHeaderSize + made);
}

XLoadStatus aciUnPackFile(const char* fileName) {
    std::vector<uint8_t> packed;
    if (!xtReadWholeFile(fileName, packed, static_cast<size_t>(aciUnpackedSizeCeiling) * 2))
        return openFailure(fileName);
    XReader in(packed);
    // This reader just peeks at the method for the trace line; unpack parses the header again from
    // the start. The method is read before ok() is asked, so a file too short to hold one prints
    // nothing.
    if (in.s16() != 0 && in.ok())
        xt_trace("aciUnPackFile DeCompress %s file.\n", fileName);
    std::vector<uint8_t> plain;
    XLoadStatus status = unpack(packed.data(), packed.size(), plain, fileName, 12);
    if (!status)
        return status;
    return aciReplaceFile(fileName, plain.data(), plain.size());
}

XLoadStatus aciUnPackStream(XStream& stream, std::vector<uint8_t>& out) {
    out.clear();
    const char* subject = stream.GetFileName();
    int size = stream.size();
    // Both bounds are checked before the buffer is allocated; the lower one also refuses a
    // negative size.
    if (size < aciPackedHeaderSize || size > aciUnpackedSizeCeiling * 2)
        return XLoadStatus::failure(kBadPackedFile, subject, 1, -1);
    std::vector<uint8_t> packed(static_cast<size_t>(size));
    // The full size is requested in one read, so a stream that is not at its start comes up short
    // and fails.
    if (stream.read(packed.data(), static_cast<unsigned>(size)) != static_cast<unsigned>(size))
        return XLoadStatus::failure(kBadPackedFile, subject, 1, -1);
    return unpack(packed.data(), packed.size(), out, subject, 0);
}

#!/usr/bin/env python3
"""bmp_to_png.py IN.bmp OUT.png: converts the game's 8-bit screenshot (BMP with a palette) to an RGB PNG."""
import struct
import sys
import zlib


def main(src, dst):
    data = open(src, "rb").read()
    if data[:2] != b"BM":
        sys.exit("not a BMP file")
    offset = struct.unpack_from("<I", data, 10)[0]
    header = struct.unpack_from("<I", data, 14)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    bits = struct.unpack_from("<H", data, 28)[0]
    if bits != 8:
        sys.exit("only 8-bit pictures")
    colors = struct.unpack_from("<I", data, 46)[0] or 256
    palette = [data[14 + header + 4 * i: 14 + header + 4 * i + 3][::-1] for i in range(colors)]
    top_down = height < 0
    height = abs(height)
    stride = (width + 3) & ~3
    raw = bytearray()
    for y in range(height):
        row = y if top_down else height - 1 - y
        start = offset + row * stride
        raw.append(0)
        for index in data[start:start + width]:
            raw += palette[index]

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    open(dst, "wb").write(png)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: bmp_to_png.py IN.bmp OUT.png")
    main(sys.argv[1], sys.argv[2])

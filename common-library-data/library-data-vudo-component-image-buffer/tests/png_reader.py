#!/usr/bin/env python3
"""Reads an 8-bit RGBA PNG without any image library: checks every chunk's CRC, inflates the
IDAT data, undoes the five row filters and writes the raw RGBA bytes. Prints the chunk types in
order, the size and the zlib header's compression level field.

Usage: png_reader.py <in.png> <out.rgba>
"""
import struct
import sys
import zlib


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def main():
    data = open(sys.argv[1], "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("no PNG signature")
    at, chunks, idat = 8, [], b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        (crc,) = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
        if zlib.crc32(kind + body) != crc:
            sys.exit("CRC mismatch in " + kind.decode())
        chunks.append(kind.decode())
        if kind == b"IHDR":
            width, height, depth, color, comp, filt, inter = struct.unpack(">IIBBBBB", body)
            if (depth, color, comp, filt, inter) != (8, 6, 0, 0, 0):
                sys.exit("not 8-bit RGBA without interlacing")
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 4
    out, prior = bytearray(), bytearray(stride)
    for y in range(height):
        row_at = y * (stride + 1)
        kind, row = raw[row_at], bytearray(raw[row_at + 1:row_at + 1 + stride])
        for i in range(stride):
            left = row[i - 4] if i >= 4 else 0
            up = prior[i]
            corner = prior[i - 4] if i >= 4 else 0
            if kind == 1:
                row[i] = (row[i] + left) & 0xFF
            elif kind == 2:
                row[i] = (row[i] + up) & 0xFF
            elif kind == 3:
                row[i] = (row[i] + ((left + up) >> 1)) & 0xFF
            elif kind == 4:
                row[i] = (row[i] + paeth(left, up, corner)) & 0xFF
            elif kind != 0:
                sys.exit("unknown filter %d" % kind)
        out += row
        prior = row
    open(sys.argv[2], "wb").write(out)
    print("chunks", " ".join(chunks))
    print("size", width, height)
    print("zlib-level", idat[1] >> 6)


main()

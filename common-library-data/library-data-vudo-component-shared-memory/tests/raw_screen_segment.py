# Reads or makes a raw screen segment from outside our code.
#   raw_screen_segment.py read <name>     prints size, mode (octal permission bits), width, height,
#                                         marker (hex), pixels (hex)
#   raw_screen_segment.py make <name> <width> <height> <size> <marker>
#                                         a segment of <size> bytes with that header and, when it
#                                         fits, that marker after the announced pixels
import mmap
import os
import struct
import sys

path = "/dev/shm/" + sys.argv[2].lstrip("/")
if sys.argv[1] == "read":
    with open(path, "rb") as f:
        facts = os.fstat(f.fileno())
        size = facts.st_size
        m = mmap.mmap(f.fileno(), size, prot=mmap.PROT_READ)
        width, height = struct.unpack_from("<II", m, 0)
        frame = width * height * 4
        print("size", size)
        print("mode", "%o" % (facts.st_mode & 0o777))
        print("width", width)
        print("height", height)
        print("marker", "%08X" % struct.unpack_from("<I", m, 8 + frame)[0])
        print("pixels", m[8:8 + frame].hex())
        m.close()
else:
    width, height, size, marker = (int(v, 0) for v in sys.argv[3:7])
    fd = os.open(path, os.O_CREAT | os.O_TRUNC | os.O_RDWR, 0o600)
    os.ftruncate(fd, size)
    m = mmap.mmap(fd, size)
    struct.pack_into("<II", m, 0, width, height)
    at = 8 + width * height * 4
    if at + 4 <= size:
        struct.pack_into("<I", m, at, marker)
    m.close()
    os.close(fd)

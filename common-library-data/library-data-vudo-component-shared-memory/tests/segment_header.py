# Reads or marks the header of a frame channel segment from outside our code.
#   segment_header.py read <link name>          prints the header facts, one per line
#   segment_header.py mark <link name> <seconds> <slots>   sets slots 0.. to one mark at <seconds>
import mmap
import os
import struct
import sys

path = "/dev/shm/" + sys.argv[2].lstrip("/")
with open(path, "r+b") as f:
    size = os.fstat(f.fileno()).st_size
    m = mmap.mmap(f.fileno(), size)
    if sys.argv[1] == "read":
        newest, = struct.unpack_from("<B", m, 0)
        mask, = struct.unpack_from("<Q", m, 8)
        seconds = struct.unpack_from("<64q", m, 16)
        counts = struct.unpack_from("<64B", m, 528)
        print("size", size)
        print("newest", newest)
        print("mask", mask)
        print("seconds_equal", int(len(set(seconds)) == 1), seconds[0])
        print("counts_zero", int(all(c == 0 for c in counts)))
        print("meta", m[592:624].hex().upper())
    else:
        seconds = int(sys.argv[3])
        for slot in range(int(sys.argv[4])):
            struct.pack_into("<q", m, 16 + 8 * slot, seconds)
            struct.pack_into("<B", m, 528 + slot, 1)
    m.close()

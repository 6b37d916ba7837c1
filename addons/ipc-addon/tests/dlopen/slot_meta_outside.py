# Writes the frame description of every slot of a process's frame segments from outside our
# code: by default width and height 65535 with 4 bytes per pixel, far more than a slot holds.
#   slot_meta_outside.py <process id> [<width> <height> <bytes per pixel>]
# A frame segment of the earlier form is any segment of the process that is not a side channel
# (101248 bytes); its slots start at 592 and its slot size is (size - 640) / 4.
import mmap
import os
import struct
import sys

prefix = "%04X-" % int(sys.argv[1])
width, height, pixel_u8_count = (int(v) for v in sys.argv[2:5]) if len(sys.argv) == 5 else (65535, 65535, 4)
patched = 0
for name in os.listdir("/dev/shm"):
    if not name.startswith(prefix):
        continue
    path = "/dev/shm/" + name
    size = os.stat(path).st_size
    if size == 101248:
        continue
    slot = (size - 640) // 4
    with open(path, "r+b") as f:
        m = mmap.mmap(f.fileno(), size)
        for k in range(4):
            struct.pack_into("<IIII", m, 592 + k * slot, width, height, pixel_u8_count, 0)
        m.close()
    patched += 1
print("patched", patched)

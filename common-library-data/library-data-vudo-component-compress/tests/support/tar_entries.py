#!/usr/bin/env python3
"""The members of a tar archive (compressed or not) in archive order, read by Python's tarfile:

    tar_entries.py ARCHIVE  ->  one line per member: its type letter, its size, its name and its
                                link target in hexadecimal ("-" for none)
"""

import sys
import tarfile

TYPES = {tarfile.REGTYPE: "f", tarfile.AREGTYPE: "f", tarfile.SYMTYPE: "l", tarfile.LNKTYPE: "h",
         tarfile.DIRTYPE: "d", tarfile.FIFOTYPE: "p", tarfile.CHRTYPE: "c", tarfile.BLKTYPE: "b"}

with tarfile.open(sys.argv[1], encoding="utf-8", errors="surrogateescape") as archive:
    for member in archive:
        def hexed(text):
            return text.encode("utf-8", "surrogateescape").hex() or "-"
        print(TYPES.get(member.type, "?"), member.size, hexed(member.name),
              hexed(member.linkname))

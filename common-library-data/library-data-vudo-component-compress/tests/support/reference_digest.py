#!/usr/bin/env python3
"""The directory digests of a packing run, computed apart from the library from the rules of
the digest pass, for the tests to compare with the ".check-digest" files and the result map.

    reference_digest.py SOURCE  ->  one line per directory: its digest, a blank, and its
                                    relative path in hexadecimal (none for the source itself)

Rules: the source directory and every directory below it down to depth 3 get a digest. A
directory's digest is SHA-256 over every entry of its subtree (the directory itself left out)
in set order: kind (directory, file, link to a directory, link to anything else), then a link's
target bytes, then the path bytes. Each entry gives its path relative to the source directory
(white space at both ends trimmed, one leading "/" dropped), then a file its content and a link
its target text. Names beginning with ".DS_Store", "desktop.ini", "Thumbs.db" or "__MACOSX" (any
letter case) and with ".check-digest" are left out, but what lies inside such a directory is
not. Links to directories are followed only when their target lies inside the source directory
and is not a directory already entered on the way down.
"""

import hashlib
import os
import stat
import sys

DIRECTORY, FILE, LINK_DIRECTORY, LINK_FILE = range(4)
EXCLUDED = [b".ds_store", b"desktop.ini", b"thumbs.db", b"__macosx"]
DIGEST_PREFIX = b".check-digest"
SKIP_DEPTH = 4
# Code points with the Unicode White_Space property.
WHITE_SPACE = "".join(
    chr(c)
    for c in [*range(0x9, 0xE), 0x20, 0x85, 0xA0, 0x1680, *range(0x2000, 0x200B), 0x2028,
              0x2029, 0x202F, 0x205F, 0x3000])


def last_name(path):
    return path.rstrip(b"/").rsplit(b"/", 1)[-1]


def kept(path):
    name = last_name(path).lower()
    return not any(name.startswith(x) for x in EXCLUDED) and not last_name(path).startswith(
        DIGEST_PREFIX)


def inside(canonical, root):
    return root == b"/" or canonical == root or canonical.startswith(root + b"/")


def listing(path, root, ancestors, entries, start):
    """The walk below `path`, pre-order, into `entries` as (kind, target, path)."""
    try:
        own = os.lstat(path)
    except FileNotFoundError:
        if start:
            raise
        return
    is_link = stat.S_ISLNK(own.st_mode)
    target = os.readlink(path) if is_link else b""
    try:
        followed = os.stat(path)
    except OSError:
        if not is_link:
            raise
        entries.append((LINK_FILE, target, path))
        return
    is_dir = stat.S_ISDIR(followed.st_mode)
    kind = (LINK_DIRECTORY if is_dir else LINK_FILE) if is_link else (
        DIRECTORY if is_dir else FILE)
    if kept(path):
        entries.append((kind, target, path))
    if not is_dir:
        return
    identity = (followed.st_dev, followed.st_ino)
    if identity in ancestors:
        return
    if is_link and not inside(os.path.realpath(path), root):
        return
    for name in os.listdir(path):
        listing(path + b"/" + name, root, ancestors + [identity], entries, False)


def std_path(path):
    path = path.replace(b"\\", b"/")
    while b"//" in path:
        path = path.replace(b"//", b"/")
    return path


def relative(source, path):
    path = std_path(path)
    if not path.startswith(source):
        return b""
    rest = path[len(source):].decode("utf-8", "surrogateescape").strip(WHITE_SPACE)
    rest = rest.encode("utf-8", "surrogateescape")
    return rest[1:] if rest.startswith(b"/") else rest


def depth(rel):
    return sum(1 for part in rel.split(b"/")
               if part.decode("utf-8", "surrogateescape").strip(WHITE_SPACE))


def directory_digest(source, root, directory):
    entries = []
    listing(directory, root, [], entries, True)
    digest = hashlib.sha256()
    below = []
    for kind, target, path in sorted(set(entries)):
        if path in directory:
            continue
        digest.update(relative(source, path))
        if kind == FILE:
            # A named pipe without a writer reads as empty, as it does for the library.
            fd = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
            with os.fdopen(fd, "rb") as f:
                digest.update(f.read())
        elif kind == DIRECTORY:
            below.append(path)
        else:
            digest.update(target)
    return digest.hexdigest(), below


def main():
    source = std_path(os.fsencode(sys.argv[1]))
    root = os.path.realpath(source)
    digests = {}
    todo = [source]
    while todo:
        directory = todo.pop()
        key = relative(source, directory)
        if depth(key) >= SKIP_DEPTH or key in digests:
            continue
        digests[key], below = directory_digest(source, root, directory)
        todo.extend(below)
    for key in sorted(digests):
        print(digests[key], key.hex())


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Fails when a target names a file or folder of another unit by path.

Reads the facts that unit_facts.cmake writes at the end of a configure. A unit is a folder below
the source root that has a CMakeLists.txt of its own; a path belongs to the deepest unit that
holds it. Every source, include directory and precompiled header that a target declares (for
itself or for its users) must lie in the target's own unit, outside every unit (cmake/, the
generated files of the build tree) or outside the source tree. A unit that lends files to
others offers a target for them (`<unit>_test_support` for its test helpers), and the borrowers
link it.

    check_unit_bounds.py <unit facts file>

Prints one line per path that enters another unit and exits with 1 when there is one.
"""
import os
import re
import sys

# A declared entry may be wrapped in generator expressions ($<BUILD_INTERFACE:...>,
# $<$<CONFIG:Debug>:...>); these are the absolute paths inside it.
ABSOLUTE_PATH = re.compile(r"(/[^;<>$,]+)")


def read_facts(file):
    roots, directories, paths = None, [], []
    with open(file, encoding="utf-8") as facts:
        for line in facts:
            fields = line.rstrip("\n").split("\t")
            if fields[0] == "root":
                roots = (fields[1], fields[2])
            elif fields[0] == "directory":
                directories.append(fields[1])
            elif fields[0] == "path":
                paths.append(fields[1:])
    return roots, directories, paths


def entry_paths(folder, entry):
    """The paths an entry names, absolute and normalised."""
    if "$<" not in entry:
        return [os.path.normpath(os.path.join(folder, entry))]
    return [os.path.normpath(path) for path in ABSOLUTE_PATH.findall(entry)]


def main():
    if len(sys.argv) != 2:
        print("usage: check_unit_bounds.py <unit facts file>", file=sys.stderr)
        return 2
    roots, directories, paths = read_facts(sys.argv[1])
    if roots is None or not paths:
        print(f"{sys.argv[1]}: no targets in the unit facts", file=sys.stderr)
        return 2
    source_root, binary_root = roots
    units = sorted((d for d in directories if d != source_root), key=len, reverse=True)

    def unit_of(path):
        if path == binary_root or path.startswith(binary_root + "/"):
            return None
        return next((u for u in units if path == u or path.startswith(u + "/")), None)

    def shown(path):
        return os.path.relpath(path, source_root)

    breaches = set()
    for target, folder, prop, entry in paths:
        own = unit_of(folder)
        for path in entry_paths(folder, entry):
            unit = unit_of(path)
            if unit is not None and unit != own:
                breaches.add(f"{shown(folder)}: target {target} names {shown(path)} of the unit "
                             f"{shown(unit)} in {prop}; link a target of that unit instead")
    for line in sorted(breaches):
        print(line)
    if breaches:
        print(f"{len(breaches)} paths enter another unit's folder")
        return 1
    print(f"{len({p[0] for p in paths})} targets of {len(units)} units stay in their units")
    return 0


if __name__ == "__main__":
    sys.exit(main())

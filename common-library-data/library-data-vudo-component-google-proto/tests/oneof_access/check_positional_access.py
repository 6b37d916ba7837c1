#!/usr/bin/env python3
"""Fails when code reaches a oneof's or a variant's alternative by its position.

A generated oneof is read and written through the members named after its schema fields
(has_<oneof>, holds_<member>, emplace_<member>) or by the alternative's type or field number, and
a std::variant that is no oneof is visited or tested by type: a position says nothing of the
alternative it means and silently names another one when the schema or the variant grows. The
check reads every file below the named folders of the tree (engine/, addons/ and
common-library-data/ unless named), outside the folders tests/, bench/ and fuzz/, and prints each line that builds an alternative by position
(std::in_place_index<N>), reaches one by position (std::get_if<N>), compares a held position
(index() == N) or names a oneof in a string to ask whether the input chose it
(first_unset_choice() == "...").

Usage: check_positional_access.py <tree> [folder...]
"""

import re
import sys
from pathlib import Path

FOLDERS = ("engine", "addons", "common-library-data")
LEFT_OUT = {"tests", "bench", "fuzz", "node_modules"}
POSITIONAL = re.compile(
    r'in_place_index<[0-9]|get_if<[0-9]|index\(\) *[!=]= *[0-9]|first_unset_choice\(\) *[!=]= *"')


def files_below(tree, folders):
    """The files of the checked folders, outside the left-out folders, in a fixed order."""
    for folder in folders:
        root = tree / folder
        if not root.is_dir():
            continue
        for path in sorted(root.rglob("*")):
            parts = path.relative_to(tree).parts
            if path.is_file() and not LEFT_OUT.intersection(parts[:-1]):
                yield path


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    tree = Path(sys.argv[1]).resolve()
    folders = sys.argv[2:] or FOLDERS
    faults = files = 0
    for path in files_below(tree, folders):
        files += 1
        text = path.read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), start=1):
            if POSITIONAL.search(line):
                faults += 1
                print(f"{path.relative_to(tree)}:{number}: {line.strip()}")
    print(f"{files} files read, {faults} reach an alternative by position")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

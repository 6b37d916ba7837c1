#!/usr/bin/env python3
"""Fails when a file of vizuzaror-base includes a layer above its own.

The layers are the folders under include/vizuzaror_base/ and src/, in the order that the
library's README lists them under "Internal order", lowest first. A file may include its own
folder and the folders below it: the library's headers by their "vizuzaror_base/<layer>/" path,
the private headers of src/ by a path relative to the including file. Every include line that
reaches a higher layer is printed.

Usage: check_layer_order.py <library folder>
"""

import re
import sys
from pathlib import Path

# A numbered line of the README's order: "1. `values/`: ...".
LAYER_LINE = re.compile(r"^\d+\.\s+`([a-z_]+)/`", re.MULTILINE)
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]+"([^"]+)"', re.MULTILINE)
PUBLIC = re.compile(r"^vizuzaror_base/([a-z_]+)/")


def layer_order(readme):
    """The layers of the README's "Internal order" section, lowest first."""
    text = readme.read_text(encoding="utf-8")
    start = text.find("## Internal order")
    if start < 0:
        return []
    end = text.find("\n## ", start + 1)
    return LAYER_LINE.findall(text[start:end if end >= 0 else len(text)])


def included_layer(name, including, library):
    """The layer an include line reaches, or None for a header from elsewhere."""
    public = PUBLIC.match(name)
    if public:
        return public.group(1)
    target = (including.parent / name).resolve()
    src = (library / "src").resolve()
    if target.is_file() and target.is_relative_to(src):
        return target.relative_to(src).parts[0]
    return None


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    library = Path(sys.argv[1]).resolve()
    order = layer_order(library / "README.md")
    if not order:
        print(f"no layer order in {library / 'README.md'}", file=sys.stderr)
        return 2
    rank = {layer: i for i, layer in enumerate(order)}
    faults = files = 0
    for root in (library / "include" / "vizuzaror_base", library / "src"):
        if not root.is_dir():
            continue
        for folder in sorted(p for p in root.iterdir() if p.is_dir()):
            if folder.name not in rank:
                faults += 1
                print(f"{folder.relative_to(library)}: a folder that the README's order lacks")
                continue
            for path in sorted(folder.rglob("*")):
                if path.suffix not in (".hpp", ".cpp"):
                    continue
                files += 1
                text = path.read_text(encoding="utf-8", errors="replace")
                for match in INCLUDE.finditer(text):
                    layer = included_layer(match.group(1), path, library)
                    if layer is None or layer not in rank or rank[layer] <= rank[folder.name]:
                        continue
                    faults += 1
                    line = text.count("\n", 0, match.start()) + 1
                    print(f"{path.relative_to(library)}:{line}: layer {folder.name} includes "
                          f"{match.group(1)} of the higher layer {layer}")
    print(f"{files} files of {len(order)} layers ({', '.join(order)}) read, "
          f"{faults} includes run up the order")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Fails when a file of the low layers of vizuzaror-base reaches the logger set-up header.

The strings, the errors and the registry sit below the logger: they print through the console
writer. This reads the include lines of every file of those layers, follows the library's own
headers from there, and prints each chain that ends at the logger set-up header.

Usage: check_low_layers.py <library folder>
"""

import re
import sys
from pathlib import Path

# The logger set-up: no low-layer file may include it, directly or through the library's headers.
FORBIDDEN = "base_log_builder.hpp"

# The files of the low layers, by name without extension (a header and its .cpp alike), so the
# table holds wherever the files sit inside the library.
LOW_LAYERS = {
    "strings": [
        "console_writer", "console_writer_replaced_info", "base_string", "base_string_trait_3",
        "utf8_text", "utf8_decode", "text_replace", "ascii_case",
    ],
    "errors": ["crate_error", "io_error", "option_result", "source_path"],
    "registry": [
        "global_ref_union", "global_ref_sync", "global_ref_async", "pointer_box",
        "shared_type_names", "type_name", "framework_elements", "process_start_facts",
        "object_slot_core", "object_pointer_wrapper", "live_handle_table",
    ],
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def resolve(name, including, roots):
    """The library file an include line names, or None for a header from elsewhere."""
    for base in [including.parent, *roots]:
        candidate = (base / name).resolve()
        if candidate.is_file():
            return candidate
    return None


def first_chain(start, roots):
    """The include chain from start to the forbidden header, or None."""
    seen = {start}
    queue = [(start, [start])]
    while queue:
        path, chain = queue.pop(0)
        for name in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
            if Path(name).name == FORBIDDEN:
                return chain + [Path(name)]
            target = resolve(name, path, roots)
            if target is not None and target not in seen:
                seen.add(target)
                queue.append((target, chain + [target]))
    return None


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    library = Path(sys.argv[1]).resolve()
    roots = [library / "include", library / "src"]
    low = {stem: layer for layer, stems in LOW_LAYERS.items() for stem in stems}
    files = sorted(p for root in roots if root.is_dir() for p in root.rglob("*")
                   if p.suffix in (".hpp", ".cpp") and p.stem in low)
    if not files:
        print(f"no low-layer file under {library}", file=sys.stderr)
        return 2
    faults = 0
    for path in files:
        chain = first_chain(path, roots)
        if chain is not None:
            faults += 1
            shown = " -> ".join(str(p.relative_to(library)) if p.is_absolute() else str(p)
                                for p in chain)
            print(f"{low[path.stem]} layer reaches the logger set-up: {shown}")
    print(f"{len(files)} low-layer files read, {faults} reach {FORBIDDEN}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

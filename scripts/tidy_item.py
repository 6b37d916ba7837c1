#!/usr/bin/env python3
"""Runs clang-tidy over one item of scripts/tidy.sh (a source, or a batch of the unity build),
unless the same text was read clean before.

  scripts/tidy_item.py <work> <item> <log> <not-a-finding>

The cache keeps a key for each clean read: a digest of clang-tidy's version, the .clang-tidy
file, the item's compile command and its preprocessed text with comments (what clang-tidy reads,
suppression comments included), with the clone's folder taken out of both, so that a clone in
another folder finds what an earlier one read. A read with a finding, or one that failed, is not
kept; a diagnostic that matches <not-a-finding> (a unity batch's include of its own sources, which
clang-tidy reports and fails on) is no finding. The cache is the folder $VIRAV_TIDY_CACHE_DIR,
which scripts/tidy.sh sets. Exit status: clang-tidy's, 0 on a cached clean read.
"""
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys

TIDY = "clang-tidy-16"
CLANG = "clang++-16"


def command_of(work, item):
    wanted = os.path.abspath(item)
    with open(os.path.join(work, "compile_commands.json"), encoding="utf-8") as database:
        for entry in json.load(database):
            if os.path.abspath(os.path.join(entry["directory"], entry["file"])) == wanted:
                return entry
    return None


def preprocess_args(args, file):
    """The compile command made to print its preprocessed text: no object, no dependency file."""
    out, skip = [CLANG], False
    for arg in args[1:]:
        if skip:
            skip = False
        elif arg in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
        elif arg in ("-c", "-MD", "-MMD") or arg == file:
            continue
        else:
            out.append(arg)
    return out + ["-E", "-C", "-o", "-", file]


def key_of(root, entry):
    args = shlex.split(entry["command"])
    done = subprocess.run(preprocess_args(args, entry["file"]), cwd=entry["directory"],
                          capture_output=True, check=False)
    if done.returncode != 0:
        return None
    digest = hashlib.sha256()
    version = subprocess.run([TIDY, "--version"], capture_output=True, check=True).stdout
    with open(os.path.join(root, ".clang-tidy"), "rb") as config:
        settings = config.read()
    for part in (version, settings, entry["command"].encode(), done.stdout):
        digest.update(part.replace(root.encode(), b".") + b"\0")
    return digest.hexdigest()


def main():
    work, item, log, not_a_finding = sys.argv[1:]
    root = os.getcwd()
    entry = command_of(work, item)
    key = key_of(root, entry) if entry else None
    marker = os.path.join(os.environ["VIRAV_TIDY_CACHE_DIR"], key[:2], key) if key else None
    if marker and os.path.exists(marker):
        os.utime(marker)
        open(log, "w", encoding="utf-8").close()
        return 0
    with open(log, "w", encoding="utf-8") as out:
        status = subprocess.run([TIDY, "-p", work, "--quiet", item], stdout=out,
                                stderr=subprocess.STDOUT, check=False).returncode
    with open(log, encoding="utf-8", errors="replace") as out:
        diagnostics = [line for line in out if re.search(r"(warning|error):", line)]
    findings = [line for line in diagnostics if not re.search(not_a_finding, line)]
    # A failed run with no diagnostic at all crashed or could not read its input.
    clean = not findings and (status == 0 or diagnostics)
    if marker and clean:
        os.makedirs(os.path.dirname(marker), exist_ok=True)
        open(marker, "w", encoding="utf-8").close()
    return status


if __name__ == "__main__":
    sys.exit(main())

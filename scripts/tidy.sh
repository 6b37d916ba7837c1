#!/usr/bin/env bash
# Runs clang-tidy-16 with the repository's .clang-tidy over the sources a change touches (the
# habit before a commit: every file changed since the merge base with main, committed or not),
# over one share of the tree (--share <k>), or over every source of the default build (--all).
# Where HEAD is that merge base (a clone of main, as CI's), it reads the change of the last
# <count> commits that have a parent (20 unless --recent says), newest first, at most 40
# sources, and beside them one share of the whole tree, so that CI reads the newest work at once
# and every source of the tree within a few runs (the share, not the window, is what covers a
# large change, so the window stays small: a source read alone costs about seven CPU-seconds).
#
#   scripts/tidy.sh [--all | --share <k>] [--list] [--base <ref>] [--recent <count>] [-j <jobs>]
#
# A share reads the tree by the default build's units: each batch of the unity build whole, so
# that the headers its sources share are parsed once (it costs a half to a third of its sources
# read alone), and each source outside a batch alone. The units sorted by their first source,
# the unit at index i is in share i mod $shares. CI's share is the count of the head's
# first-parent commits mod $shares, so that runs on consecutive heads of main read consecutive
# shares and any $shares runs in a row read every source; on a shallow clone, whose count says
# nothing, it is the head's hash mod $shares. A change's sources are read alone. --list prints
# the sources it would read and stops. It prints what it reads: the changed sources by name, the
# share by number, and how many of the tree's sources that makes.
#
# It reads build/default/compile_commands.json (configure the default preset first). clang 16
# spells C++23 "c++2b", announces concepts at a level below the one at which GCC 12's library
# opens std::expected (it parses that header well), knows none of GCC's own flags and does not
# search GCC's private headers (libbacktrace): the script hands it a copy of the compile commands
# in that form. A changed header is checked through the sources that include it (at most three).
# A source or batch whose preprocessed text, command and checks an earlier run read clean is not
# read again (scripts/tidy_item.py keeps their digests outside the clone, as ccache does).
# Exit status: 0 without a finding, 1 on a finding, 2 when it cannot run.
#
set -euo pipefail
cd "$(dirname "$0")/.."

# The whole-tree pass reads the 1373 sources in 403 units (batches of sixteen) for some 4800
# CPU-seconds; a quarter, some 1200 beside the sanitizer build at its priority, lets four runs in
# a row read the whole tree.
shares=4
mode=changed
base=main
jobs=3
recent=20
share=""
list=0
usage="usage: scripts/tidy.sh [--all | --share <k>] [--list] [--base <ref>] [--recent <count>] [-j <jobs>]"
while (($#)); do
  case "$1" in
    --all) mode=all ;;
    --share) mode=share; share="$2"; shift ;;
    --list) list=1 ;;
    --base) base="$2"; shift ;;
    --recent) recent="$2"; shift ;;
    -j) jobs="$2"; shift ;;
    -j*) jobs="${1#-j}" ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
  shift
done
if [ "$mode" = share ] && ! [[ "$share" =~ ^[0-9]+$ && "$share" -lt "$shares" ]]; then
  echo "tidy: the share is a number below $shares" >&2
  exit 2
fi

tidy=clang-tidy-16
command -v "$tidy" >/dev/null || { echo "tidy: $tidy is missing (scripts/install-deps.sh)" >&2; exit 2; }
database=build/default/compile_commands.json
[ -f "$database" ] || { echo "tidy: $database is missing (cmake --preset default)" >&2; exit 2; }

work="build/default/tidy"
mkdir -p "$work"
changed_list="$work/changed.txt"
: >"$changed_list"
limit=0
if [ "$mode" = changed ]; then
  merge_base="$(git merge-base HEAD "$base")"
  if [ "$merge_base" = "$(git rev-parse HEAD)" ]; then
    # A commit without a parent (the root, or the edge of a shallow clone) would name every file.
    echo "tidy: HEAD is the merge base with $base: reading the change of its last $recent commits and a share of the tree"
    limit=40
    for commit in $(git rev-list --no-merges -n "$recent" HEAD); do
      git rev-parse -q --verify "$commit^" >/dev/null || continue
      git diff-tree --no-commit-id --name-only -r --diff-filter=d "$commit^" "$commit"
    done >"$work/recent.txt"
    if [ "$(git rev-parse --is-shallow-repository)" = true ]; then
      share=$((16#$(git rev-parse --short=12 HEAD) % shares))
      echo "tidy: share $share of $shares, from the head's hash (a shallow clone)"
    else
      share=$(($(git rev-list --first-parent --count HEAD) % shares))
      echo "tidy: share $share of $shares, from the head's count of first-parent commits"
    fi
  else
    : >"$work/recent.txt"
  fi
  # Newest first, each file once; working-tree changes before the commits.
  { git diff --name-only --diff-filter=d "$merge_base"; git ls-files --others --exclude-standard
    cat "$work/recent.txt"; } | grep -E '\.(cpp|hpp|h|cc)$' | awk '!seen[$0]++' |
    while read -r path; do [ -f "$path" ] && echo "$path"; done >"$changed_list" || true
fi

# The tree's shares read sources of targets the default build leaves out (a benchmark whose
# schema classes protoc generates): their generated code is made first so their includes resolve.
if [ "$mode" != changed ] || [ -n "$share" ]; then
  if [ "$list" -eq 0 ]; then
    mapfile -t generated < <(ninja -C build/default -t targets all |
      sed -n 's/: CUSTOM_COMMAND$//p' | grep -E '\.(h|hpp|cc|cpp)$' | grep -v '^/' || true)
    if ((${#generated[@]})); then
      ninja -C build/default -j "$jobs" "${generated[@]}" >/dev/null ||
        { echo "tidy: the generated sources could not be made" >&2; exit 2; }
    fi
  fi
fi

# The compile commands in clang's form, and the sources to check, one a line.
gcc_private="$(g++ -print-file-name=include)"
python3 - "$database" "$work" "$mode" "$changed_list" "$gcc_private" "$limit" "$share" "$shares" <<'PY'
import json, os, re, shlex, sys
database, work, mode, changed_list, gcc_private, limit, share, shares = sys.argv[1:]
limit, shares = int(limit), int(shares)
root = os.getcwd()
gcc_only = {"-fno-gnu-unique", "-Wno-tsan", "-Werror"}
entries, sources, units = [], [], {}
unity = re.compile(r"/Unity/unity_[0-9]+_cxx\.cxx$")
def in_tree(path):
    return not path.startswith("build/")
# GCC's precompiled header (CI's default tree has one) is no input for clang: every source
# includes what it uses, so the command without it reads the same code.
def without_pch(args):
    out, skip = [], False
    for a, following in zip(args, args[1:] + [""]):
        if skip:
            skip = False
        elif a == "-include" and following.endswith("/cmake_pch.hxx"):
            skip = True
        elif a != "-Winvalid-pch":
            out.append(a)
    return out
for entry in json.load(open(database)):
    args = [a for a in without_pch(shlex.split(entry["command"])) if a not in gcc_only]
    args = ["-std=c++2b" if a == "-std=c++23" else a for a in args]
    args[1:1] = ["-U__cpp_concepts", "-D__cpp_concepts=202002L", "-idirafter", gcc_private]
    entries.append(dict(entry, command=shlex.join(args)))
    # A batch of a unity build stands for its sources: a change's sources are read alone with the
    # batch's flags, a share of the tree reads the batch, which parses their headers once.
    files = [entry["file"]]
    if unity.search(entry["file"]):
        files = re.findall(r'^#include "([^"]+)"', open(entry["file"]).read(), re.M)
        for file in files:
            entries.append(dict(entry, file=file,
                                command=shlex.join([file if a == entry["file"] else a for a in args])))
    paths = [os.path.relpath(file, root) for file in files]
    for path in paths:
        if in_tree(path) and path not in sources:
            sources.append(path)
    # Generated sources stay unread: a batch that holds some is read source by source.
    if all(map(in_tree, paths)) and len(files) > 1:
        units.setdefault(tuple(paths), entry["file"])
    else:
        for path in filter(in_tree, paths):
            units.setdefault((path,), path)
json.dump(entries, open(os.path.join(work, "compile_commands.json"), "w"))
chosen = []
def add(path):
    if path not in chosen:
        chosen.append(path)
for path in open(changed_list).read().split():
    if path in sources:
        add(path)
    elif path.endswith((".hpp", ".h")):
        name = os.path.basename(path)
        stem = os.path.splitext(name)[0]
        including = [s for s in sources if os.path.splitext(os.path.basename(s))[0] == stem]
        pattern = re.compile(r'#\s*include\s+"([^"]*/)?' + re.escape(name) + '"')
        for source in sources:
            if len(including) >= 3:
                break
            if source not in including and pattern.search(open(source, errors="replace").read()):
                including.append(source)
        for source in including[:3]:
            add(source)
if limit:
    chosen = chosen[:limit]
# The tree's shares: its units (a batch or a source alone) sorted by their first source, the
# unit at index i in share i mod the count. A source that several targets compile is read in the
# first unit that holds it; a unit whose sources all came before is left out.
ordered, claimed = [], set()
for paths, item in sorted(units.items(), key=lambda unit: sorted(unit[0])):
    if not claimed.issuperset(paths):
        ordered.append((paths, item))
        claimed.update(paths)
if mode == "all":
    part = ordered
elif share:
    part = ordered[int(share)::shares]
else:
    part = []
read = {path for paths, _ in part for path in paths}
changed = [path for path in chosen if path not in read]
items = changed + [item for _, item in part]
# What the run reads, for the report: the changed sources by name, the share by its count.
lines = []
if changed:
    lines.append(f"{len(changed)} changed source(s) read alone:")
    lines += ["  " + path for path in changed]
if mode == "all":
    lines.append(f"every source of the tree, in {len(part)} batch(es) and source(s)")
elif share:
    lines.append(f"share {share} of {shares}: {len(read)} source(s) in {len(part)} batch(es) and "
                 f"source(s), {len([p for p in chosen if p in read])} of them changed")
covered = len(read) + len(changed)
coverage = f"{covered} of the tree's {len(sources)} source(s)" + (
    f", share {share} of {shares}" if share else "")
lines.append(coverage)
open(os.path.join(work, "items.txt"), "w").write("".join(p + "\n" for p in items))
open(os.path.join(work, "sources.txt"), "w").write(
    "".join(p + "\n" for p in changed + sorted(read)))
open(os.path.join(work, "coverage.txt"), "w").write(coverage + "\n")
open(os.path.join(work, "summary.txt"), "w").write("".join(l + "\n" for l in lines))
PY

if [ "$list" -eq 1 ]; then
  cat "$work/sources.txt"
  exit 0
fi
count="$(wc -l <"$work/items.txt")"
if [ "$count" -eq 0 ]; then
  echo "tidy: no source to check"
  exit 0
fi
echo "tidy: checking with $jobs job(s):"
sed 's/^/  /' "$work/summary.txt"
report="$work/report.txt"
# A batch includes its sources: that include is the batch's purpose, not a finding.
batch_include='/Unity/unity_[0-9]+_cxx\.cxx:[0-9]+:[0-9]+: .*\[bugprone-suspicious-include'
# Each item through scripts/tidy_item.py, which skips a text that an earlier run read clean. Its
# cache is outside the clone, as the compiler cache is; entries unused for 60 days go.
export VIRAV_TIDY_CACHE_DIR="${VIRAV_TIDY_CACHE_DIR:-$HOME/.cache/virav-tidy}"
find "$VIRAV_TIDY_CACHE_DIR" -type f -mtime +60 -delete 2>/dev/null || true
xargs -a "$work/items.txt" -P "$jobs" -I{} sh -c \
  'python3 scripts/tidy_item.py "$0" "$1" "$0/$(echo "$1" | tr / _).log" "$2" || echo "$1"' \
  "$work" {} "$batch_include" >"$work/failed.txt"
: >"$report"
while read -r item; do
  log="$work/$(echo "$item" | tr / _).log"
  grep -E '(warning|error):' "$log" | grep -Ev "$batch_include" >>"$report" || true
done <"$work/items.txt"
# A run that failed without any finding (a crash, a file it could not read) is one too.
while read -r item; do
  log="$work/$(echo "$item" | tr / _).log"
  grep -qE '(warning|error):' "$log" || echo "$item: clang-tidy failed (see $log)" >>"$report"
done <"$work/failed.txt"
sort -u -o "$report" "$report"
coverage="$(cat "$work/coverage.txt")"
if [ -s "$report" ]; then
  cat "$report"
  echo "tidy: findings; logs under $work" >&2
  echo "tidy: read $coverage"
  exit 1
fi
echo "tidy: no findings; read $coverage"

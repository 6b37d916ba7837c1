#!/usr/bin/env bash
# Runs clang-tidy-16 with the repository's .clang-tidy over the sources a change touches (the
# habit before a commit: every file changed since the merge base with main, committed or not),
# or over every source of the default build (--all). Where HEAD is that merge base (a clone of
# main, as CI's), the change is that of the last <count> commits that have a parent (20 unless
# --recent says), newest first, at most 120 sources, so that CI reads a day's work in a few
# minutes. It prints the sources it reads.
#
#   scripts/tidy.sh [--all] [--base <ref>] [--recent <count>] [-j <jobs>]
#
# It reads build/default/compile_commands.json (configure the default preset first). clang 16
# spells C++23 "c++2b", announces concepts at a level below the one at which GCC 12's library
# opens std::expected (it parses that header well), knows none of GCC's own flags and does not
# search GCC's private headers (libbacktrace): the script hands it a copy of the compile commands
# in that form. A changed
# header is checked through the sources that include it (at most three). Exit status: 0 without
# a finding, 1 on a finding, 2 when it cannot run.
#
# The whole-tree pass reads about 520 sources in some 90 CPU minutes (46 minutes on three jobs of
# a busy machine), so CI and test.sh run the changed-files pass, a few minutes for a branch.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=changed
base=main
jobs=3
recent=20
while (($#)); do
  case "$1" in
    --all) mode=all ;;
    --base) base="$2"; shift ;;
    --recent) recent="$2"; shift ;;
    -j) jobs="$2"; shift ;;
    -j*) jobs="${1#-j}" ;;
    *) echo "usage: scripts/tidy.sh [--all] [--base <ref>] [--recent <count>] [-j <jobs>]" >&2; exit 2 ;;
  esac
  shift
done

tidy=clang-tidy-16
command -v "$tidy" >/dev/null || { echo "tidy: $tidy is missing (scripts/install-deps.sh)" >&2; exit 2; }
database=build/default/compile_commands.json
[ -f "$database" ] || { echo "tidy: $database is missing (cmake --preset default)" >&2; exit 2; }

# The whole-tree pass reads sources of targets the default build leaves out (a benchmark whose
# schema classes protoc generates): their generated code is made first so their includes resolve.
if [ "$mode" = all ]; then
  mapfile -t generated < <(ninja -C build/default -t targets all |
    sed -n 's/: CUSTOM_COMMAND$//p' | grep -E '\.(h|hpp|cc|cpp)$' | grep -v '^/' || true)
  if ((${#generated[@]})); then
    ninja -C build/default -j "$jobs" "${generated[@]}" >/dev/null ||
      { echo "tidy: the generated sources could not be made" >&2; exit 2; }
  fi
fi

work="build/default/tidy"
mkdir -p "$work"
changed_list="$work/changed.txt"
: >"$changed_list"
limit=0
if [ "$mode" = changed ]; then
  merge_base="$(git merge-base HEAD "$base")"
  if [ "$merge_base" = "$(git rev-parse HEAD)" ]; then
    # A commit without a parent (the root, or the edge of a shallow clone) would name every file.
    echo "tidy: HEAD is the merge base with $base: reading the change of its last $recent commits"
    limit=120
    for commit in $(git rev-list --no-merges -n "$recent" HEAD); do
      git rev-parse -q --verify "$commit^" >/dev/null || continue
      git diff-tree --no-commit-id --name-only -r --diff-filter=d "$commit^" "$commit"
    done >"$work/recent.txt"
  else
    : >"$work/recent.txt"
  fi
  # Newest first, each file once; working-tree changes before the commits.
  { git diff --name-only --diff-filter=d "$merge_base"; git ls-files --others --exclude-standard
    cat "$work/recent.txt"; } | grep -E '\.(cpp|hpp|h|cc)$' | awk '!seen[$0]++' |
    while read -r path; do [ -f "$path" ] && echo "$path"; done >"$changed_list" || true
fi

# The compile commands in clang's form, and the sources to check, one a line.
gcc_private="$(g++ -print-file-name=include)"
python3 - "$database" "$work" "$mode" "$changed_list" "$gcc_private" "$limit" <<'PY'
import json, os, re, shlex, sys
database, work, mode, changed_list, gcc_private, limit = sys.argv[1:]
limit = int(limit)
root = os.getcwd()
gcc_only = {"-fno-gnu-unique", "-Wno-tsan", "-Werror"}
entries, sources = [], []
unity = re.compile(r"/Unity/unity_[0-9]+_cxx\.cxx$")
for entry in json.load(open(database)):
    args = [a for a in shlex.split(entry["command"]) if a not in gcc_only]
    args = ["-std=c++2b" if a == "-std=c++23" else a for a in args]
    args[1:1] = ["-U__cpp_concepts", "-D__cpp_concepts=202002L", "-idirafter", gcc_private]
    # A batch of a unity build stands for its sources, each read alone with the batch's flags.
    files = [entry["file"]]
    if unity.search(entry["file"]):
        files = re.findall(r'^#include "([^"]+)"', open(entry["file"]).read(), re.M)
    for file in files:
        one = dict(entry, file=file,
                   command=shlex.join([file if a == entry["file"] else a for a in args]))
        entries.append(one)
        path = os.path.relpath(file, root)
        if not path.startswith("build/") and path not in sources:
            sources.append(path)
json.dump(entries, open(os.path.join(work, "compile_commands.json"), "w"))
if mode == "all":
    chosen = sources
else:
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
open(os.path.join(work, "sources.txt"), "w").write("".join(p + "\n" for p in chosen))
PY

count="$(wc -l <"$work/sources.txt")"
if [ "$count" -eq 0 ]; then
  echo "tidy: no source to check"
  exit 0
fi
echo "tidy: checking $count source(s) with $jobs job(s):"
sed 's/^/  /' "$work/sources.txt"
report="$work/report.txt"
status=0
xargs -a "$work/sources.txt" -P "$jobs" -I{} sh -c \
  '"$0" -p "$1" --quiet "$2" >"$1/$(echo "$2" | tr / _).log" 2>&1 || { echo "$2"; exit 1; }' \
  "$tidy" "$work" {} >"$work/failed.txt" || status=1
: >"$report"
while read -r source; do
  log="$work/$(echo "$source" | tr / _).log"
  grep -E '(warning|error):' "$log" >>"$report" || true
done <"$work/sources.txt"
sort -u -o "$report" "$report"
if [ "$status" -ne 0 ] || [ -s "$report" ]; then
  cat "$report"
  echo "tidy: findings in $(wc -l <"$work/failed.txt") source(s); logs under $work" >&2
  exit 1
fi
echo "tidy: no findings"

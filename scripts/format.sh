#!/usr/bin/env bash
# Formats the C++ sources with clang-format-16 and the repository's .clang-format, or checks
# that they are formatted (--check: lists each file that is not and fails).
#
#   scripts/format.sh [--check] [--all | --base <ref>]
#
# Without --all it takes the files changed since the merge base with main (committed or not);
# --all takes every tracked .cpp and .hpp. Exit status: 0 when formatted (or done), 1 when
# --check finds a file that is not, 2 when it cannot run.
set -euo pipefail
cd "$(dirname "$0")/.."

check=0
mode=changed
base=main
while (($#)); do
  case "$1" in
    --check) check=1 ;;
    --all) mode=all ;;
    --base) base="$2"; shift ;;
    *) echo "usage: scripts/format.sh [--check] [--all | --base <ref>]" >&2; exit 2 ;;
  esac
  shift
done

format=clang-format-16
command -v "$format" >/dev/null || { echo "format: $format is missing (scripts/install-deps.sh)" >&2; exit 2; }

files=()
if [ "$mode" = all ]; then
  mapfile -t files < <(git ls-files -- '*.cpp' '*.hpp' '*.h' '*.cc')
else
  merge_base="$(git merge-base HEAD "$base")"
  mapfile -t files < <({ git diff --name-only --diff-filter=d "$merge_base" -- '*.cpp' '*.hpp' '*.h' '*.cc'
    git ls-files --others --exclude-standard -- '*.cpp' '*.hpp' '*.h' '*.cc'; } | sort -u)
fi
if ((${#files[@]} == 0)); then
  echo "format: no file to format"
  exit 0
fi

if ((check)); then
  mapfile -t unformatted < <(printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -I{} sh -c \
    '"$0" --dry-run -Werror "$1" >/dev/null 2>&1 || echo "$1"' "$format" {} | sort)
  if ((${#unformatted[@]})); then
    printf '%s\n' "${unformatted[@]}"
    echo "format: ${#unformatted[@]} of ${#files[@]} file(s) not formatted (scripts/format.sh applies it)" >&2
    exit 1
  fi
  echo "format: ${#files[@]} file(s) formatted"
else
  printf '%s\0' "${files[@]}" | xargs -0 -P 4 -n 16 "$format" -i
  echo "format: formatted ${#files[@]} file(s)"
fi

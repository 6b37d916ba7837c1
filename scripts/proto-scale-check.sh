#!/usr/bin/env bash
# Checks that the generated message code scales: a synthetic schema in the shapes of the command
# sets (tests/scale/make_schema.py) is generated with a built tree's generator and compiled with
# that tree's flags for generated sources (small files in batches of eight, indexes alone, as the
# build does), beside a sample of the tree's own small-message batches. Fails when a synthetic
# message costs more than 1.5x the CPU-seconds of a small message of today's schema, or when a
# synthetic compile peaks above 1 GB.
#
# Each compile's CPU time grows with what runs beside it, and the baseline is only three
# compiles: each baseline batch is compiled twice, the six spread among the synthetic compiles,
# and their mean taken, so that one baseline compile slowed or sped by its neighbours does not
# decide the check. A verdict over a limit is measured once more before it fails.
#
# The sets are alike and import nothing of each other, so each set's compiles cost the same and
# peak the same: two sets (204 messages: five batches and four index compiles) give the
# per-message cost and the peaks of six (the 612 messages of the full-size schema) at a third of
# the compile time. Pass 6 to compile the full-size schema.
#
#   scripts/proto-scale-check.sh [build dir] [jobs] [sets]      (default: build/default 3 2)
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
build="$(cd "${1:-build/default}" && pwd)"
jobs="${2:-3}"
sets="${3:-2}"
lib="${root}/common-library-data/library-data-vudo-component-google-proto"
libbuild="${build}/common-library-data/library-data-vudo-component-google-proto"
generator="${libbuild}/generator/vudo_google_proto_generator"
[ -x "${generator}" ] || generator="$(grep -m1 '^VIRAV_PROTO_GENERATOR:' "${build}/CMakeCache.txt" | cut -d= -f2)"
work="${build}/proto-scale"
rm -rf "${work}"
mkdir -p "${work}/proto" "${work}/gen" "${work}/batches"

messages=$(python3 "${lib}/tests/scale/make_schema.py" "${work}/proto" "${sets}")
(cd "${work}/proto" && find scale_test -name '*.proto' | sort >"${work}/protos")
(cd "${work}/proto" && xargs protoc "--plugin=protoc-gen-viravmsg=${generator}" \
  "--viravmsg_out=${work}/gen" "-I${work}/proto" "-I${lib}/proto" <"${work}/protos")
# The shared files that the synthetic schema imports are already compiled in the tree.

# The compile command of the tree's generated sources, without its input, output and depfile.
python3 - "${build}/compile_commands.json" "${work}" <<'PY'
import json, shlex, sys
entries = json.load(open(sys.argv[1]))
e = next(x for x in entries if "vudo_google_proto_messages.dir/Unity/" in x["file"])
args = shlex.split(e["command"])
out, skip = [], False
for a in args:
    if skip:
        skip = False
        continue
    if a in ("-o", "-c", "-MF", "-MT"):
        skip = True
        continue
    if a in ("-MD",) or a == e["file"]:
        continue
    out.append(a)
open(sys.argv[2] + "/compile", "w").write("\n".join(out) + "\n")
print(e["file"])
PY
mapfile -t cc <"${work}/compile"
cc+=("-I${work}/gen")

# Synthetic batches: eight command files per batch, each index alone.
n=0
batch=()
flush() {
  [ ${#batch[@]} -eq 0 ] && return
  printf '#include "%s"\n' "${batch[@]}" >"${work}/batches/synthetic_${n}.cpp"
  n=$((n + 1))
  batch=()
}
while read -r p; do
  src="${work}/gen/${p%.proto}.msg.cpp"
  case "$p" in
    */command_set_*) printf '#include "%s"\n' "${src}" >"${work}/batches/synthetic_index_${p//\//_}.cpp" ;;
    *)
      batch+=("${src}")
      [ ${#batch[@]} -eq 8 ] && flush
      ;;
  esac
done <"${work}/protos"
flush

# Baseline: the tree's first three small-message batches, and the messages they define.
baseline_messages=0
i=0
for u in $(ls "${libbuild}/CMakeFiles/vudo_google_proto_messages.dir/Unity/"unity_*_cxx.cxx | sort -V | head -3); do
  cp "$u" "${work}/batches/baseline_${i}_a.cpp"
  cp "$u" "${work}/batches/baseline_${i}_b.cpp"
  i=$((i + 1))
  for src in $(sed -n 's/^#include "\(.*\)\.msg\.cpp"$/\1/p' "$u"); do
    baseline_messages=$((baseline_messages + $(grep -c 'VUDO_PROTO_MESSAGE_API(' "${src}.msg.hpp" || true)))
  done
done

# One measurement: the baseline and synthetic compiles in turn, then the verdict (the body is
# not indented, for its here-documents).
measure() {
log="${work}/time.log"
: >"${log}"
# Baseline and synthetic compiles in turn, the baseline's first samples before its second ones.
python3 - "${work}/batches" >"${work}/order" <<'PY'
import os, sys
d = sys.argv[1]
names = os.listdir(d)
base = sorted((n for n in names if n.startswith("baseline_")), key=lambda n: (n[-5], n))
syn = sorted(n for n in names if not n.startswith("baseline_"))
order = []
while base or syn:
    order += [q.pop(0) for q in (syn, base) if q]
print("\n".join(os.path.join(d, n) for n in order))
PY
xargs -P "${jobs}" -I{} <"${work}/order" \
  /usr/bin/time -a -o "${log}" -f "%U %S %M {}" "${cc[@]}" -c {} -o /dev/null

awk -v msgs="${messages}" -v base_msgs="${baseline_messages}" -v base_samples=2 '
  {
    cpu = $1 + $2; mb = $3 / 1024; name = $4; sub(".*/", "", name)
    if (name ~ /^baseline/) {
      base += cpu
      if (mb > base_peak) base_peak = mb
      next
    }
    if (name ~ /index/) idx += cpu; else syn += cpu
    if (mb > peak) { peak = mb; worst = name }
    if (cpu > slowest) { slowest = cpu; slow = name }
  }
  END {
    base /= base_samples
    per_base = base / base_msgs; per_syn = (syn + idx) / msgs
    printf "baseline: %d messages of today'"'"'s schema, %.1f CPU-s (mean of %d samples), %.3f CPU-s per message, peak %.0f MB\n", base_msgs, base, base_samples, per_base, base_peak
    printf "synthetic: %d messages, %.1f CPU-s (command files %.1f, indexes %.1f), %.3f CPU-s per message (%.2fx)\n", msgs, syn + idx, syn, idx, per_syn, per_syn / per_base
    printf "synthetic: slowest compile %.1f CPU-s (%s); highest peak %.0f MB (%s)\n", slowest, slow, peak, worst
    bad = 0
    if (per_syn > 1.5 * per_base) { print "FAIL: a synthetic message costs more than 1.5x a small message"; bad = 1 }
    if (peak > 1024) { print "FAIL: a synthetic compile peaked above 1 GB"; bad = 1 }
    exit bad
  }' "${log}"
}
# A compile's CPU time moves with what runs beside it (CI runs this beside a sanitizer build): a
# verdict over a limit is measured once more, and only a second one over it fails the check.
measure || { echo "scale check: over a limit; measuring once more"; measure; }

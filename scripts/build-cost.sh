#!/usr/bin/env bash
# Builds a preset from clean in its own tree and prints what the build costs: CPU-seconds per
# target group (generated messages, framework libraries, tests, plug-ins, programs, links), the
# compiles with the highest peak memory and the slowest compiles.
#
#   scripts/build-cost.sh [preset] [jobs] [target...]      (default: default 3, everything)
#
# With targets, only those and what they need are built (for example vudo_google_proto_messages
# for the generated message code alone).
#
# Every compile and link runs under /usr/bin/time through the compiler and linker launcher, so
# the figures are the processes' own user+system seconds and peak resident memory, not the wall
# time of a loaded machine; ccache is left out for the same reason, and so is the fuzz targets'
# own clang build tree. The tree is
# build/cost-<preset>; .ninja_log there gives the wall-clock seconds beside them.
set -euo pipefail

if [ "${1:-}" = "--launch" ]; then
  # Launcher mode: run one compile or link under time, appending "user sys maxrss output".
  shift
  out=""
  prev=""
  for a in "$@"; do
    [ "$prev" = "-o" ] && out="$a"
    prev="$a"
  done
  exec /usr/bin/time -a -o "$VIRAV_BUILD_COST_LOG" -f "%U %S %M ${out}" "$@"
fi

cd "$(dirname "$0")/.."
preset="${1:-default}"
jobs="${2:-3}"
shift $(($# < 2 ? $# : 2))
targets=("$@")
root="$(pwd)"
dir="${root}/build/cost-${preset}"
log="${dir}/build-cost.log"
self="${root}/scripts/build-cost.sh"

rm -rf "${dir}"
mkdir -p "${dir}"
export VIRAV_BUILD_COST_LOG="${log}" CCACHE_DISABLE=1
: >"${log}"
cmake --preset "${preset}" -B "${dir}" \
  "-DCMAKE_CXX_COMPILER_LAUNCHER=${self};--launch" "-DCMAKE_C_COMPILER_LAUNCHER=${self};--launch" \
  "-DCMAKE_CXX_LINKER_LAUNCHER=${self};--launch" "-DCMAKE_C_LINKER_LAUNCHER=${self};--launch" \
  -DVIRAV_FUZZ=OFF \
  >"${dir}/configure.out"
start=$(date +%s)
cmake --build "${dir}" -j "${jobs}" ${targets[@]:+--target "${targets[@]}"} >"${dir}/build.out" 2>&1 || {
  tail -30 "${dir}/build.out"
  exit 1
}
echo "preset ${preset}, -j${jobs}: $(($(date +%s) - start)) s wall"

# Groups by the object's or output's path. Ninja's log gives wall seconds per output.
awk -v root="${dir}/" '
  function group(o) {
    if (o !~ /\.o$/) return "links"
    if (o ~ /\.msg\.cpp\.o$/ || o ~ /_messages\.dir\/Unity\//) return "generated messages"
    if (o ~ /\/plugin-[^\/]*\.dir\//) return "plug-ins"
    if (o ~ /_tests\.dir\// || o ~ /\/tests\//) return "tests"
    if (o ~ /^engine\// || o ~ /engine-host/) return "programs"
    return "framework libraries"
  }
  FILENAME ~ /ninja_log$/ { if (FNR > 1) wall[$4] = ($2 - $1) / 1000; next }
  /^Command / { next }
  NF >= 4 {
    o = $4; sub("^" root, "", o)
    cpu = $1 + $2; g = group(o)
    sum[g] += cpu; n[g]++; total += cpu
    mem[o] = $3; sec[o] = cpu
  }
  END {
    printf "%-22s %10s %6s\n", "group", "CPU-s", "units"
    split("generated messages|framework libraries|tests|plug-ins|programs|links", order, "|")
    for (i = 1; i <= 6; i++) printf "%-22s %10.1f %6d\n", order[i], sum[order[i]], n[order[i]]
    printf "%-22s %10.1f\n\n", "total", total
    print "peak memory (MB), CPU-s, wall-s of the worst compiles:"
    for (o in mem) printf "%8.0f %7.1f %7.1f  %s\n", mem[o] / 1024, sec[o], wall[o] + 0, o | "sort -rn | head -15"
    close("sort -rn | head -15")
    print "\nslowest compiles (CPU-s, peak MB):"
    for (o in sec) printf "%7.1f %8.0f  %s\n", sec[o], mem[o] / 1024, o | "sort -rn | head -15"
    close("sort -rn | head -15")
  }' FS='\t' "${dir}/.ninja_log" FS=' ' "${log}"

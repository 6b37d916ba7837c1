#!/usr/bin/env bash
# Runs the hub relay benchmarks: a hub-host of the build directory against Node baselines.
#   common-library-data/library-data-vudo-component-web-socket/bench/run_hub_bench.sh [build dir] [baseline build dir]
# With a baseline build directory (another build's hub-host, e.g. a release build of `main`), the
# two hubs run in turn, baseline first, BENCH_RUNS times (default 3), so that both see the same
# machine.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/../../.." && pwd)"
build="${1:-$repo/build/default}"
baseline="${2:-}"
export PROTO_ROOT="$repo/common-library-data/library-data-vudo-component-google-proto/proto"
hub=""
root=""
trap 'if [ -n "$hub" ]; then kill "$hub" 2>/dev/null || true; fi; if [ -n "$root" ]; then rm -rf "$root"; fi' EXIT INT TERM

# Both benchmarks against a hub-host of the build directory $1.
run_once() {
  root="$(mktemp -d)"
  "$1/bin/hub-host" --hub-client-type=0 --rooting-directory="$root" --log-level=warn --console-log=0 \
    > "$root/hub.out" 2>&1 < /dev/null &
  hub=$!
  for _ in $(seq 200); do
    grep -q "hub-host listening: " "$root/hub.out" 2>/dev/null && break
    sleep 0.05
  done
  HUB_PORT="$(sed -n 's/^hub-host listening: //p' "$root/hub.out")"
  export HUB_PORT
  node "$here/hub_relay_bench.js" round-trip < /dev/null
  node "$here/hub_relay_bench.js" fan < /dev/null
  kill "$hub" 2>/dev/null || true
  wait "$hub" 2>/dev/null || true
  hub=""
  rm -rf "$root"
  root=""
}

if [ -z "$baseline" ]; then
  run_once "$build"
  exit 0
fi
for run in $(seq "${BENCH_RUNS:-3}"); do
  for dir in "$baseline" "$build"; do
    echo "run $run, $dir (load average $(cut -d' ' -f1-3 /proc/loadavg)):"
    run_once "$dir"
  done
done

#!/usr/bin/env bash
# Runs the hub relay benchmarks: a hub-host of the build directory against Node baselines.
#   common-library-data/library-data-vudo-component-web-socket/bench/run_hub_bench.sh [build dir]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/../../.." && pwd)"
build="${1:-$repo/build/default}"
root="$(mktemp -d)"
trap 'kill "$hub" 2>/dev/null || true; rm -rf "$root"' EXIT INT TERM
"$build/bin/hub-host" --hub-client-type=0 --rooting-directory="$root" --log-level=warn --console-log=0 \
  > "$root/hub.out" 2>&1 < /dev/null &
hub=$!
for _ in $(seq 200); do
  grep -q "hub-host listening: " "$root/hub.out" 2>/dev/null && break
  sleep 0.05
done
port="$(sed -n 's/^hub-host listening: //p' "$root/hub.out")"
export NODE_PATH="$repo/tests/e2e/hub/node_modules" HUB_PORT="$port"
export PROTO_ROOT="$repo/common-library-data/library-data-vudo-component-google-proto/proto"
node "$here/hub_relay_bench.js" round-trip < /dev/null
node "$here/hub_relay_bench.js" fan < /dev/null

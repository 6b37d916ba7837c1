#!/usr/bin/env bash
# Runs the role request and reply benchmark: hub-role-host of the build directory, with the
# stand-in plug-ins staged beside it, against a Node echo server.
#   common-library-data/library-data-vudo-component-web-socket/bench/run_role_bench.sh [build dir]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/../../.." && pwd)"
build="${1:-$repo/build/default}"
export HUB_ROLE_HOST="$build/tests/e2e/bridge/stage/hub-role-host"
export PROTO_ROOT="$repo/common-library-data/library-data-vudo-component-google-proto/proto"
node "$here/role_round_trip_bench.js" < /dev/null

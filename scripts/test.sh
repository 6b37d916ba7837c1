#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test in the default build and under the
# address, undefined-behaviour and thread sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
for preset in ${VIRAV_TEST_PRESETS:-default sanitize tsan}; do
  echo "== preset ${preset}"
  cmake --preset "${preset}" >/dev/null
  cmake --build --preset "${preset}"
  ctest --preset "${preset}"
done

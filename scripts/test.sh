#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test in the default build and under the
# address, undefined-behaviour and thread sanitizers. The release preset builds only the
# benchmarks and engine-host, which it does not run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
for preset in ${VIRAV_TEST_PRESETS:-release default sanitize tsan}; do
  echo "== preset ${preset}"
  cmake --preset "${preset}" >/dev/null
  if [[ "${preset}" == release ]]; then
    cmake --build --preset "${preset}" --target benchmarks engine-host
    continue
  fi
  cmake --build --preset "${preset}"
  ctest --preset "${preset}"
done

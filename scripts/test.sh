#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test in the default and the sanitizer builds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
for preset in ${VIRAV_TEST_PRESETS:-default sanitize}; do
  echo "== preset ${preset}"
  cmake --preset "${preset}" >/dev/null
  cmake --build --preset "${preset}"
  ctest --preset "${preset}"
done

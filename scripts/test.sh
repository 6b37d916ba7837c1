#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test in the default build and under the
# address, undefined-behaviour and thread sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# The sanitizer builds reuse the default build's message generator (its output is the same)
# instead of building and running a sanitized one.
generator="$(pwd)/build/default/common-library-data/library-data-vudo-component-google-proto/generator/vudo_google_proto_generator"
for preset in ${VIRAV_TEST_PRESETS:-default sanitize tsan}; do
  echo "== preset ${preset}"
  reuse=""
  if [ "${preset}" != default ] && [ -x "${generator}" ]; then
    reuse="${generator}"
  fi
  cmake --preset "${preset}" "-DVIRAV_PROTO_GENERATOR=${reuse}" >/dev/null
  cmake --build --preset "${preset}"
  ctest --preset "${preset}"
done

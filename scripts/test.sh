#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test in the default build and under the
# address, undefined-behaviour and thread sanitizers. The release preset builds only the
# benchmarks and engine-host, which it does not run. After the default build, the scale check
# compiles a synthetic 600-message schema and fails if a message costs more than it should.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# The other builds reuse the default build's message generator (its output is the same) instead
# of building and running one of their own.
generator="$(pwd)/build/default/common-library-data/library-data-vudo-component-google-proto/generator/vudo_google_proto_generator"
for preset in ${VIRAV_TEST_PRESETS:-default release sanitize tsan}; do
  echo "== preset ${preset}"
  reuse=""
  if [ "${preset}" != default ] && [ -x "${generator}" ]; then
    reuse="${generator}"
  fi
  cmake --preset "${preset}" "-DVIRAV_PROTO_GENERATOR=${reuse}" >/dev/null
  if [[ "${preset}" == release ]]; then
    cmake --build --preset "${preset}" --target benchmarks engine-host
    continue
  fi
  cmake --build --preset "${preset}"
  ctest --preset "${preset}"
  if [[ "${preset}" == default ]]; then
    # Generated code must stay cheap per message as the schema grows: one compile per 3 GB.
    scripts/proto-scale-check.sh build/default "$(awk '/MemTotal/ { n = int($2 / 3145728); print (n > 0 ? n : 1) }' /proc/meminfo)"
  fi
done

# Lint: clang-tidy over the sources changed since the merge base with main. The whole-tree pass
# (scripts/tidy.sh --all) takes about 25 minutes on five jobs, too long for CI beside the builds.
if [ -f build/default/compile_commands.json ] && git rev-parse -q --verify main >/dev/null; then
  echo "== tidy"
  scripts/tidy.sh
else
  echo "== tidy: skipped (no default build or no main branch)"
fi

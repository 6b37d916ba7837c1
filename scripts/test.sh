#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test in the default build and under the
# address, undefined-behaviour and thread sanitizers. The release preset builds only the
# benchmarks and engine-host, which it does not run. After the default build, the scale check
# compiles a synthetic schema in the command sets' shapes and fails if a message costs more than
# it should, and clang-tidy reads the sources changed since the merge base with main.
#
# VIRAV_TEST_PRESETS picks the presets (default: "default release sanitize tsan").
# VIRAV_TEST_PRUNE=1 removes each preset's build tree once its tests have passed, so that a
# machine with little disk holds one tree at a time (.ci/run sets it).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/format.sh --check --all

# The other builds reuse the default build's message generator (its output is the same) instead
# of building and running one of their own; it is kept outside the tree, which may be pruned.
generator_built="build/default/common-library-data/library-data-vudo-component-google-proto/generator/vudo_google_proto_generator"
generator="$(pwd)/build/tools/vudo_google_proto_generator"

prune() {
  if [[ "${VIRAV_TEST_PRUNE:-0}" == 1 ]]; then
    echo "== prune build/$1"
    rm -rf "build/$1"
  fi
}

for preset in ${VIRAV_TEST_PRESETS:-default release sanitize tsan}; do
  echo "== preset ${preset}"
  reuse=""
  if [[ "${preset}" != default && -x "${generator}" ]]; then
    reuse="${generator}"
  fi
  cmake --preset "${preset}" "-DVIRAV_PROTO_GENERATOR=${reuse}" >/dev/null
  if [[ "${preset}" == release ]]; then
    cmake --build --preset "${preset}" --target benchmarks engine-host
    prune "${preset}"
    continue
  fi
  cmake --build --preset "${preset}"
  ctest --preset "${preset}"
  if [[ "${preset}" == default ]]; then
    mkdir -p build/tools
    cp "${generator_built}" "${generator}"
    # Generated code must stay cheap per message as the schema grows: one compile per 3 GB.
    scripts/proto-scale-check.sh build/default "$(awk '/MemTotal/ { n = int($2 / 3145728); print (n > 0 ? n : 1) }' /proc/meminfo)"
    # Lint: clang-tidy over the sources changed since the merge base with main. The whole-tree
    # pass (scripts/tidy.sh --all) takes about 25 minutes on five jobs, too long for CI.
    if git rev-parse -q --verify main >/dev/null; then
      echo "== tidy"
      scripts/tidy.sh
    else
      echo "== tidy: skipped (no main branch)"
    fi
  fi
  prune "${preset}"
done

#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test in the default build and under the
# address, undefined-behaviour and thread sanitizers. The release preset builds only the
# benchmarks and engine-host, which it does not run. After the default build, the scale check
# compiles a synthetic schema in the command sets' shapes and fails if a message costs more than
# it should, and clang-tidy reads the sources changed since the merge base with main (on a clone
# of main, as CI's, those of its last twenty commits).
#
# VIRAV_TEST_PRESETS picks the presets (default: "default release sanitize tsan").
# VIRAV_TEST_PRUNE=1 removes each preset's build tree once its tests have passed, so that a
# machine with little disk holds one tree at a time (.ci/run sets it); its default tree then
# carries line tables only instead of full debug information.
#
# Every stage prints its wall seconds when it ends, and the list of them closes the output (also
# after a failure), so a CI log shows where its time went.
set -euo pipefail
cd "$(dirname "$0")/.."

stage_times=()
stage_total_start=${SECONDS}
# stage <name> <command...>: runs the command as one timed stage.
stage() {
  local name="$1" start=${SECONDS}
  shift
  "$@"
  stage_times+=("$(printf '%5d s  %s' $((SECONDS - start)) "${name}")")
  echo "== ${name}: $((SECONDS - start)) s"
}
quiet() { "$@" >/dev/null; }
print_stage_times() {
  echo "== stage times (wall)"
  ((${#stage_times[@]})) && printf '%s\n' "${stage_times[@]}"
  printf '%5d s  all\n' $((SECONDS - stage_total_start))
}
trap print_stage_times EXIT

stage "install-deps" scripts/install-deps.sh
stage "format check" scripts/format.sh --check --all

# The other builds reuse the default build's message generator (its output is the same) instead
# of building and running one of their own; it is kept outside the tree, which may be pruned.
generator_built="build/default/common-library-data/library-data-vudo-component-google-proto/generator/vudo_google_proto_generator"
generator="$(pwd)/build/tools/vudo_google_proto_generator"

# seed_test_costs <tree>: a tree without test timings of its own gets those of
# scripts/test-costs.txt, so that ctest starts the slow tests first.
seed_test_costs() {
  local costs="$1/Testing/Temporary/CTestCostData.txt"
  if [[ ! -s "${costs}" ]]; then
    mkdir -p "$(dirname "${costs}")"
    awk '!/^#/ { print $1, 1, $2 }' scripts/test-costs.txt >"${costs}"
  fi
}

prune() {
  if [[ "${VIRAV_TEST_PRUNE:-0}" == 1 ]]; then
    echo "== prune build/$1"
    stage "$1: prune" rm -rf "build/$1"
  fi
}

for preset in ${VIRAV_TEST_PRESETS:-default release sanitize tsan}; do
  echo "== preset ${preset}"
  reuse=""
  if [[ "${preset}" != default && -x "${generator}" ]]; then
    reuse="${generator}"
  fi
  # A tree that is pruned after its tests is never debugged: line tables, as the sanitizer
  # presets have, are enough for the stack traces of failing tests and spare about a third of
  # the default build's compile time (the full debug information's output and its variable
  # tracking).
  lines=()
  if [[ "${VIRAV_TEST_PRUNE:-0}" == 1 && "${preset}" == default ]]; then
    lines=("-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
  fi
  stage "${preset}: configure" quiet cmake --preset "${preset}" "-DVIRAV_PROTO_GENERATOR=${reuse}" "${lines[@]}"
  if [[ "${preset}" == release ]]; then
    stage "${preset}: build" cmake --build --preset "${preset}" --target benchmarks engine-host
    prune "${preset}"
    continue
  fi
  stage "${preset}: build" cmake --build --preset "${preset}"
  seed_test_costs "build/${preset}"
  stage "${preset}: tests" ctest --preset "${preset}"
  if [[ "${preset}" == default ]]; then
    mkdir -p build/tools
    cp "${generator_built}" "${generator}"
    # Generated code must stay cheap per message as the schema grows. Its compiles run as many
    # at once as the build's heavy pool (ViravProto.cmake).
    heavy_jobs="$(sed -n 's/^VIRAV_HEAVY_JOBS:INTERNAL=//p' build/default/CMakeCache.txt)"
    stage "scale check" scripts/proto-scale-check.sh build/default "${heavy_jobs}"
    # Lint: clang-tidy over the sources changed since the merge base with main (on a clone of
    # main, those of its last twenty commits), as many at once as the scale check's compiles.
    # The whole-tree pass (scripts/tidy.sh --all) takes about 25 minutes on five jobs, too long
    # for CI.
    if git rev-parse -q --verify main >/dev/null; then
      echo "== tidy"
      stage "tidy" scripts/tidy.sh -j "${heavy_jobs}"
    else
      echo "== tidy: skipped (no main branch)"
    fi
  fi
  prune "${preset}"
done

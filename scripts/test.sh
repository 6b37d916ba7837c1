#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test in the default build and under the
# address and undefined-behaviour sanitizers and the thread sanitizer. The release preset builds
# only the benchmarks and engine-host, which it does not run. After the default build's tests, the
# scale check compiles a synthetic schema in the command sets' shapes and fails if a message costs
# more than it should, and clang-tidy reads the sources changed since the merge base with main (on
# a clone of main, as CI's, those of its last twenty commits and one share of the whole tree, a
# different share on each new head, so that a few runs read every source).
#
# A preset's tests (and, after the default build's, the scale check and lint) run in the
# background while the next preset builds, the build at a lower priority: the tests mostly wait on
# processes, sockets and clocks, and the build takes what they leave. One preset's tests run at a
# time, so at most two trees are on disk. The release build, which runs no test, comes last, so
# that it fills the time of the last tests instead of leaving them alone at the end.
#
# VIRAV_TEST_PRESETS picks the presets (default: "default sanitize tsan release").
# VIRAV_TEST_PRUNE=1 removes each preset's build tree once its tests have passed, so that a
# machine with little disk holds at most two trees (.ci/run sets it); its default tree is then
# built for its tests alone: line tables instead of full debug information, -Og instead of -O2,
# with the precompiled standard headers.
#
# Every stage prints its wall seconds and the CPU-seconds of its processes when it ends, and the
# list of them, each with its share of the run's wall time, closes the output with each preset's
# test count (also after a failure), so that a CI log shows where the time went. The logs of the
# background stages are in build/ci-logs.
set -euo pipefail
cd "$(dirname "$0")/.."

logs="build/ci-logs"
mkdir -p "${logs}"
: >"${logs}/stages.txt"
: >"${logs}/tests.txt"
total_start=${SECONDS}

# cpu_seconds <file>: the children's user and system seconds from the output of `times`.
cpu_seconds() {
  awk 'NR == 2 { s = 0; for (i = 1; i <= 2; i++) { split($i, t, /[ms]/); s += t[1] * 60 + t[2] }
    printf "%.0f", s }' "$1"
}
# stage <name> <command...>: runs the command as one stage, timed by the wall clock and by the
# CPU time of the processes it waited for.
stage() {
  local name="$1" start=${SECONDS} status=0 times_file
  shift
  times_file="$(mktemp)"
  (
    set +e
    "$@"
    status=$?
    times >"${times_file}"
    exit "${status}"
  ) || status=$?
  local cpu
  cpu="$(cpu_seconds "${times_file}")"
  rm -f "${times_file}"
  printf '%5d s %7s CPU-s  %s\n' $((SECONDS - start)) "${cpu:-?}" "${name}" >>"${logs}/stages.txt"
  echo "== ${name}: $((SECONDS - start)) s, ${cpu:-?} CPU-s"
  return "${status}"
}
quiet() { "$@" >/dev/null; }

background_pid=""
background_log=""
# in_background <log> <command...>: runs the command in the background, its output in the log.
in_background() {
  background_log="$1"
  shift
  "$@" >"${background_log}" 2>&1 &
  background_pid=$!
}
# wait_background: waits for the command in the background, shows its output and fails as it did.
wait_background() {
  [[ -n "${background_pid}" ]] || return 0
  local status=0
  wait "${background_pid}" || status=$?
  cat "${background_log}"
  background_pid=""
  return "${status}"
}
finish() {
  local status=$?
  if [[ -n "${background_pid}" ]]; then
    pkill -TERM -P "${background_pid}" 2>/dev/null || true
    kill "${background_pid}" 2>/dev/null || true
    wait "${background_pid}" 2>/dev/null || true
    cat "${background_log}"
  fi
  echo "== stage times (wall, CPU, share of the whole run's wall time)"
  awk -v all=$((SECONDS - total_start)) \
    '{ printf "%s (%.0f%%)\n", $0, (all > 0 ? 100 * $1 / all : 0) }' "${logs}/stages.txt"
  printf '%5d s            all\n' $((SECONDS - total_start))
  echo "== tests"
  cat "${logs}/tests.txt"
  exit "${status}"
}
trap finish EXIT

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
  # The build's record of each step's time outlives the tree, to read where a run's time went.
  cp "build/$1/.ninja_log" "${logs}/$1-ninja-log.txt" 2>/dev/null || true
  cp "build/$1/tests/fuzz/tree/.ninja_log" "${logs}/$1-fuzz-ninja-log.txt" 2>/dev/null || true
  if [[ "${VIRAV_TEST_PRUNE:-0}" == 1 ]]; then
    echo "== prune build/$1"
    stage "$1: prune" rm -rf "build/$1"
  fi
}

# run_tests <preset>: every test of the preset's tree, with the count of its tests recorded.
run_tests() {
  local preset="$1" out="${logs}/$1-ctest.txt" status=0
  seed_test_costs "build/${preset}"
  ctest --preset "${preset}" >"${out}" 2>&1 || status=$?
  # The failures' output and the summary; the whole run is in the log.
  sed -n '/^[0-9]*% tests passed/,$p' "${out}"
  grep -B2 -A40 -E '\*\*\*Failed|\(Failed\)|\*\*\*Timeout|\*\*\*Exception' "${out}" | head -400 || true
  local summary skipped
  summary="$(grep -E '^[0-9]+% tests passed' "${out}" || echo "no summary")"
  skipped="$(grep -c '(Skipped)' "${out}" || true)"
  echo "${preset}: ${summary}, ${skipped} skipped" >>"${logs}/tests.txt"
  return "${status}"
}

# after_build <preset>: what follows a preset's build, run in the background during the next one:
# its tests, the default tree's checks, and the removal of its tree.
after_build() {
  local preset="$1"
  stage "${preset}: tests" run_tests "${preset}" || return 1
  if [[ "${preset}" == default ]]; then
    # Generated code must stay cheap per message as the schema grows. Its compiles run as many
    # at once as the build's heavy pool (ViravProto.cmake).
    local heavy_jobs
    heavy_jobs="$(sed -n 's/^VIRAV_HEAVY_JOBS:INTERNAL=//p' build/default/CMakeCache.txt)"
    stage "scale check" scripts/proto-scale-check.sh build/default "${heavy_jobs}" || return 1
    # Lint: clang-tidy over the sources changed since the merge base with main (on a clone of
    # main, those of its last twenty commits and a share of the tree), as many at once as the
    # scale check's compiles, at the build's priority: unlike the tests, it waits on no clock.
    # It prints how many of the tree's sources it read, and which share.
    if git rev-parse -q --verify main >/dev/null; then
      stage "tidy" nice -n 10 scripts/tidy.sh -j "${heavy_jobs}" || return 1
    else
      echo "== tidy: skipped (no main branch)"
    fi
  fi
  prune "${preset}"
}

for preset in ${VIRAV_TEST_PRESETS:-default sanitize tsan release}; do
  echo "== preset ${preset}"
  reuse=""
  if [[ "${preset}" != default && -x "${generator}" ]]; then
    reuse="${generator}"
  fi
  # A tree that is pruned after its tests is never debugged nor timed: line tables, as the
  # sanitizer presets have, are enough for the stack traces of failing tests, and -Og is enough
  # for tests; they spare about half of the default build's compile time against -O2 -g. At -Og
  # the precompiled standard headers build warning-free, as in the sanitizer trees, and spare
  # another sixth.
  flags=()
  if [[ "${VIRAV_TEST_PRUNE:-0}" == 1 && "${preset}" == default ]]; then
    flags=("-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-Og -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-Og -g1 -DNDEBUG"
      -DVIRAV_PCH=ON)
  fi
  stage "${preset}: configure" quiet cmake --preset "${preset}" "-DVIRAV_PROTO_GENERATOR=${reuse}" "${flags[@]}"
  if [[ "${preset}" == release ]]; then
    stage "${preset}: build" nice -n 10 cmake --build --preset "${preset}" --target benchmarks engine-host
    prune "${preset}"
    continue
  fi
  stage "${preset}: build" nice -n 10 cmake --build --preset "${preset}"
  if [[ "${preset}" == default ]]; then
    mkdir -p build/tools
    cp "${generator_built}" "${generator}"
  fi
  # The previous preset's tests end before this one's start.
  wait_background
  in_background "${logs}/${preset}-after-build.txt" after_build "${preset}"
done
wait_background

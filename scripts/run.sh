#!/usr/bin/env bash
# Installs what is missing and builds the deliverables (no test), then runs the main job: a class
# day as the interface application drives it (scripts/class-day/class-day.mjs, see its head),
# with its work root under the build folder. It prints one line per step and ends with the run's
# exit status.
#
# With --warm-up it starts engine-host as a user would, in the engine warm-up role instead, with a
# work root under the build folder. The warm-up calls one entry of each plug-in library through
# the proxy stubs and ends with the final wait, which returns once every task of the process has
# finished. The script shows what engine-host printed, how it ended and where its log is.
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
  "" | --warm-up) ;;
  *)
    echo "usage: scripts/run.sh [--warm-up]" >&2
    exit 2
    ;;
esac
scripts/install-deps.sh
cmake --preset default >/dev/null
# The deliverables and the class day's stand-in programs, not the tests.
cmake --build --preset default --target deliverables

if [ "${1:-}" != "--warm-up" ]; then
  exec node scripts/class-day/class-day.mjs build/default
fi

program="build/default/bin/engine-host"
root="$PWD/build/default/run-root"
suffix="warm-up-$(date +%Y%m%d-%H%M%S)"
log_directory="$root/shared-file-system/virav-data-root/log/$suffix"
output="$root/engine-host-$suffix.out.txt"
mkdir -p "$root"

echo "== starting $program in the warm-up role (client type 100)"
echo "   a plug-in library that is not built beside it gives a loading error: the throttled"
echo "   error printer prints the first in full and counts the ones that follow"
set +e
"$program" --process-category=WebClientWarmEngineLive --rooting-directory="$root" \
  --log-directory-suffix="$suffix" --log-level=info 2>&1 | tee "$output"
status=${PIPESTATUS[0]}
set -e

closed=$(grep -c 'scope finished, cost .*WebClientWarmEngineLive warm' "$output" || true)
missing=$(grep -o 'plugin_c_[a-z0-9_]* loading error' "$output" | sort -u | wc -l)
echo
echo "== engine-host ended with exit status $status"
echo "   warm-up scope:      $closed closed"
echo "   not loadable:       $missing plug-in entries printed"
echo "   its output:         $output"
echo "   its log directory:  $log_directory"
for file in "$log_directory"/*; do
  [ -f "$file" ] && echo "   log file:           $file ($(grep -c '^global ident: ' "$file") records)"
done
exit "$status"

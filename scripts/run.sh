#!/usr/bin/env bash
# Installs what is missing, builds the deliverables and lists what was built.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
echo "built in build/default:"
find build/default -maxdepth 2 \( -name '*.a' -o -name '*.so' -o -name 'engine-host' \) -printf '  %P\n' | sort

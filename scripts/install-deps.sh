#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the demo need.
# Idempotent: it asks apt only when something is missing, and updates the lists once.
set -euo pipefail

packages=(
  build-essential g++ cmake ninja-build ccache pkg-config binutils python3 xxd tzdata strace procps time
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang clang-format clang-tidy clang-format-16 clang-tidy-16
  libboost1.81-dev libboost-url1.81-dev libboost-stacktrace1.81-dev
  libfmt-dev nlohmann-json3-dev libtomlplusplus-dev libicu-dev libeigen3-dev
  libprotoc-dev protobuf-compiler libssl-dev libcurl4-openssl-dev
  openssl
  python3-numpy qhull-bin
  lldb llvm lld
  libpng-dev libjpeg62-turbo-dev libturbojpeg0-dev libgif-dev libwebp-dev libtiff-dev
  libopenexr-dev libstb-dev libqoi-dev
  pngcheck imagemagick libjpeg-turbo-progs webp giflib-tools libtiff-tools
  libglfw3-dev libgl-dev libgl1-mesa-dri xvfb xauth x11-utils x11-apps
  libc-ares-dev dnsmasq-base iproute2 nftables iputils-tracepath
  zlib1g-dev libbz2-dev liblzma-dev libzstd-dev zip unzip p7zip-full zstd xz-utils
  sox
  libcli11-dev libsystemd-dev dbus-daemon dbus-bin
  libngtcp2-dev libngtcp2-crypto-gnutls-dev libnghttp3-dev libgnutls28-dev nettle-dev libidn2-dev
  caddy ngtcp2-server ngtcp2-client curl openssl
  zlib1g-dev libarchive-dev libarchive-tools
  libx11-dev libxrandr-dev libxext-dev x11-xserver-utils libxfixes-dev
  libx11-xcb-dev libxcb-randr0-dev libxcb-shm0-dev
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libswresample-dev ffmpeg
  jq
  sox
  libsoxr-dev
  libsndfile1-dev libxml2-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "install-deps: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The hub's JavaScript client (packages/hub-client), which the tests, the benchmarks and the class
# day of scripts/run.sh use, runs on Node 20; its npm packages are locked in the package and
# installed again only when the lock file changed.
hub_client="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/packages/hub-client"
if ! command -v node >/dev/null || [ "$(node -p 'process.versions.node.split(".")[0]')" -lt 20 ]; then
  echo "install-deps: Node.js 20 or later (with npm) is needed for the hub tests" >&2
  exit 1
fi
# Node add-ons build against the machine's Node-API headers; where the Node package ships none,
# npm's node-api-headers serve (found by the build below addons/node_modules).
addons_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/addons"
if [ ! -f /usr/include/node/node_api.h ] && [ ! -f "$addons_dir/node_modules/node-api-headers/include/node_api.h" ]; then
  echo "install-deps: npm install node-api-headers in $addons_dir"
  (cd "$addons_dir" && npm install --no-audit --no-fund --ignore-scripts --no-save node-api-headers)
fi
if ! cmp -s "$hub_client/package-lock.json" "$hub_client/node_modules/.package-lock.json.installed"; then
  echo "install-deps: npm ci in $hub_client"
  (cd "$hub_client" && npm ci --no-audit --no-fund --ignore-scripts)
  cp "$hub_client/package-lock.json" "$hub_client/node_modules/.package-lock.json.installed"
fi
# The IPC add-on's Node tests call its C exports through koffi; koffi, ws and protobufjs are locked
# in addons/ipc-addon/tests and installed again only when the lock file changed.
ipc_tests="$addons_dir/ipc-addon/tests"
if ! cmp -s "$ipc_tests/package-lock.json" "$ipc_tests/node_modules/.package-lock.json.installed"; then
  echo "install-deps: npm ci in $ipc_tests"
  (cd "$ipc_tests" && npm ci --no-audit --no-fund --ignore-scripts)
  cp "$ipc_tests/package-lock.json" "$ipc_tests/node_modules/.package-lock.json.installed"
fi
# The IPC add-on's BufferReader is written with node-addon-api's headers, locked in
# addons/ipc-addon and installed again only when the lock file changed.
ipc_build="$addons_dir/ipc-addon"
if ! cmp -s "$ipc_build/package-lock.json" "$ipc_build/node_modules/.package-lock.json.installed"; then
  echo "install-deps: npm ci in $ipc_build"
  (cd "$ipc_build" && npm ci --no-audit --no-fund --ignore-scripts)
  cp "$ipc_build/package-lock.json" "$ipc_build/node_modules/.package-lock.json.installed"
fi

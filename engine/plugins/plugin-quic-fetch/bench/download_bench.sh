#!/usr/bin/env bash
# Downloads one large file from one Caddy on 127.0.0.1 to disk, side by side in one run: command
# 11 of the download core with method 110 alone and method 120 alone (the core's probe), ngtcp2's
# GnuTLS client over HTTP/3 (gtlsclient --download) and curl over HTTPS (TCP) for scale, rounds
# interleaved, each file checked for its size and removed. Prints one Markdown table: the median
# rate and CPU time of each ("fail" when no round delivered the file).
#
#   bench/download_bench.sh <build dir> [size in MiB (1024)] [rounds (3)]
set -euo pipefail

build="${1:?usage: download_bench.sh <build dir> [MiB] [rounds]}"
mib="${2:-1024}"
rounds="${3:-3}"
here="$(cd "$(dirname "$0")" && pwd)"
source_root="$(cd "$here/../../../.." && pwd)"
probe="$build/engine/plugins/plugin-quic-fetch/quic_fetch_probe"
proto_root="$source_root/common-library-data/library-data-vudo-component-google-proto/proto"
proto_file="proto_google_orrin/command/module_native/to_udp_client/to_udp_client_11_download_file_to_disk.proto"
package="command.module_native.to_udp_client.to_udp_client_11_download_file_to_disk"
[ -x "$probe" ] || { echo "no quic_fetch_probe in $build" >&2; exit 2; }

. "$source_root/common-library-data/library-data-vudo-component-udp-proto/bench/caddy_site.sh"
caddy_site_begin quic-fetch-bench

truncate -s "${mib}M" "$dir/www/big.bin"
caddy_site_https
url="https://127.0.0.1:$port/big.bin"
bytes=$((mib * 1048576))
mkdir -p "$dir/out"

for method in udp_data_strategy udp_replaced_data_strategy; do
  printf 'target_url_path: "%s"\ntarget_disk_path: "%s"\ndownload_strategy_list { %s { } }\n' \
    "$url" "$dir/out/big.bin" "$method" |
    protoc -I "$proto_root" --encode="$package.ToUdpClient11DownloadFileToDiskRequest" \
      "$proto_file" >"$dir/$method.request"
done

# One run: elapsed seconds and CPU seconds (user + system), or "fail" unless the file is whole.
measure() {
  rm -rf "$dir/out"/*
  if /usr/bin/time -f "%e %U %S" -o "$dir/time.out" "$@" >"$dir/run.out" 2>&1 &&
    [ "$(stat -c %s "$dir/out/big.bin" 2>/dev/null || echo 0)" = "$bytes" ]; then
    awk '{printf "%s %.2f\n", $1, $2 + $3}' "$dir/time.out"
  else
    echo "fail"
  fi
}
core() {
  VIRAV_DATA_ROOT="$dir/root" measure timeout 120 "$probe" --console-log=0 --log-level=info \
    "--web-client-ca-file=$ca" "--download-allowed-root=$dir/out" \
    download "$dir/$1.request" "$dir/reply.bin"
}
m110() { core udp_data_strategy; }
m120() { core udp_replaced_data_strategy; }
ngtcp2() {
  measure timeout 120 gtlsclient -q --sni=localhost --exit-on-all-streams-close "--download=$dir/out" \
    127.0.0.1 "$port" "$url"
}
tcp() { measure curl -s --cacert "$ca" -o "$dir/out/big.bin" "$url"; }

names="m110 m120 ngtcp2 tcp"
declare -A times cpus
for _ in $(seq "$rounds"); do
  for name in $names; do
    read -r elapsed cpu < <($name) || true
    [ "$elapsed" = fail ] && cpu=fail
    times[$name]+="$elapsed "
    cpus[$name]+="$cpu "
  done
done

median() {
  tr ' ' '\n' | awk '$1 != "" && $1 != "fail"' | sort -g |
    awk '{a[NR]=$1} END {print (NR ? a[int((NR+1)/2)] : "fail")}'
}
echo "| client | protocol | median MB/s | median s | median CPU s |"
echo "| --- | --- | --- | --- | --- |"
for name in $names; do
  t="$(echo "${times[$name]}" | median)"
  c="$(echo "${cpus[$name]}" | median)"
  case $name in
    m110) label="command 11, method 110 (UdpNativeClient)"; proto="HTTP/3" ;;
    m120) label="command 11, method 120 (UdpReplacedNativeClient)"; proto="HTTP/3" ;;
    ngtcp2) label="ngtcp2 gtlsclient --download"; proto="HTTP/3" ;;
    tcp) label="curl -o"; proto="HTTPS over TCP" ;;
  esac
  if [ "$t" = fail ]; then
    rate=fail
  else
    rate="$(awk -v b="$bytes" -v t="$t" 'BEGIN {printf "%.0f", b / t / 1e6}')"
  fi
  echo "| $label | $proto | $rate | $t | $c |"
done

#!/usr/bin/env bash
# Reads one large file from one Caddy on 127.0.0.1, side by side in one run: the own HTTP/3 client
# (the fetch probe), the web client's HTTP/3-only client (its probe's drain), ngtcp2's GnuTLS client over HTTP/3 (gtlsclient; Debian's curl has no
# HTTP/3) and curl over HTTPS (TCP, HTTP/2), each body discarded, rounds interleaved. Prints one
# Markdown table: the median rate of each and its CPU time. With a second build directory, its two
# probes run in the same rounds too (rows marked "base"): a change measured against the build
# before it.
#
#   bench/h3_download_bench.sh <build dir> [size in MiB (1024)] [rounds (3)] [base build dir]
set -euo pipefail

build="${1:?usage: h3_download_bench.sh <build dir> [MiB] [rounds]}"
mib="${2:-1024}"
rounds="${3:-3}"
base="${4:-}"
probe_of() { echo "$1/common-library-data/library-data-vudo-component-udp-proto/h3_fetch_probe"; }
web_probe_of() { echo "$1/common-library-data/library-data-vudo-component-web-client/web_h3_client_probe"; }
names="own web"
[ -n "$base" ] && names="$names own_base web_base"
names="$names ngtcp2 tcp"
for b in "$build" $base; do
  [ -x "$(probe_of "$b")" ] || { echo "no fetch probe in $b" >&2; exit 2; }
  [ -x "$(web_probe_of "$b")" ] || { echo "no web client probe in $b" >&2; exit 2; }
done

. "$(dirname "$0")/caddy_site.sh"
caddy_site_begin h3-bench

truncate -s "${mib}M" "$dir/www/big.bin"
caddy_site_https
url="https://127.0.0.1:$port/big.bin"
bytes=$((mib * 1048576))

# One run: elapsed seconds and CPU seconds (user + system), or "fail".
measure() {
  local out="$dir/run.out"
  if /usr/bin/time -f "%e %U %S" -o "$dir/time.out" "$@" >"$out" 2>&1; then
    awk '{printf "%s %.2f\n", $1, $2 + $3}' "$dir/time.out"
  else
    echo "fail"
  fi
}
# A probe's drain of the file, a failure unless its line counts every byte.
drain() {
  local result
  result="$(VIRAV_DATA_ROOT="$dir/root" measure "$1" --console-log=0 --log-level=info "--web-client-ca-file=$ca" drain "$url")"
  grep -qE "bytes=$bytes( |\$)" "$dir/run.out" || result=fail
  echo "$result"
}
own() { drain "$(probe_of "$build")"; }
web() { drain "$(web_probe_of "$build")"; }
own_base() { drain "$(probe_of "$base")"; }
web_base() { drain "$(web_probe_of "$base")"; }
ngtcp2() { measure timeout 120 gtlsclient -q --sni=localhost --exit-on-all-streams-close 127.0.0.1 "$port" "$url"; }
tcp() { measure curl -s --cacert "$ca" -o /dev/null "$url"; }

declare -A times cpus
for round in $(seq "$rounds"); do
  for name in $names; do
    read -r elapsed cpu < <($name) || true
    [ "$elapsed" = fail ] && { echo "$name failed:" >&2; tail -5 "$dir/run.out" >&2; }
    times[$name]+="$elapsed "
    cpus[$name]+="$cpu "
  done
done

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
echo "| client | protocol | median MB/s | median s | median CPU s |"
echo "| --- | --- | --- | --- | --- |"
for name in $names; do
  t="$(echo "${times[$name]}" | median)"
  c="$(echo "${cpus[$name]}" | median)"
  case $name in
    own) label="own client (h3_fetch_probe)"; proto="HTTP/3" ;;
    web) label="web client (web_h3_client_probe)"; proto="HTTP/3" ;;
    own_base) label="own client, base"; proto="HTTP/3" ;;
    web_base) label="web client, base"; proto="HTTP/3" ;;
    ngtcp2) label="ngtcp2 gtlsclient"; proto="HTTP/3" ;;
    tcp) label="curl"; proto="HTTPS over TCP" ;;
  esac
  rate="$(awk -v b="$bytes" -v t="$t" 'BEGIN {printf "%.0f", b / t / 1e6}')"
  echo "| $label | $proto | $rate | $t | $c |"
done

#!/usr/bin/env bash
# Reads one large file from one Caddy on 127.0.0.1, side by side in one run: the own HTTP/3 client
# (the fetch probe), ngtcp2's GnuTLS client over HTTP/3 (gtlsclient; Debian's curl has no
# HTTP/3) and curl over HTTPS (TCP, HTTP/2), each body discarded, rounds interleaved. Prints one
# Markdown table: the median rate of each and its CPU time.
#
#   bench/h3_download_bench.sh <build dir> [size in MiB (1024)] [rounds (3)]
set -euo pipefail

build="${1:?usage: h3_download_bench.sh <build dir> [MiB] [rounds]}"
mib="${2:-1024}"
rounds="${3:-3}"
probe="$build/common-library-data/library-data-vudo-component-udp-proto/h3_fetch_probe"
[ -x "$probe" ] || { echo "no fetch probe in $build" >&2; exit 2; }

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
own() {
  local result
  result="$(VIRAV_DATA_ROOT="$dir/root" measure "$probe" --console-log=0 --log-level=info "--web-client-ca-file=$ca" drain "$url")"
  grep -q "bytes=$bytes " "$dir/run.out" || result=fail
  echo "$result"
}
ngtcp2() { measure timeout 120 gtlsclient -q --sni=localhost --exit-on-all-streams-close 127.0.0.1 "$port" "$url"; }
tcp() { measure curl -s --cacert "$ca" -o /dev/null "$url"; }

declare -A times cpus
for round in $(seq "$rounds"); do
  for name in own ngtcp2 tcp; do
    read -r elapsed cpu < <($name) || true
    [ "$elapsed" = fail ] && { echo "$name failed:" >&2; tail -5 "$dir/run.out" >&2; }
    times[$name]+="$elapsed "
    cpus[$name]+="$cpu "
  done
done

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
echo "| client | protocol | median MB/s | median s | median CPU s |"
echo "| --- | --- | --- | --- | --- |"
for name in own ngtcp2 tcp; do
  t="$(echo "${times[$name]}" | median)"
  c="$(echo "${cpus[$name]}" | median)"
  case $name in
    own) label="own client (h3_fetch_probe)"; proto="HTTP/3" ;;
    ngtcp2) label="ngtcp2 gtlsclient"; proto="HTTP/3" ;;
    tcp) label="curl"; proto="HTTPS over TCP" ;;
  esac
  rate="$(awk -v b="$bytes" -v t="$t" 'BEGIN {printf "%.0f", b / t / 1e6}')"
  echo "| $label | $proto | $rate | $t | $c |"
done

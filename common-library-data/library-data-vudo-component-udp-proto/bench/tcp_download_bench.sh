#!/usr/bin/env bash
# Downloads one large file from one Caddy HTTP listener on 127.0.0.1 to disk, side by side in one
# run: the TCP download client (tcp_download_probe with a 16 MiB disk buffer) and `curl -s -o`,
# rounds interleaved, each file removed after its run. Prints one Markdown table: median rate,
# median time and the largest resident size.
#
#   bench/tcp_download_bench.sh <build dir> [size in MiB (1024)] [rounds (3)]
set -euo pipefail

build="${1:?usage: tcp_download_bench.sh <build dir> [MiB] [rounds]}"
mib="${2:-1024}"
rounds="${3:-3}"
probe="$build/common-library-data/library-data-vudo-component-udp-proto/tcp_download_probe"
[ -x "$probe" ] || { echo "no download probe in $build" >&2; exit 2; }

. "$(dirname "$0")/caddy_site.sh"
caddy_site_begin tcp-bench
mkdir -p "$dir/out"
truncate -s "${mib}M" "$dir/www/big.bin"
cat > "$dir/Caddyfile" <<CADDY
{
	admin off
	skip_install_trust
	storage file_system $dir/data
	http_port $port
	auto_https off
}
http://127.0.0.1:$port {
	bind 127.0.0.1
	root * $dir/www
	file_server
}
CADDY
caddy_site_start
url="http://127.0.0.1:$port/big.bin"
bytes=$((mib * 1048576))

# One run: elapsed seconds and the largest resident size in KiB, or "fail".
measure() {
  local target="$dir/out/file.bin"
  rm -f "$target"
  if /usr/bin/time -f "%e %M" -o "$dir/time.out" "$@" "$target" >"$dir/run.out" 2>&1 &&
    [ "$(stat -c %s "$target")" = "$bytes" ]; then
    cat "$dir/time.out"
  else
    echo "fail 0"
  fi
  rm -f "$target"
}
own() { VIRAV_DATA_ROOT="$dir/root" measure "$probe" --console-log=0 --log-level=info record "$url"; }
tcp() { measure curl -s "$url" -o; }

declare -A times rss
for round in $(seq "$rounds"); do
  for name in own tcp; do
    read -r elapsed kib < <($name)
    [ "$elapsed" = fail ] && { echo "$name failed:" >&2; tail -5 "$dir/run.out" >&2; }
    times[$name]+="$elapsed "
    rss[$name]+="$kib "
  done
done

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
largest() { tr ' ' '\n' | grep -v '^$' | sort -g | tail -1; }
echo "| client | median MB/s | median s | largest RSS MiB |"
echo "| --- | --- | --- | --- |"
for name in own tcp; do
  t="$(echo "${times[$name]}" | median)"
  r="$(echo "${rss[$name]}" | largest)"
  case $name in
    own) label="TCP download client (tcp_download_probe)" ;;
    tcp) label="curl -s -o" ;;
  esac
  rate="$(awk -v b="$bytes" -v t="$t" 'BEGIN {printf "%.0f", b / t / 1e6}')"
  echo "| $label | $rate | $t | $(awk -v k="$r" 'BEGIN {printf "%.1f", k / 1024}') |"
done

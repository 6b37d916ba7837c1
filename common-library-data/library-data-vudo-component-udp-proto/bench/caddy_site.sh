# Sourced by the benchmarks: a Caddy of their own in a temporary directory on a free 127.0.0.1
# port, its data, home and configuration in that directory, ended with the script.
#   caddy_site_begin PREFIX   sets $dir (the directory) and $port, and the EXIT trap
#   caddy_site_start          runs Caddy on $dir/Caddyfile and waits until it serves
#   caddy_site_https          serves $dir/www over HTTPS and HTTP/3 on $port for localhost and
#                             127.0.0.1 with Caddy's own CA, whose root it sets in $ca
caddy_pid=""
caddy_site_end() {
  if [ -n "$caddy_pid" ]; then
    kill -9 "$caddy_pid" 2>/dev/null || true
    wait "$caddy_pid" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
caddy_site_begin() {
  dir="$(mktemp -d "/tmp/$1-XXXXXX")"
  trap caddy_site_end EXIT
  port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')"
  mkdir -p "$dir/www"
}
caddy_site_start() {
  HOME="$dir" XDG_DATA_HOME="$dir/xdg" XDG_CONFIG_HOME="$dir/xdg" \
    caddy run --config "$dir/Caddyfile" --adapter caddyfile >"$dir/caddy.out" 2>&1 &
  caddy_pid=$!
  for _ in $(seq 200); do
    grep -q "serving initial configuration" "$dir/caddy.out" 2>/dev/null && return 0
    sleep 0.05
  done
  echo "caddy did not start:" >&2
  cat "$dir/caddy.out" >&2
  return 1
}
caddy_site_https() {
  cat > "$dir/Caddyfile" <<EOF
{
	admin off
	skip_install_trust
	storage file_system $dir/data
	https_port $port
	auto_https disable_redirects
}
https://localhost:$port, https://127.0.0.1:$port {
	bind 127.0.0.1
	tls internal
	root * $dir/www
	file_server
}
EOF
  caddy_site_start
  ca="$dir/data/pki/authorities/local/root.crt"
  local certificates="$dir/data/certificates/local"
  for _ in $(seq 200); do
    [ -f "$ca" ] && [ -f "$certificates/localhost/localhost.crt" ] &&
      [ -f "$certificates/127.0.0.1/127.0.0.1.crt" ] && return 0
    sleep 0.05
  done
  echo "caddy made no certificates" >&2
  return 1
}

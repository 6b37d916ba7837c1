#!/bin/sh
# Runs the command in network, mount and process namespaces of its own: only a loopback
# interface, /etc/resolv.conf and /etc/hosts replaced by the test's files by private bind mounts
# (the host's own files and network stay untouched), and every process of the test (dnsmasq
# included) ended with the namespace. Where no namespace can be made (no privilege), the command
# runs as it is with NETPROBE_NO_NAMESPACE saying why, and the tests that need one skip.
set -eu
if [ -z "${NETPROBE_IN_NAMESPACE:-}" ]; then
  if reason=$(unshare --net --mount --pid --fork true 2>&1); then
    exec env NETPROBE_IN_NAMESPACE=1 unshare --net --mount --pid --fork --kill-child sh "$0" "$@"
  fi
  exec env NETPROBE_NO_NAMESPACE="no network namespace can be made here: $reason" "$@"
fi
mount --make-rprivate /
ip link set lo up
dir=$(mktemp -d)
printf 'search zone.test\nnameserver 127.0.0.1\n' >"$dir/resolv.conf"
printf '127.0.0.1 localhost\n10.7.7.7 hosted.test\n' >"$dir/hosts"
mount --bind "$dir/resolv.conf" /etc/resolv.conf
mount --bind "$dir/hosts" /etc/hosts
status=0
"$@" || status=$?
umount /etc/resolv.conf /etc/hosts
rm -rf "$dir"
exit "$status"

#!/usr/bin/env bash
# Runs a command inside private mount, network and PID namespaces: only loopback is up,
# the test host names resolve to loopback through a private /etc/hosts, and a test CA is
# trusted through a private copy of /etc/ssl/certs. Nothing outside the namespaces changes.
# The command is the first process of the PID namespace, so everything in the namespace ends
# with it, and it is killed when this script is (ctest's timeout ends the script).
# Usage: in_namespace.sh WORKDIR COMMAND...   (WORKDIR receives the CA and the host files)
set -euo pipefail
if [ "${MIRELUNE_IN_NAMESPACE:-}" != 1 ]; then
  exec env MIRELUNE_IN_NAMESPACE=1 unshare --mount --net --pid --fork --kill-child --mount-proc "$0" "$@"
fi
workdir=$1
shift
here=$(cd "$(dirname "$0")" && pwd)

ip link set lo up
# GLib resolves with AI_ADDRCONFIG, which needs an address besides 127.0.0.1.
ip addr add 127.0.1.1/8 dev lo

mount --make-rprivate /
timeout 60 python3 "$here/make_test_ca.py" "$workdir"
mount --bind "$workdir/hosts" /etc/hosts
mount --bind "$workdir/nsswitch.conf" /etc/nsswitch.conf
mount --bind "$workdir/certs" /etc/ssl/certs
exec "$@"

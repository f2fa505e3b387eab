#!/usr/bin/env bash
# How much of a burst a member gets back when the app dies in it, against the demo's
# Prosody (scripts/lib/prosody.sh): an xmpp.js client that acknowledges nothing is cut
# after 1,000 of 3,000 messages, and a new session of its account counts what comes.
#   tools/xmppbench/burst.sh [QUEUE]   QUEUE: another smacks_max_queue_size to compare
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${DUV_BUILD_DIR:-$root/build}
# shellcheck source=../../scripts/lib/prosody.sh
source "$root/scripts/lib/prosody.sh"
peer="$build/xmpp-peer"
mkdir -p "$peer"
cp "$root"/tests/platform/xmpp/peer/{package.json,package-lock.json,burst.mjs} "$peer/"
[[ -d "$peer/node_modules/@xmpp/client" ]] ||
  (cd "$peer" && npm ci --no-audit --no-fund --loglevel=error)

dir=$(mktemp -d)
trap 'prosody_stop; rm -rf "$dir"' EXIT
prosody_start "$dir"
if [[ -n ${1:-} ]]; then
  prosody_stop
  sed -i "s/^smacks_max_queue_size = .*/smacks_max_queue_size = $1/" "$dir/prosody.cfg.lua"
  prosody -F --config "$dir/prosody.cfg.lua" >"$dir/prosody.stdout" 2>&1 &
  PROSODY_PID=$!
  for _ in $(seq 100); do
    _prosody_owns_port "$PROSODY_PID" "$PROSODY_PORT" && break
    sleep 0.05
  done
fi
grep '^smacks_max_queue_size' "$dir/prosody.cfg.lua"
printf 'burst1 pw1\nburst2 pw2\n' >"$dir/accounts"
prosody_register "$dir/accounts"
cd "$peer"
NODE_EXTRA_CA_CERTS=$PROSODY_CA timeout 300 node burst.mjs --service "xmpp://127.0.0.1:$PROSODY_PORT" \
  --domain "$PROSODY_DOMAIN" --count 3000 --kill 1000 --a burst1:pw1 --b burst2:pw2

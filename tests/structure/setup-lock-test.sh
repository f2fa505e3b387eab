#!/usr/bin/env bash
# scripts/setup while another installation holds the package manager's lock: it waits,
# says for whom, and goes on once the lock is free, or gives up naming the holder.
# apt-get, sudo and dpkg-query are fakes on PATH; the lock is a file of the test's own.
set -euo pipefail
setup=$1
work=$(mktemp -d)
holder=""
# Lets the lock go: the holder ends by itself once the file it waits for exists.
let_go() {
  touch "$1"
  [[ -z $holder ]] || wait "$holder" 2>/dev/null || true
  holder=""
}
# The background helpers end once the work folder is gone.
cleanup() {
  rm -rf "$work"
  wait
}
trap cleanup EXIT

mkdir -p "$work/bin"
# Every package counts as missing; apt-get only writes down how it was called.
printf '#!/bin/sh\necho "apt-get $*" >>"%s/apt.log"\n' "$work" >"$work/bin/apt-get"
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/dpkg-query"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/npm"
printf '#!/bin/sh\nexit 1\n' >"$work/bin/systemctl"
chmod +x "$work"/bin/*
export PATH="$work/bin:$PATH"
export DUV_PACKAGE_LOCKS="$work/lock-frontend"
touch "$work/lock-frontend"

fails=0
fail() {
  echo "FAIL $1"
  sed 's/^/    /' "$work/out"
  fails=$((fails + 1))
}

# Holds the lock in the background until FILE exists; sets $holder.
hold_lock_until() {
  rm -f "$work/held" "$1"
  flock "$work/lock-frontend" bash -c 'touch "$1"; until [[ -e $2 || ! -e $1 ]]; do sleep 0.05; done' \
    _ "$work/held" "$1" &
  holder=$!
  until [[ -e $work/held ]]; do sleep 0.05; done
}

# A free lock: straight to apt-get, whose install waits for dpkg's lock itself.
rm -f "$work/apt.log"
if ! "$setup" >"$work/out" 2>&1; then
  fail "free lock: setup failed"
elif ! grep -q '^apt-get update' "$work/apt.log" \
  || ! grep -q '^apt-get install .*-o DPkg::Lock::Timeout=300 ' "$work/apt.log"; then
  fail "free lock: apt-get was not called as expected: $(cat "$work/apt.log" 2>/dev/null)"
elif grep -q waiting "$work/out"; then
  fail "free lock: setup said it was waiting"
else
  echo "ok   free lock"
fi

# Held for good: setup gives up after DUV_SETUP_LOCK_WAIT seconds, names the holder
# and never calls apt-get.
rm -f "$work/apt.log"
hold_lock_until "$work/stop"
pid=$holder
rc=0
DUV_SETUP_LOCK_WAIT=1 "$setup" >"$work/out" 2>&1 || rc=$?
let_go "$work/stop"
if ((rc == 0)); then
  fail "held lock: setup succeeded"
elif [[ -e $work/apt.log ]]; then
  fail "held lock: apt-get was called: $(cat "$work/apt.log")"
elif ! grep -q "waiting up to 1 s" "$work/out" \
  || ! grep -q "gave up after 1 s" "$work/out" \
  || ! grep -qF "$work/lock-frontend: held by process $pid (flock " "$work/out"; then
  fail "held lock: the output does not say it waited and who holds the lock (process $pid)"
else
  echo "ok   held lock"
fi

# Let go while setup waits: setup goes on to apt-get.
rm -f "$work/apt.log" "$work/out"
touch "$work/out"
hold_lock_until "$work/go"
(until grep -q waiting "$work/out" 2>/dev/null || [[ ! -d $work ]]; do sleep 0.05; done
  touch "$work/go" 2>/dev/null || true) &
rc=0
DUV_SETUP_LOCK_WAIT=60 "$setup" >>"$work/out" 2>&1 || rc=$?
let_go "$work/go"
if ((rc != 0)); then
  fail "lock let go: setup failed"
elif ! grep -q "waiting up to 60 s" "$work/out"; then
  fail "lock let go: setup did not say it was waiting"
elif ! grep -q '^apt-get install ' "$work/apt.log" 2>/dev/null; then
  fail "lock let go: apt-get install was not called"
else
  echo "ok   lock let go"
fi

((fails == 0))

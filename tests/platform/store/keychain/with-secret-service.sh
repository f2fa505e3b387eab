#!/usr/bin/env bash
# Runs a test program inside a private D-Bus session with its own gnome-keyring
# (secrets component, a throwaway login password, keyrings in a temporary home), so the
# test meets a real secret service without touching the user's. Exit 77 (skipped)
# where the tools are missing.
set -euo pipefail
if ! command -v dbus-run-session >/dev/null || ! command -v gnome-keyring-daemon >/dev/null; then
  echo "with-secret-service: dbus-run-session or gnome-keyring-daemon missing: skipped"
  exit 77
fi
home=$(mktemp -d "${TMPDIR:-/tmp}/duv-keyring.XXXXXX")
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config"
export XDG_RUNTIME_DIR="$home/run"
mkdir -p -m 700 "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
# Not exec'd: the trap removes the temporary home once the session is over.
status=0
dbus-run-session -- bash -c '
  # The daemon forks and stays for the session; the password creates and unlocks "login".
  printf "duv-test" | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || true
  exec "$@"' secret-service "$@" || status=$?
exit "$status"

#!/usr/bin/env bash
# DUV_DEMO_RESET=1 scripts/run starts the demo over (scripts/lib/demo.sh): both apps'
# data folders and the chat server's accounts go, its certificates and the demo
# server's folder (which the server resets itself) stay.
set -euo pipefail
lib=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=../../scripts/lib/demo.sh
source "$lib"

demo=$work/demo
mkdir -p "$demo/app-data/Photos" "$demo/app-data-2" "$demo/prosody/data/localhost" \
  "$demo/prosody/certs" "$demo/server"
for file in app-data/defaults.json app-data/Photos/photo-1.jpg app-data-2/defaults.json \
  app-data-2/messages.sqlite prosody/data/localhost/accounts prosody/registered.txt \
  prosody/certs/ca.crt server/demo.sqlite; do
  echo old >"$demo/$file"
done

demo_reset "$demo"

fails=0
for gone in app-data/defaults.json app-data/Photos app-data-2 prosody/data \
  prosody/registered.txt; do
  if [[ -e $demo/$gone ]]; then
    echo "FAIL the reset left $gone"
    fails=$((fails + 1))
  fi
done
for kept in prosody/certs/ca.crt server/demo.sqlite; do
  if [[ ! -e $demo/$kept ]]; then
    echo "FAIL the reset took $kept"
    fails=$((fails + 1))
  fi
done
if [[ ! -d $demo/app-data ]]; then
  echo "FAIL the app's data folder is not there, empty, for its first start"
  fails=$((fails + 1))
elif [[ -n $(ls -A "$demo/app-data") ]]; then
  echo "FAIL the app's data folder is not empty"
  fails=$((fails + 1))
fi
((fails == 0)) && echo "ok   the reset starts both apps and the chat accounts over"
exit $((fails > 0))

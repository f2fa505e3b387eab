#!/usr/bin/env bash
# Cold start of duv: how long from starting the process to its first screen.
#
# Starts the fixture server, then runs the app N times offscreen, each time with a
# fresh data folder (a first launch: guest session, first start of this version),
# asking it to quit as soon as the navigator has opened its first screen. Reports
# per run and as min / median / max:
#   start->screen  process start (taken just before exec) to the first screen
#   main->screen   the same from the top of main() (leaves out loading the binary)
#   whole run      until the process has exited
#
#   tools/coldstart/coldstart.sh [-n RUNS] [--build DIR] [--keep-data] [-- APP ARGS...]
#
# --keep-data reuses one data folder after a first, unmeasured run (a warm start:
# same version, guest already known). Needs bash 5 ($EPOCHREALTIME).
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${DUV_BUILD_DIR:-$root/build}
runs=15
keep_data=0
app_args=()
while (($#)); do
  case $1 in
    -n) runs=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --keep-data) keep_data=1; shift ;;
    --) shift; app_args=("$@"); break ;;
    -h|--help) sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "coldstart: unknown argument $1" >&2; exit 2 ;;
  esac
done
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "coldstart: -n needs a positive number" >&2; exit 2; }

app=$build/app/duv
server=$build/tools/fakeserver/duv-fakeserver
for f in "$app" "$server"; do
  [[ -x $f ]] || { echo "coldstart: $f is missing; build first (scripts/build)" >&2; exit 1; }
done

work=$(mktemp -d)
port_file=$work/port
"$server" --fixtures "$root/tools/fakeserver/demo" --port-file "$port_file" --quiet \
  >"$work/server.log" 2>&1 &
server_pid=$!
cleanup() {
  kill "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

for _ in $(seq 100); do
  [[ -s $port_file ]] && break
  kill -0 "$server_pid" 2>/dev/null || { echo "coldstart: the fixture server did not start" >&2; exit 1; }
  sleep 0.05
done
[[ -s $port_file ]] || { echo "coldstart: the fixture server gave no port" >&2; exit 1; }
api="http://127.0.0.1:$(cat "$port_file")/api/"

# Microseconds since 1970, from the shell itself (no process started for it).
now_us() { local t=$EPOCHREALTIME; echo "${t/./}"; }

run_once() { # data-dir -> "start_ms main_ms whole_ms url"
  local data=$1 out start end
  start=$(now_us)
  if ! out=$(QT_QPA_PLATFORM=offscreen timeout 30 "$app" --api "$api" --data-dir "$data" \
      --location 39.9087,116.3975 --exit-after-first-screen "${app_args[@]}" 2>"$work/app.log"); then
    echo "coldstart: the app failed or never opened a screen:" >&2
    cat "$work/app.log" >&2
    return 1
  fi
  end=$(now_us)
  local line url main_ms shown_us
  line=$(grep '^first-screen ' <<<"$out" | head -n1)
  [[ -n $line ]] || { echo "coldstart: no first-screen line in: $out" >&2; return 1; }
  url=$(awk '{print $2}' <<<"$line")
  main_ms=$(sed -n 's/.*main_ms=\([0-9.]*\).*/\1/p' <<<"$line")
  shown_us=$(sed -n 's/.*epoch_us=\([0-9]*\).*/\1/p' <<<"$line")
  awk -v s="$start" -v m="$main_ms" -v shown="$shown_us" -v e="$end" -v u="$url" \
    'BEGIN { printf "%.1f %.1f %.1f %s\n", (shown - s) / 1000, m, (e - s) / 1000, u }'
}

shared_data=$work/data-warm
if ((keep_data)); then
  mkdir -p "$shared_data"
  run_once "$shared_data" >/dev/null
fi

results=$work/results
: >"$results"
printf '%4s  %14s  %13s  %10s  %s\n' run start-\>screen main-\>screen whole first-screen
for i in $(seq "$runs"); do
  if ((keep_data)); then
    data=$shared_data
  else
    data=$work/data-$i
    mkdir -p "$data"
  fi
  r=$(run_once "$data")
  echo "$r" >>"$results"
  read -r s m w u <<<"$r"
  printf '%4d  %11s ms  %10s ms  %7s ms  %s\n' "$i" "$s" "$m" "$w" "$u"
  ((keep_data)) || rm -rf "$data"
done

stats() { # column -> "min median max"
  awk -v c="$1" '{print $c}' "$results" | sort -g | awk '
    { v[NR] = $1 }
    END {
      med = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      printf "min %.1f  median %.1f  max %.1f ms", v[1], med, v[NR]
    }'
}
echo
echo "$runs runs, $( ((keep_data)) && echo warm || echo cold) start, $(nproc) cores, $(uname -m)"
echo "start->screen  $(stats 1)"
echo "main->screen   $(stats 2)"
echo "whole run      $(stats 3)"

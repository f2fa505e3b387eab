#!/usr/bin/env bash
# Start-up of duv against its floor: how long from starting the process to the first
# screen, and how much memory it holds once idle.
#
# Starts the demo server (or the fixture server) on loopback, then runs the app
# offscreen, each run from a fresh copy of a prepared data folder (one start has been
# made on it, so every measured start is a returning one), asking it to quit as soon
# as the navigator has opened its first screen:
#   guest   a guest who has seen the help pages: the first screen is the welcome wall
#   member  the demo member's saved sign-in: the first screen is the main screen
# Every run of the app is paired with a run of the floor (tools/startfloor: one Qt
# Widgets window with one Chinese label), the two interleaved, so both see the same
# load. Reports the median of each and their ratio:
#   start->screen  process start (taken just before exec) to the first screen
#   main->screen   the same from the top of main() (leaves out loading the binary)
# Then, unless --no-rss, the idle memory: the member drives a short session (feed, chat
# list, own profile, back to the main screen), stays idle for --idle seconds, and VmRSS
# is read from /proc; the floor's window likewise.
#
#   tools/coldstart/coldstart.sh [-n RUNS] [--build DIR] [--server demo|fixture]
#                                [--start guest|member|both] [--no-rss] [--idle SECONDS]
#                                [--no-chat] [--hold-signin MS] [--app PROGRAM]
#                                [--against PROGRAM] [-- APP ARGS...]
#
# --hold-signin MS (fixture server only): the sign-in's and the guest opening's answers
# come MS milliseconds late, as from a server that hashes a password or a far network;
# the fixture server otherwise answers at once.
#
# A private Prosody runs too (scripts/lib/prosody.sh), as with scripts/run, so the
# member's chat connects; --no-chat leaves it out (the member then meets the chat's
# connection alert, and the memory reading is skipped). --app measures another build of
# duv (e.g. an older commit's) against the same floor and servers. --against OTHER runs a
# second build in the same rounds (app, other and floor take turns going first) and adds
# the paired differences, app minus other, run by run: a lever of a millisecond or two
# shows there, where two sessions' medians differ by more with the machine's speed.
# Needs bash 5 ($EPOCHREALTIME) and jq.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${DUV_BUILD_DIR:-$root/build}
runs=21
server_kind=demo
starts=(guest member)
rss=1
idle=5
chat=1
app_args=()
app_override=""
against=""
hold_ms=""
while (($#)); do
  case $1 in
    -n) runs=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --app) app_override=$2; shift 2 ;;
    --against) against=$2; shift 2 ;;
    --server) server_kind=$2; shift 2 ;;
    --start)
      case $2 in
        both) starts=(guest member) ;;
        guest|member) starts=("$2") ;;
        *) echo "coldstart: --start guest, member or both" >&2; exit 2 ;;
      esac
      shift 2 ;;
    --no-rss) rss=0; shift ;;
    --idle) idle=$2; shift 2 ;;
    --no-chat) chat=0; shift ;;
    --hold-signin) hold_ms=$2; shift 2 ;;
    --) shift; app_args=("$@"); break ;;
    -h|--help) sed -n '2,36p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "coldstart: unknown argument $1" >&2; exit 2 ;;
  esac
done
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "coldstart: -n needs a positive number" >&2; exit 2; }
[[ $idle =~ ^[0-9]+$ ]] || { echo "coldstart: --idle needs whole seconds" >&2; exit 2; }
[[ -z $hold_ms || $hold_ms =~ ^[0-9]+$ ]] || { echo "coldstart: --hold-signin needs milliseconds" >&2; exit 2; }

app=${app_override:-$build/app/duv}
floor=$build/tools/startfloor/duv-startfloor
case $server_kind in
  demo) server=$build/tools/demoserver/duv-demoserver ;;
  fixture) server=$build/tools/fakeserver/duv-fakeserver ;;
  *) echo "coldstart: --server demo or fixture" >&2; exit 2 ;;
esac
for f in "$app" "$floor" "$server" ${against:+"$against"}; do
  [[ -x $f ]] || { echo "coldstart: $f is missing; build it first" \
    "(cmake --build build --target duv duv-startfloor $(basename "$server"))" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/duv-coldstart.XXXXXX")
server_pid=""
live_pid=""
cleanup() {
  for pid in "$live_pid" "$server_pid"; do
    [[ -n $pid ]] || continue
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  if ((chat)) && declare -F prosody_stop >/dev/null; then
    prosody_stop || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

chat_args=()
app_chat=()
if ((chat)); then
  # shellcheck source=/dev/null
  source "$root/scripts/lib/prosody.sh"
  prosody_start "$work/prosody"
  chat_args=(--chat-host 127.0.0.1 --chat-port "$PROSODY_PORT" --chat-domain "$PROSODY_DOMAIN"
    --chat-accounts "$work/chat-accounts.txt" --chat-admin "$PROSODY_DIR/prosody.cfg.lua")
  app_chat=(--chat-ca "$PROSODY_CA")
fi

port_file=$work/port
if [[ $server_kind == fixture ]]; then
  hold_args=()
  [[ -z $hold_ms ]] || hold_args=(--hold "POST:sessions.cn.json:$hold_ms" --hold "POST:anonymities.cn.json:$hold_ms")
  "$server" --fixtures "$root/tools/fakeserver/demo" --port-file "$port_file" --quiet \
    "${hold_args[@]}" >"$work/server.log" 2>&1 &
else
  [[ -z $hold_ms ]] || { echo "coldstart: --hold-signin needs --server fixture" >&2; exit 2; }
  mkdir -p "$work/server"
  "$server" --data-dir "$work/server" --reset --port-file "$port_file" "${chat_args[@]}" \
    >"$work/server.log" 2>&1 &
fi
server_pid=$!
# The demo server draws its pictures on a fresh start.
for _ in $(seq 600); do
  [[ -s $port_file ]] && break
  kill -0 "$server_pid" 2>/dev/null || { echo "coldstart: the server did not start" >&2; cat "$work/server.log" >&2; exit 1; }
  sleep 0.05
done
[[ -s $port_file ]] || { echo "coldstart: the server gave no port" >&2; exit 1; }
api="http://127.0.0.1:$(cat "$port_file")/api/"
if ((chat)); then
  prosody_register "$work/chat-accounts.txt"
fi

# The prepared data folders: the help pages of this client version seen; the member's
# feed coach mark seen too (it would cover the main screen), as the journeys start.
version=$(sed -n 's/.*clientVersion() const { return QStringLiteral("\([^"]*\)").*/\1/p' \
  "$root/core/app/AppContext.h")
[[ -n $version ]] || { echo "coldstart: cannot read the client version" >&2; exit 2; }
mkdir -p "$work/seed-guest" "$work/seed-member"
jq -cn --arg v "$version" '{FIRST_START_UP: $v}' >"$work/seed-guest/defaults.json"
jq -cn --arg v "$version" \
  '{type: 1, accessId: "demo@duv.local", accessToken: "secret1", FIRST_START_UP: $v,
    "1001tourMenuButton": true}' >"$work/seed-member/defaults.json"
# The secrets go to the data folder's own file, not the desktop's secret service.
export DUV_SECRET_STORE=file
export QT_QPA_PLATFORM=offscreen

# Microseconds since 1970, from the shell itself (no process started for it).
now_us() { local t=$EPOCHREALTIME; echo "${t/./}"; }

run_once() { # program kind -> "start_ms main_ms url"
  local program=$1 kind=$2 out start data=$work/data
  local args=()
  rm -rf "$data"
  if [[ $program == app || $program == against ]]; then
    local bin=$app
    [[ $program == against ]] && bin=$against
    cp -r "$work/seed-$kind" "$data"
    args=("$bin" --api "$api" --data-dir "$data" --location 39.9087,116.3975 "${app_chat[@]}"
      --exit-after-first-screen "${app_args[@]}")
  else
    args=("$floor" --exit-after-first-screen)
  fi
  start=$(now_us)
  if ! out=$(timeout 30 "${args[@]}" 2>"$work/app.log"); then
    echo "coldstart: $program failed or never opened a screen:" >&2
    cat "$work/app.log" >&2
    return 1
  fi
  local line url main_ms shown_us
  line=$(grep '^first-screen ' <<<"$out" | head -n1)
  [[ -n $line ]] || { echo "coldstart: no first-screen line in: $out" >&2; return 1; }
  url=$(awk '{print $2}' <<<"$line")
  main_ms=$(sed -n 's/.*main_ms=\([0-9.]*\).*/\1/p' <<<"$line")
  shown_us=$(sed -n 's/.*epoch_us=\([0-9]*\).*/\1/p' <<<"$line")
  awk -v s="$start" -v m="$main_ms" -v shown="$shown_us" -v u="$url" \
    'BEGIN { printf "%.1f %.1f %s\n", (shown - s) / 1000, m, u }'
}

median() { # file column -> median
  awk -v c="$2" '{print $c}' "$1" | sort -g | awk '
    { v[NR] = $1 }
    END { printf "%.1f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }'; }
paired() { # file other column -> "median M, mean A +- standard error S ms" of file - other
  # run_once writes three fields a line, so the other file's column c is field c + 3.
  paste -d' ' "$1" "$2" | awk -v c="$3" -v n2=3 '{ print $c - $(c + n2) }' | sort -g | awk '
    { v[NR] = $1; sum += $1; sq += $1 * $1 }
    END {
      m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      mean = sum / NR; var = (NR > 1) ? (sq - NR * mean * mean) / (NR - 1) : 0
      printf "median %+.1f, mean %+.1f +- %.1f ms", m, mean, sqrt(var > 0 ? var : 0) / sqrt(NR) }'
}

echo "$(nproc) cores, $(uname -m), load $(cut -d' ' -f1-3 /proc/loadavg), $server_kind server${hold_ms:+, sign-in held $hold_ms ms}, $runs runs each"
summary=()
for kind in "${starts[@]}"; do
  : >"$work/app-$kind" && : >"$work/floor-$kind" && : >"$work/against-$kind"
  # Every measured start is a returning one: the seed becomes the folder an earlier
  # start left behind, with what the app keeps for the next start (the cover's picture).
  timeout 30 "$app" --api "$api" --data-dir "$work/seed-$kind" --location 39.9087,116.3975 \
    "${app_chat[@]}" --exit-after-first-screen "${app_args[@]}" >/dev/null 2>"$work/app.log" \
    || { echo "coldstart: the app's first start failed:" >&2; cat "$work/app.log" >&2; exit 1; }
  run_once app "$kind" >/dev/null # unmeasured: the page cache is warm for both
  run_once floor "$kind" >/dev/null
  [[ -z $against ]] || run_once against "$kind" >/dev/null
  programs=(app floor)
  [[ -z $against ]] || programs=(app against floor)
  echo
  printf '%-6s %4s  %20s  %20s  %s\n' "$kind" run "duv start / main" "floor start / main" first-screen
  for i in $(seq "$runs"); do
    # Interleaved, and which goes first takes turns.
    order=()
    for ((k = 0; k < ${#programs[@]}; k++)); do
      order+=("${programs[$(((k + i) % ${#programs[@]}))]}")
    done
    for program in "${order[@]}"; do
      run_once "$program" "$kind" >>"$work/$program-$kind"
    done
    read -r as am au < <(tail -n1 "$work/app-$kind")
    read -r fs fm _ < <(tail -n1 "$work/floor-$kind")
    other=""
    if [[ -n $against ]]; then
      read -r os om _ < <(tail -n1 "$work/against-$kind")
      other=$(printf '  other %s / %s ms' "$os" "$om")
    fi
    printf '%-6s %4d  %9s / %6s ms  %9s / %6s ms  %s%s\n' "$kind" "$i" "$as" "$am" "$fs" "$fm" "$au" "$other"
  done
  as=$(median "$work/app-$kind" 1) am=$(median "$work/app-$kind" 2)
  fs=$(median "$work/floor-$kind" 1) fm=$(median "$work/floor-$kind" 2)
  summary+=("$(printf '%-6s start->screen median  duv %6s ms  floor %6s ms  ratio %s' "$kind" "$as" "$fs" "$(ratio "$as" "$fs")")")
  summary+=("$(printf '%-6s main->screen  median  duv %6s ms  floor %6s ms  ratio %s' "$kind" "$am" "$fm" "$(ratio "$am" "$fm")")")
  if [[ -n $against ]]; then
    os=$(median "$work/against-$kind" 1) om=$(median "$work/against-$kind" 2)
    summary+=("$(printf '%-6s start->screen median  other %4s ms  ratio %s;  duv - other run by run: %s' "$kind" "$os" "$(ratio "$os" "$fs")" "$(paired "$work/app-$kind" "$work/against-$kind" 1)")")
    summary+=("$(printf '%-6s main->screen  median  other %4s ms  ratio %s;  duv - other run by run: %s' "$kind" "$om" "$(ratio "$om" "$fm")" "$(paired "$work/app-$kind" "$work/against-$kind" 2)")")
  fi
done

rss_kb() { sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\).*/\1/p' "/proc/$1/status"; }

if ((rss && !chat)); then
  summary+=("idle RSS: not measured without the chat server")
elif ((rss)); then
  # The member's short session; the shot tells this script the session is through.
  rm -rf "$work/data" && cp -r "$work/seed-member" "$work/data"
  cat >"$work/session.drive" <<EOF
waitfor 主菜单 15000
open qx://main/feeds
wait 1500
open qx://message/list
wait 1500
open qx://user/me
wait 1500
# The profile's first opening shows a coach mark: a tap takes it away.
tapat 160 450
wait 800
back
wait 1000
back
waitfor 主菜单 10000
shot $work/session-done.png
wait 600000
EOF
  "$app" --api "$api" --data-dir "$work/data" --location 39.9087,116.3975 \
    "${app_chat[@]}" --drive "$work/session.drive" "${app_args[@]}" >"$work/session.log" 2>&1 &
  live_pid=$!
  for _ in $(seq 600); do
    [[ -s $work/session-done.png ]] && break
    kill -0 "$live_pid" 2>/dev/null || { echo "coldstart: the session ended early:" >&2; cat "$work/session.log" >&2; exit 1; }
    sleep 0.1
  done
  [[ -s $work/session-done.png ]] || { echo "coldstart: the session did not finish" >&2; exit 1; }
  sleep "$idle"
  app_kb=$(rss_kb "$live_pid")
  if [[ -n ${DUV_COLDSTART_SMAPS:-} ]]; then
    # Where the memory is, for whoever looks into it.
    cp "/proc/$live_pid/smaps" "$DUV_COLDSTART_SMAPS"
  fi
  kill "$live_pid" && wait "$live_pid" 2>/dev/null || true
  live_pid=""

  "$floor" >"$work/floor.log" 2>&1 &
  live_pid=$!
  for _ in $(seq 300); do
    grep -q '^first-screen ' "$work/floor.log" && break
    sleep 0.05
  done
  sleep "$idle"
  floor_kb=$(rss_kb "$live_pid")
  kill "$live_pid" && wait "$live_pid" 2>/dev/null || true
  live_pid=""
  summary+=("$(printf 'idle RSS (member after a session, %s s idle)  duv %s MB  floor %s MB  ratio %s' "$idle" \
    "$(awk -v k="$app_kb" 'BEGIN { printf "%.1f", k / 1024 }')" \
    "$(awk -v k="$floor_kb" 'BEGIN { printf "%.1f", k / 1024 }')" "$(ratio "$app_kb" "$floor_kb")")")
fi

echo
printf '%s\n' "${summary[@]}"

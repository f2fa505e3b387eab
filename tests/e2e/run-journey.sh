#!/usr/bin/env bash
# Runs one journey: a `duv --drive` script against a fresh demo server, from a clean
# data folder, offscreen. Fails with the driver's message.
#
#   run-journey.sh --app DUV --server SERVER [--start guest|member|member-first|microblog|fresh]
#                  (--script FILE | --routes) [--shots DIR] [--keep DIR] [--no-location]
#                  [--server-down] [--account EMAIL:PASSWORD] [--check FILE] [--open URL]
#                  [--then FILE] [--then-account EMAIL:PASSWORD] [--speech]
#                  [--check-account EMAIL:PASSWORD] [--requests FILE]
#                  [--before FILE] [--before-account EMAIL:PASSWORD] [--motion FILE]
#                  [--peer FILE] [--peer-account EMAIL:PASSWORD] [--history PEER:COUNT]
#                  [--seeder SEEDHISTORY] [--trickle PATH] [--hold "METHOD PATH"]
#
# SERVER is the demo server (duv-demoserver: started with --reset in a temporary
# folder) or the fixture server (duv-fakeserver: started on tools/fakeserver/demo).
# `--start member` begins with the demo member's saved start, `--start guest` with a
# guest's; `--start microblog` with the saved start of a member who signed in with the
# demo's Sina account; all have seen the help pages of this client version. `--start
# fresh` is a truly first start (the help pages show, then the guest's wall); `--start
# member-first` is the member's saved start before the help pages of this client version
# were seen (they show, then the main screen). `--open URL`
# hands the app a route to open once its first screen is up. `--then FILE` starts the app
# a second time on the same data folder and runs FILE (a second start). The app stands in
# central Beijing unless --no-location (then it has no position at all).
# `--server-down` stops the server before the app starts: the API does not answer. `--routes` writes the
# script itself: every route of `duv --list-routes` opened, and back.
# In the script, @SHOTS@ stands for the --shots folder (default: the temporary one) and
# @PORT@ for the demo server's port.
# `--account` names the member of `--start member` (default: the demo member).
# `--speech` gives the app six seconds of recorded sound as its microphone.
# `--motion FILE` gives the app recorded accelerometer samples: the script's `shake` plays them.
# `--check FILE`: after the app's run, that member signs in through the API and each line
# "PATH TEXT" GETs PATH (with the session added) and fails unless the reply holds TEXT;
# "!PATH TEXT" fails if it does. The server's state is what the journey left.
# `--check-account` signs the check in as another member or with another password
# (default: the --account one).
# `--before FILE`: before the app starts, the member of --account signs in through the API
# and sends each line "METHOD PATH [JSON BODY]" (the session added): what no screen of the
# app does (blocking a user, for one), or more of what it does than a journey should type.
# `--before-account` sends them as another member (a friend request to the journey's
# member, for one).
# A `--then` start is marked "=== restart" in the server's request log.
# `--then-account` makes the `--then` start a first start of another member on the same
# device (that member's saved sign-in replaces the first one's; the server keeps what
# the first run did): two people acting on each other, e.g. a friend request and its answer.
# `--history PEER:COUNT`: the member's message store starts with COUNT read messages
# exchanged with user PEER, one every seven minutes up to now, the oldest
# "你好，我们认识一下吧"; `--seeder` names the duv-seedhistory program that writes them.
# `--trickle PATH`: the demo server sends the replies to API paths starting with PATH one
# byte a second (a network that trickles; e.g. "sessions": the sign-in).
# `--hold "METHOD PATH"`: the demo server takes METHOD requests to API paths starting with
# PATH but holds their replies as long as it runs (e.g. to quit while one waits).
# `--requests FILE`: the demo server's request log ("METHOD PATH -> STATUS" a line, no
# query) must hold a line matching each extended regular expression of FILE, in that
# order; "!RE" fails if a line between the previous match and the next one matches RE.
# `--peer FILE` runs a second app at the same time, on a data folder of its own, as the
# member of `--peer-account` (default: the demo's second member) with script FILE: two
# people chatting. Each script waits on the other's steps with "tell NAME" / "hear NAME"
# ("peer-quit" is told once the second app has quit). The journey fails when either
# script fails.
# Chat journeys: set DUV_E2E_CHAT=1 to also start a private Prosody (scripts/lib/prosody.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

app="" server="" start=guest script="" routes=0 shots="" keep=""
position=(--location 39.9087,116.3975)
server_down=0
speech=0
motion=()
account="demo@duv.local:secret1" check="" open_url=() then="" check_account="" requests=""
then_account=""
before=""
peer="" peer_account="demo2@duv.local:secret2"
history=""
before_account=""
trickle=()
hold=()
seeder=""
while [[ $# -gt 0 ]]; do
  case "$1" in
    --app) app=$2; shift 2 ;;
    --server) server=$2; shift 2 ;;
    --start) start=$2; shift 2 ;;
    --script) script=$2; shift 2 ;;
    --routes) routes=1; shift ;;
    --shots) shots=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    --no-location) position=(); shift ;;
    --server-down) server_down=1; shift ;;
    --account) account=$2; shift 2 ;;
    --check) check=$2; shift 2 ;;
    --open) open_url=(--open "$2"); shift 2 ;;
    --then) then=$2; shift 2 ;;
    --then-account) then_account=$2; shift 2 ;;
    --speech) speech=1; shift ;;
    --motion) motion=(--motion "$2"); shift 2 ;;
    --check-account) check_account=$2; shift 2 ;;
    --requests) requests=$2; shift 2 ;;
    --before) before=$2; shift 2 ;;
    --peer) peer=$2; shift 2 ;;
    --peer-account) peer_account=$2; shift 2 ;;
    --history) history=$2; shift 2 ;;
    --before-account) before_account=$2; shift 2 ;;
    --trickle) trickle=(--trickle "$2"); shift 2 ;;
    --hold) hold=(--hold "$2"); shift 2 ;;
    --seeder) seeder=$2; shift 2 ;;
    *) echo "run-journey: unknown argument $1" >&2; exit 2 ;;
  esac
done
[[ -x "$app" && -x "$server" ]] || { echo "run-journey: --app and --server must name programs" >&2; exit 2; }
[[ -n "$script" || $routes == 1 ]] || { echo "run-journey: --script FILE or --routes" >&2; exit 2; }
name=$(basename "${script:-routes}" .drive)

work=$(mktemp -d "${TMPDIR:-/tmp}/duv-e2e-$name.XXXXXX")
server_pid=""
chat_args=()
cleanup() {
  if [[ -n "${peer_pid:-}" ]]; then
    kill "$peer_pid" 2>/dev/null || true
    wait "$peer_pid" 2>/dev/null || true
  fi
  if [[ -n "$server_pid" ]]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  if [[ "${DUV_E2E_CHAT:-}" == 1 ]] && declare -F prosody_stop >/dev/null; then
    prosody_stop || true
  fi
  if [[ -n "$keep" ]]; then
    mkdir -p "$keep" && cp -r "$work"/. "$keep"/
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
shots=${shots:-$work/shots}
mkdir -p "$shots" "$work/data" "$work/server"

app_chat=()
if [[ "${DUV_E2E_CHAT:-}" == 1 ]]; then
  # shellcheck source=/dev/null
  source "$root/scripts/lib/prosody.sh"
  prosody_start "$work/prosody"
  chat_args=(--chat-host 127.0.0.1 --chat-port "$PROSODY_PORT" --chat-domain "$PROSODY_DOMAIN"
    --chat-accounts "$work/chat-accounts.txt" --chat-admin "$PROSODY_DIR/prosody.cfg.lua")
  app_chat=(--chat-ca "$PROSODY_CA")
fi

port_file="$work/port"
case "$(basename "$server")" in
  duv-fakeserver)
    "$server" --fixtures "$root/tools/fakeserver/demo" --port-file "$port_file" \
      >"$work/server.log" 2>&1 &
    ;;
  *)
    # Appended to, so a marker written between two runs keeps its place.
    "$server" --data-dir "$work/server" --reset --port-file "$port_file" "${chat_args[@]}" \
      "${trickle[@]}" "${hold[@]}" >>"$work/server.log" 2>&1 &
    ;;
esac
server_pid=$!
# The demo server draws its pictures on a fresh start.
for _ in $(seq 600); do
  [[ -s "$port_file" ]] && break
  if ! kill -0 "$server_pid" 2>/dev/null; then
    echo "run-journey: the server did not start:" >&2
    cat "$work/server.log" >&2
    exit 1
  fi
  sleep 0.05
done
[[ -s "$port_file" ]] || { echo "run-journey: the server gave no port" >&2; exit 1; }
api="http://127.0.0.1:$(cat "$port_file")/api/"
# The maps' tiles, as scripts/run gives them (the fixture server has none: the maps
# then keep their plain ground).
tiles="http://127.0.0.1:$(cat "$port_file")/tiles/{z}/{x}/{y}.png"
if [[ "${DUV_E2E_CHAT:-}" == 1 ]]; then
  prosody_register "$work/chat-accounts.txt"
fi

# The phone's photo library: a few of the demo world's photos, as scripts/run gives it.
mkdir -p "$work/data/Photos"
if [[ -d "$work/server/media" ]]; then
  # Read whole: a pipe cut short by `head` would end the script under pipefail.
  mapfile -t photos < <(find "$work/server/media" -name 'photo-*.jpg' | sort)
  if [[ ${#photos[@]} -gt 0 ]]; then
    cp -t "$work/data/Photos" "${photos[@]:0:12}"
  fi
fi

# The phone's address book, as scripts/run gives it.
cp "$root/tools/demoserver/demo-contacts.vcf" "$work/data/contacts.vcf"

if [[ $server_down == 1 ]]; then
  kill "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
  server_pid=""
fi

# The client version whose help pages the splash flow counts as seen.
version=$(sed -n 's/.*clientVersion() const { return QStringLiteral("\([^"]*\)").*/\1/p' \
  "$root/core/app/AppContext.h")
[[ -n "$version" ]] || { echo "run-journey: cannot read the client version" >&2; exit 2; }
# A seeded member's user id from the sign-in name (demo@ 1001, demo2@ 1002, userN@ N).
member_id() {
  case "$1" in
    demo@duv.local) echo 1001 ;;
    demo2@duv.local) echo 1002 ;;
    user*@duv.local) local n=${1#user}; echo "${n%%@*}" ;;
    *) echo 0 ;;
  esac
}
# A saved member's start: signed in, and the feed's one-time coach mark already seen
# (the mark would cover whatever a journey opens first).
saved_member() {
  jq -cn --arg id "${1%%:*}" --arg pw "${1#*:}" --arg v "$version" \
    --arg mark "$(member_id "${1%%:*}")tourMenuButton" \
    '{type: 1, accessId: $id, accessToken: $pw, FIRST_START_UP: $v, ($mark): true}'
}
case "$start" in
  fresh) ;;
  guest)
    jq -cn --arg v "$version" '{FIRST_START_UP: $v}' >"$work/data/defaults.json" ;;
  member)
    saved_member "$account" >"$work/data/defaults.json" ;;
  member-first)
    saved_member "$account" | jq -c 'del(.FIRST_START_UP)' >"$work/data/defaults.json" ;;
  microblog)
    # A member who signed in with the demo's Sina account: authorize as a user would
    # (the page's "授权" link, the code for a token), then save that sign-in.
    origin="http://127.0.0.1:$(cat "$port_file")"
    back="http://127.0.0.1:9/callback"
    page=$(curl -sf "$origin/oauth/sina/authorize?response_type=code&client_id=demo&state=s&redirect_uri=$(jq -rn --arg u "$back" '$u|@uri')")
    allow=$(grep -o '<a href="[^"]*">授权</a>' <<<"$page" | sed -e 's/^<a href="//' -e 's/">.*//' -e 's/&amp;/\&/g')
    code=$(curl -s -o /dev/null -w '%{redirect_url}' "$origin$allow" | sed -n 's/.*[?&]code=\([^&]*\).*/\1/p')
    token=$(curl -sf --data-urlencode grant_type=authorization_code --data-urlencode "code=$code" \
      --data-urlencode "redirect_uri=$back" "$origin/oauth/sina/access_token" | jq -r '.access_token // empty')
    [[ -n "$token" ]] || { echo "run-journey: no micro-blog token from the demo server" >&2; exit 1; }
    jq -cn --arg token "$token" --arg v "$version" \
      '{type: 2, accessId: "1863500017", accessToken: $token, FIRST_START_UP: $v}' \
      >"$work/data/defaults.json" ;;
  *) echo "run-journey: --start guest, member, member-first, microblog or fresh" >&2; exit 2 ;;
esac

# A conversation already in the member's message store, written by the store's own code.
if [[ -n "$history" ]]; then
  [[ "$history" =~ ^[0-9]+:[0-9]+$ ]] || { echo "run-journey: --history PEER:COUNT" >&2; exit 2; }
  [[ -x "$seeder" ]] || { echo "run-journey: --history needs --seeder (duv-seedhistory)" >&2; exit 2; }
  "$seeder" --data-dir "$work/data" --member "$(member_id "${account%%:*}")" \
    --peer "${history%%:*}" --count "${history#*:}" || exit 1
fi

speech_args=()
if [[ $speech == 1 ]]; then
  # Noise is sound enough for the level meter; no service recognises it.
  head -c 192000 /dev/urandom >"$work/speech.pcm"
  speech_args=(--speech-input "$work/speech.pcm")
fi

export QT_QPA_PLATFORM=offscreen
# Secrets stay in the run's own data folder, never in the desktop's keyring.
export DUV_SECRET_STORE=file
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
# Where two apps of a --peer journey leave notes for each other ("tell", "hear").
export DUV_DRIVE_MEETING="$work/meeting"
mkdir -p "$DUV_DRIVE_MEETING"
drive="$work/journey.drive"
if [[ $routes == 1 ]]; then
  "$app" --data-dir "$work/list" --list-routes >"$work/routes.txt"
  # An empty list would make a journey that checks nothing.
  [[ -s "$work/routes.txt" ]] || { echo "run-journey: duv --list-routes listed no route" >&2; exit 1; }
  "$here/routes-journey.sh" "$work/routes.txt" "$start" >"$drive"
else
  sed -e "s|@SHOTS@|$shots|g" -e "s|@PORT@|$(cat "$port_file")|g" "$script" >"$drive"
fi

# A session token of ACCOUNT ("email:password") from the API; empty when refused.
api_token() {
  local password
  password=$(printf '%s' "${1#*:}" | base64 -w0)
  curl -sf -X POST -H 'Content-Type: application/json; charset=UTF-8' \
    --data "$(jq -cn --arg a "${1%%:*}" --arg p "$password" \
      '{session: {account: $a, password: $p, loginType: 0, clientType: 4}}')" \
    "${api}sessions.cn.json?fields=session,client" | jq -r '.session.sessionToken // empty' || true
}

if [[ -n "$before" ]]; then
  before_token=$(api_token "${before_account:-$account}")
  [[ -n "$before_token" ]] || { echo "run-journey: $name: --before could not sign in" >&2; exit 1; }
  while read -r method path body; do
    [[ -z "$method" || "$method" == \#* ]] && continue
    separator='?'
    [[ "$path" == *\?* ]] && separator='&'
    data=()
    [[ -n "$body" ]] && data=(-H 'Content-Type: application/json; charset=UTF-8' --data "$body")
    status=$(curl -s -o /dev/null -w '%{http_code}' -X "$method" "${data[@]}" \
      "${api}${path}${separator}session=$(jq -rn --arg t "$before_token" '$t|@uri')")
    [[ "$status" == 2* ]] || { echo "run-journey: $name: --before $method $path answered $status" >&2; exit 1; }
  done <"$before"
fi

# Runs the app on the journey's data folder with the script DRIVE; fails the journey
# with the driver's message. The app's own report (e.g. why --open opened nothing) is
# in app.log.
run_app() {
  local drive=$1 status=0
  "$app" --api "$api" --tiles "$tiles" --data-dir "$work/data" "${position[@]}" "${app_chat[@]}" \
    "${open_url[@]}" "${speech_args[@]}" "${motion[@]}" --drive "$drive" >"$work/app.log" 2>&1 || status=$?
  if [[ $status != 0 ]]; then
    echo "run-journey: $name failed (exit $status)" >&2
    # The driver's message first, then the rest of what the app said.
    grep -a "drive:" "$work/app.log" >&2 || true
    echo "--- app output ---" >&2
    tail -n 40 "$work/app.log" >&2
    exit 1
  fi
}
peer_pid=""
if [[ -n "$peer" ]]; then
  mkdir -p "$work/peer-data"
  saved_member "$peer_account" >"$work/peer-data/defaults.json"
  sed -e "s|@SHOTS@|$shots|g" -e "s|@PORT@|$(cat "$port_file")|g" "$peer" >"$work/peer.drive"
  # Its script's end is told to the other one ("hear peer-quit"), once the app has quit.
  {
    "$app" --api "$api" --tiles "$tiles" --data-dir "$work/peer-data" "${position[@]}" "${app_chat[@]}" \
      --drive "$work/peer.drive" >"$work/peer.log" 2>&1 &
    app_pid=$!
    trap 'kill "$app_pid" 2>/dev/null; wait "$app_pid"; exit 143' TERM
    status=0
    wait "$app_pid" || status=$?
    touch "$DUV_DRIVE_MEETING/peer-quit"
    exit "$status"
  } &
  peer_pid=$!
fi
run_app "$drive"
if [[ -n "$peer_pid" ]]; then
  peer_status=0
  wait "$peer_pid" || peer_status=$?
  peer_pid=""
  if [[ $peer_status != 0 ]]; then
    echo "run-journey: $name: the peer's script failed (exit $peer_status)" >&2
    grep -a "drive:" "$work/peer.log" >&2 || true
    echo "--- peer output ---" >&2
    tail -n 40 "$work/peer.log" >&2
    exit 1
  fi
fi
if [[ -n "$then" ]]; then
  echo "=== restart" >>"$work/server.log"
  if [[ -n "$then_account" ]]; then
    # The other member's saved sign-in: the first one's secret goes with its defaults.
    rm -f "$work/data/secrets.json" "$work/data/defaults.json"
    saved_member "$then_account" >"$work/data/defaults.json"
  fi
  sed "s|@SHOTS@|$shots|g" "$then" >"$work/then.drive"
  run_app "$work/then.drive"
fi
if [[ -n "$check" ]]; then
  check_account=${check_account:-$account}
  token=$(api_token "$check_account")
  [[ -n "$token" ]] || { echo "run-journey: $name: the check could not sign in" >&2; exit 1; }
  while read -r path text; do
    [[ -z "$path" || "$path" == \#* ]] && continue
    negate=0
    if [[ "$path" == !* ]]; then negate=1; path=${path#!}; fi
    separator='?'
    [[ "$path" == *\?* ]] && separator='&'
    if ! reply=$(curl -s "${api}${path}${separator}session=$(jq -rn --arg t "$token" '$t|@uri')"); then
      echo "run-journey: $name: the check could not ask for $path" >&2
      exit 1
    fi
    if grep -qF -- "$text" <<<"$reply"; then found=1; else found=0; fi
    if [[ $found == "$negate" ]]; then
      echo "run-journey: $name: check failed: $path $([[ $negate == 1 ]] && echo holds || echo lacks) \"$text\"" >&2
      echo "$reply" | head -c 2000 >&2
      exit 1
    fi
  done <"$check"
fi
if [[ -n "$requests" ]]; then
  awk -v patterns="$requests" -v name="$name" '
    BEGIN {
      while ((getline line < patterns) > 0)
        if (line !~ /^[ \t]*(#|$)/) pattern[++count] = line
    }
    { request[++lines] = $0 }
    function refuse(from, to,   k, j) {
      for (k = 1; k <= refusals; ++k)
        for (j = from; j < to; ++j)
          if (request[j] ~ refused[k]) {
            printf "run-journey: %s: request log holds \"%s\" (matches !%s)\n", name, request[j], refused[k] > "/dev/stderr"
            exit 1
          }
      refusals = 0
    }
    END {
      at = 1
      for (i = 1; i <= count; ++i) {
        if (substr(pattern[i], 1, 1) == "!") { refused[++refusals] = substr(pattern[i], 2); continue }
        found = 0
        for (j = at; j <= lines; ++j) if (request[j] ~ pattern[i]) { found = j; break }
        if (!found) {
          printf "run-journey: %s: request log lacks \"%s\" after line %d\n", name, pattern[i], at > "/dev/stderr"
          exit 1
        }
        refuse(at, found)
        at = found + 1
      }
      refuse(at, lines + 1)
    }' "$work/server.log" || { tail -n 40 "$work/server.log" >&2; exit 1; }
fi
echo "run-journey: $name passed"

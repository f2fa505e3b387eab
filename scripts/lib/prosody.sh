# Private Prosody on loopback for the demo (scripts/run) and the end-to-end
# journeys: source this file, then
#   prosody_start DIR        config, CA and server certificate in DIR (kept, reused),
#                            a free port; sets PROSODY_PORT, PROSODY_CA, PROSODY_PID
#   prosody_register FILE    one "<user> <password>" a line, as duv-demoserver
#                            --chat-accounts writes it; skipped when FILE is unchanged
#   prosody_stop             stops the server started by prosody_start
# Nothing outside DIR is used; the server listens on 127.0.0.1 only.

PROSODY_DOMAIN=${PROSODY_DOMAIN:-localhost}

_prosody_certs() {
  local certs=$1/certs
  [[ -s $certs/ca.crt && -s $certs/server.crt && -s $certs/server.key ]] && return 0
  mkdir -p "$certs"
  printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyAgreement\nextendedKeyUsage=serverAuth\n' \
    >"$certs/server.ext"
  local key=(-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes)
  openssl req -x509 "${key[@]}" -days 3650 -subj "/CN=duv demo CA" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
    -keyout "$certs/ca.key" -out "$certs/ca.crt" 2>/dev/null &&
    openssl req "${key[@]}" -subj "/CN=localhost" -keyout "$certs/server.key" \
      -out "$certs/server.csr" 2>/dev/null &&
    openssl x509 -req -in "$certs/server.csr" -CA "$certs/ca.crt" -CAkey "$certs/ca.key" \
      -CAcreateserial -days 3650 -extfile "$certs/server.ext" -out "$certs/server.crt" 2>/dev/null
}

# A port nobody answers on; prosody_start retries when it is taken meanwhile. Below the
# kernel's ephemeral range (32768 up), where every server on port 0 (the tests' own, the
# demo server) lands, so those cannot take it between this look and Prosody's bind.
_prosody_free_port() {
  local port
  for _ in $(seq 50); do
    port=$((20000 + RANDOM % 12000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return 0
    fi
  done
  return 1
}

_prosody_config() {
  local dir=$1 port=$2
  local root_line=""
  [[ $(id -u) -eq 0 ]] && root_line="run_as_root = true"
  cat >"$dir/prosody.cfg.lua" <<CFG
-- Private loopback server of the duv demo (written by scripts/lib/prosody.sh).
$root_line
data_path = "$dir/data"
pidfile = "$dir/prosody.pid"
admin_socket = "$dir/data/prosody.sock"
log = { info = "$dir/prosody.log"; error = "$dir/prosody.err"; }
interfaces = { "127.0.0.1" }
c2s_interfaces = { "127.0.0.1" }
c2s_ports = { $port }
c2s_direct_tls_ports = { }
modules_disabled = { "s2s", "s2s_auth_certs" }
modules_enabled = { "roster"; "saslauth"; "tls"; "disco"; "ping"; "smacks"; "offline"; "admin_shell"; }
authentication = "internal_hashed"
storage = "internal"
c2s_require_encryption = true
allow_unencrypted_plain_auth = false
default_iteration_count = 4096
-- Stanzas kept for a member's session until the app acknowledges them (mod_smacks'
-- default is 500): what a member can be sent while the app dies, all of which goes to
-- offline storage when the session is not resumed.
smacks_max_queue_size = 5000
ssl = { certificate = "$dir/certs/server.crt"; key = "$dir/certs/server.key"; }
VirtualHost "$PROSODY_DOMAIN"
    ssl = { certificate = "$dir/certs/server.crt"; key = "$dir/certs/server.key"; }
CFG
}

# True when process PID itself listens on TCP PORT: a connection that goes through may
# reach another server that took the port first, and then ours failed to bind.
_prosody_owns_port() {
  local pid=$1 hex inode
  hex=$(printf '%04X' "$2")
  for inode in $(awk -v port=":$hex" '$2 ~ port"$" && $4 == "0A" { print $10 }' \
    /proc/net/tcp /proc/net/tcp6 2>/dev/null); do
    [[ -e "/proc/$pid/fd" ]] && ls -l "/proc/$pid/fd" 2>/dev/null | grep -q "socket:\[$inode\]" && return 0
  done
  return 1
}

prosody_start() {
  local dir
  dir=$(mkdir -p "$1" && cd "$1" && pwd) || return 1
  for tool in prosody prosodyctl openssl; do
    command -v "$tool" >/dev/null || { echo "prosody.sh: $tool is not installed (scripts/setup)" >&2; return 1; }
  done
  _prosody_certs "$dir" || { echo "prosody.sh: making certificates failed" >&2; return 1; }
  mkdir -p "$dir/data"
  PROSODY_DIR=$dir
  PROSODY_CA=$dir/certs/ca.crt
  local attempt
  for attempt in 1 2 3; do
    PROSODY_PORT=$(_prosody_free_port) || return 1
    _prosody_config "$dir" "$PROSODY_PORT"
    : >"$dir/prosody.log"
    prosody -F --config "$dir/prosody.cfg.lua" >"$dir/prosody.stdout" 2>&1 &
    PROSODY_PID=$!
    # Ready when our Prosody itself listens on the client port.
    for _ in $(seq 100); do
      kill -0 "$PROSODY_PID" 2>/dev/null || break
      grep -q "Failed to open server port" "$dir/prosody.log" 2>/dev/null && break
      if _prosody_owns_port "$PROSODY_PID" "$PROSODY_PORT"; then
        return 0
      fi
      sleep 0.05
    done
    prosody_stop
  done
  echo "prosody.sh: prosody did not come up, see $dir/prosody.log and $dir/prosody.err" >&2
  return 1
}

prosody_register() {
  local file=$1 stamp=$PROSODY_DIR/registered.txt
  [[ -s $file ]] || { echo "prosody.sh: no accounts in $file" >&2; return 1; }
  cmp -s "$file" "$stamp" 2>/dev/null && return 0
  # One admin shell for all accounts: create, or set the password of one that exists.
  local user password
  while read -r user password; do
    [[ -n $user && -n $password ]] || continue
    [[ $user =~ ^[0-9A-Za-z._-]+$ && $password =~ ^[0-9A-Za-z]+$ ]] || continue
    printf 'user:create("%s@%s", "%s")\n' "$user" "$PROSODY_DOMAIN" "$password"
    printf 'user:password("%s@%s", "%s")\n' "$user" "$PROSODY_DOMAIN" "$password"
  done <"$file" | prosodyctl --config "$PROSODY_DIR/prosody.cfg.lua" shell >"$PROSODY_DIR/register.log" 2>&1 ||
    { echo "prosody.sh: registering accounts failed, see $PROSODY_DIR/register.log" >&2; return 1; }
  cp "$file" "$stamp"
}

prosody_stop() {
  [[ -n ${PROSODY_PID:-} ]] || return 0
  kill "$PROSODY_PID" 2>/dev/null || true
  for _ in $(seq 50); do
    kill -0 "$PROSODY_PID" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$PROSODY_PID" 2>/dev/null || true
  wait "$PROSODY_PID" 2>/dev/null || true
  PROSODY_PID=
}

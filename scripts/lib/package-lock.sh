# Waiting for the package manager's locks, shared by scripts/setup: source this file,
# then
#   package_locks_wait SECONDS   waits while another installation holds a lock of dpkg
#                                or apt, saying so once; after SECONDS it names the
#                                holders and returns 1
#   package_lock_holders FILE... prints "FILE: held by process PID (COMMAND)" for each
#                                lock on FILE that the kernel lists in /proc/locks
# The locks are those of a Debian machine; DUV_PACKAGE_LOCKS (blank-separated paths)
# names others (the tests hold locks of their own).

package_lock_files() {
  if [[ -n ${DUV_PACKAGE_LOCKS:-} ]]; then
    local named
    read -ra named <<<"$DUV_PACKAGE_LOCKS"
    printf '%s\n' "${named[@]}"
  else
    printf '%s\n' /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock \
      /var/cache/apt/archives/lock
  fi
}

# /proc/locks names a file by its device (hex major:minor) and inode, and its holder by
# process id ("-1" for a lock held through an open file description, no process).
package_lock_holders() {
  local file id pid command
  for file in "$@"; do
    [[ -e $file ]] || continue
    id=$(stat -L -c '%Hd %Ld %i' "$file" 2>/dev/null) || continue
    # shellcheck disable=SC2086
    id=$(printf '%02x:%02x:%s' $id)
    while read -r pid; do
      command=$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null || true)
      if [[ $pid -gt 0 && -n $command ]]; then
        echo "$file: held by process $pid (${command% })"
      else
        echo "$file: held by a process not visible here"
      fi
    done < <(awk -v id="$id" '$2 != "->" && $6 == id { print $5 }' /proc/locks 2>/dev/null)
  done
}

package_locks_wait() {
  local limit=$1 start=$SECONDS said=0 holders files
  mapfile -t files < <(package_lock_files)
  while holders=$(package_lock_holders "${files[@]}") && [[ -n $holders ]]; do
    if ((!said)); then
      said=1
      echo "setup: another installation is running; waiting up to ${limit} s for it to end:"
      sed 's/^/  /' <<<"$holders"
    fi
    if ((SECONDS - start >= limit)); then
      echo "setup: gave up after ${limit} s: the package manager is still in use:" >&2
      sed 's/^/  /' <<<"$holders" >&2
      echo "setup: let it finish (or end it), then run this again;" \
        "DUV_SETUP_LOCK_WAIT=SECONDS waits longer" >&2
      return 1
    fi
    sleep 1
  done
  return 0
}

#!/usr/bin/env bash
# The README shows its first script whole, and the journey e2e.readme_example runs that
# script's file: the two must not drift apart. The block is the first fenced one after
# the line that runs tests/e2e/readme-example.drive.
set -euo pipefail
root=$1
script=$root/tests/e2e/readme-example.drive
shown=$(awk '
  /scripts\/run --drive tests\/e2e\/readme-example.drive/ && !seen { seen = 1; next }
  seen && !open && /^```/ { open = 1; next }
  open && /^```/ { exit }
  open { print }' "$root/README.md")
if [[ -z $shown ]]; then
  echo "README.md shows no script after the line that runs tests/e2e/readme-example.drive"
  exit 1
fi
if ! diff <(printf '%s\n' "$shown") "$script"; then
  echo "README.md's first script differs from tests/e2e/readme-example.drive (above: < README, > file)"
  exit 1
fi
echo "ok   README's first script is tests/e2e/readme-example.drive"

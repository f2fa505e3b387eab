#!/usr/bin/env bash
# Writes the drive script that opens every route of a `duv --list-routes` list and
# goes back from each pushed one (closes each modal one), once the start screen of
# START (guest or member) is up. A route's number comes from DUV_E2E_USER_ID for user
# routes and DUV_E2E_ID for the others (ids the demo server seeds).
#   routes-journey.sh LIST START
set -euo pipefail
list=$1
start=${2:-member}
user_id=${DUV_E2E_USER_ID:-2}
other_id=${DUV_E2E_ID:-1}

echo "# Every route with a screen, opened as a link would open it, and back."
if [[ "$start" == member ]]; then
  echo "waitfor 主菜单 15000"
else
  # The guest's wall: its sign-up button (a picture named "注册").
  echo "waitfor 注册 15000"
fi
while read -r pattern kind class; do
  [[ -n "$pattern" ]] || continue
  # The guest's wall opens nothing for a member (a member is never left on it).
  if [[ "$start" == member && "$pattern" == qx://welcome ]]; then
    echo "# $pattern: a guest's screen, not opened for a member"
    continue
  fi
  url=$(sed -E -e "s/\(initWithUserId:\)/$user_id/" -e "s/\([A-Za-z]+:\)/$other_id/" <<<"$pattern")
  echo "# $pattern ($kind $class)"
  echo "open $url"
  echo "wait 300"
  # The own profile's first visit shows a coach mark (a picture): a tap takes it away.
  if [[ "$pattern" == qx://user/me && "$start" == member ]]; then
    echo "wait 600"
    echo "tapat 160 450"
    echo "wait 800"
  fi
  # The address book asks before it is read: the member agrees.
  if [[ "$pattern" == qx://user/me/friends/add/addressbook ]]; then
    echo "alert 确定"
    echo "wait 800"
  fi
  # The chat with someone who is not a friend says so in an alert.
  if [[ "$pattern" == "qx://message/chat/(initWithUserId:)" ]]; then
    echo "alert 确定"
    echo "wait 500"
  fi
  # The guest's welcome screen is a start screen: it has no bar to go back with.
  # The hot media list and grid put their own back button (to the stack's root) where
  # the automatic one would be.
  if [[ "$pattern" == qx://square/media/* || "$pattern" == qx://square/mediathumbs ]]; then
    echo "tapat 30 42"
    echo "wait 500"
  elif [[ "$kind" == push && "$pattern" != qx://welcome ]]; then
    echo "back"
    echo "wait 500"
  fi
  # The nearby screen's first visit shows its coach mark over everything: a tap takes it away.
  if [[ "$pattern" == qx://nearby/grid/switch ]]; then
    echo "wait 800"
    echo "tapat 160 240"
    echo "wait 800"
  fi
  # The side menu opens on the feed, whose first visit shows its coach mark over
  # everything (a member's saved start has seen it): a tap takes it away.
  if [[ "$pattern" == qx://main && "$start" != member ]]; then
    echo "waitfor 新手引导 5000"
    echo "tap 新手引导"
    echo "wait 800"
  fi
  # A modal screen closes with the button at the left of its own bar.
  if [[ "$kind" == modal ]]; then
    echo "tapat 22 42"
    echo "wait 600"
  fi
done <"$list"

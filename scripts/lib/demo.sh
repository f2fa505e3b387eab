# The demo's state under build/demo, shared by scripts/run and its test: source this
# file, then
#   demo_reset DEMO   forgets what earlier runs left in DEMO: both apps' data folders
#                     (app-data, and app-data-2 of `scripts/run --second`) and the
#                     chat server's accounts (its certificates stay). The demo server
#                     starts its own world over itself (--reset).
demo_reset() {
  local demo=$1
  # The apps start over too: a first start, with the help pages. The second one's
  # folder would keep conversations of a world that is gone.
  rm -rf "$demo/app-data" "$demo/app-data-2"
  mkdir -p "$demo/app-data"
  # And the chat server's accounts: a password changed in the app changed its chat
  # password there, which the seeded accounts' list (the same every start) would not
  # set back.
  rm -rf "$demo/prosody/data" "$demo/prosody/registered.txt"
}

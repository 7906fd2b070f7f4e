#!/bin/sh
# Runs the given command on a private session bus with an unlocked Secret Service keyring in a fresh home
# folder; the keyring daemon and the folder go away afterwards. Start it through dbus-run-session.
export HOME="$(mktemp -d)" ORTVAL_TEST_KEYRING=1
printf ortval | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
daemon=$!
rc=1
if gdbus wait --session --timeout 20 org.freedesktop.secrets; then
  "$@"
  rc=$?
fi
kill "$daemon" 2>/dev/null
wait "$daemon" 2>/dev/null
rm -rf "$HOME"
exit $rc

#!/usr/bin/env bash
# Runs a test program in an X server of its own under a window manager
# (openbox): focus, keyboard grabs and shortcuts then behave as on a desktop,
# which a bare X server does not show. Exit 77 (skipped) when Xvfb or openbox
# is missing, except under CI, where the install script must provide them.
set -u

for tool in Xvfb openbox; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    if [ "${CI:-}" = true ]; then
      echo "$tool is missing; tools/install-deps.sh installs it" >&2
      exit 1
    fi
    echo "SKIPPED: $tool is missing"
    exit 77
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/ombrix-wm.XXXXXX") || exit 1
xvfb=""
wm=""
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The server picks a free display and writes its number once it accepts
# clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 200); do
  grep -q '^[0-9][0-9]*$' "$work/display" 2>/dev/null && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.05
done
if ! grep -q '^[0-9][0-9]*$' "$work/display" 2>/dev/null; then
  echo "Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
display=":$(head -n 1 "$work/display")"

# The window manager's files stay in the scratch folder. The test program
# waits until the manager has announced itself on the root window.
DISPLAY="$display" HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" \
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm=$!

# Without a session bus: libdbus, trying to reach one for the xcb platform,
# leaks a buffer that the leak checker would report.
DISPLAY="$display" QT_QPA_PLATFORM=xcb DBUS_SESSION_BUS_ADDRESS=disabled: OMBRIX_WINDOW_MANAGER=openbox "$@"
result=$?
if [ "$result" -ne 0 ]; then
  echo "--- openbox output:" >&2
  cat "$work/openbox.log" >&2
fi
exit "$result"

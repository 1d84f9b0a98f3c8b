#!/usr/bin/env bash
# Runs a command on a display of its own (Xvfb) with a window manager (openbox), as an
# analyst's desktop would be, and ends both afterwards.
# Usage: run-under-wm.sh WIDTHxHEIGHT COMMAND [ARG...]
set -euo pipefail
size=$1
shift

fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$fifo" 2>/dev/null &
xvfb=$!
read -r display <"$fifo"
rm -f "$fifo"
export DISPLAY=":$display"

home=$(mktemp -d)
HOME=$home openbox --sm-disable >/dev/null 2>&1 &
wm=$!
cleanup() {
  kill "$wm" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait "$wm" "$xvfb" 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT

# The window manager is up once it has named itself on the root window.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.05
done

export QT_QPA_PLATFORM=xcb
"$@"

#!/usr/bin/env bash
# `vesk --help` and `vesk --version` answer and exit, with no display and nothing written.
#   tests/app/command_line_test.sh PATH/TO/vesk VERSION
set -u

vesk=${1:?usage: command_line_test.sh PATH/TO/vesk VERSION}
version=${2:?usage: command_line_test.sh PATH/TO/vesk VERSION}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

root="$work/root"
mkdir -p "$root"
printf '# the Portasal on a USB adapter\r\nCOM1: /dev/ttyUSB7\r\n' > "$root/vesk-map.txt"

# ask ARGS...: vesk run with no display at all; stdout in $work/out, stderr in $work/err.
ask() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM VESK_ROOT="$root" \
    timeout 20 "$vesk" "$@" > "$work/out" 2> "$work/err"
  local rc=$?
  [ $rc -eq 0 ] || fail "vesk $*: exit code $rc: $(head -c 300 "$work/err")"
  [ -s "$work/err" ] && fail "vesk $*: wrote on stderr: $(head -c 300 "$work/err")"
}
has() {  # has TEXT: the last answer holds TEXT on one of its lines
  grep -qF -- "$1" "$work/out" || fail "no '$1' in: $(cat "$work/out")"
}

ask --version
[ "$(cat "$work/out")" = "vesk $version" ] || fail "--version said '$(cat "$work/out")'"

ask --help
has "usage: vesk [--help | --version]"
has "Here the root is $root."
has "$root/C/Vesk/vesk.cfg."
has "COM1 is /dev/ttyUSB7, COM3 is /dev/ttyS2."
has "configuration line 23"
for word in VESK_ROOT VESK_PRINT_PDF vesk-map.txt portasal-sim "knob READ"; do has "$word"; done

ask -h --version
has "usage: vesk"

# Neither started the program: nothing new under the root.
[ "$(ls -A "$root")" = "vesk-map.txt" ] || fail "the root now holds: $(ls -A "$root")"

[ $failures -eq 0 ] && echo "vesk --help and --version answer and exit"
exit $((failures > 0))

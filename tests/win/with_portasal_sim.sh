#!/usr/bin/env bash
# Runs a Windows test program under Wine with the instrument simulator (a host program) on a
# pseudo-terminal that Wine sees as COM41. The program finds the port number in
# VESK_TEST_PORTASAL_COM and the simulator's command input, as a Windows path, in
# VESK_TEST_SIM_CONTROL.
#   with_portasal_sim.sh PORTASAL_SIM WINE PROGRAM ARGS...
set -euo pipefail
sim=$1
wine=$2
shift 2
prefix=${WINEPREFIX:-$HOME/.wine}
port=41
work=$(mktemp -d)
pid=
cleanup() {
  if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; wait "$pid" 2>/dev/null || true; fi
  rm -f "$prefix/dosdevices/com$port"
  rm -rf "$work"
}
trap cleanup EXIT

# The Wine server opens the device and, a session leader, takes the pseudo-terminal for its
# terminal: the unplug hangs it up, and the server answers the hang-up with a dump of its
# objects on its output. Started here unless it runs already, its output goes nowhere.
wineserver=$(dirname "$(command -v "$wine")")/wineserver
if [[ -x $wineserver ]]; then "$wineserver" -p5 >/dev/null 2>&1 || true; fi
mkfifo "$work/control"
"$sim" --root "$work/root" --seed 1 --noise 0 --quiet <"$work/control" >"$work/out" 2>"$work/log" &
pid=$!
exec 3>"$work/control"
for _ in $(seq 200); do
  grep -qx ready "$work/out" 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
grep -qx ready "$work/out" || { echo "the simulator did not start"; cat "$work/log"; exit 1; }
ln -sfn "$(readlink "$work/root/ports/COM1")" "$prefix/dosdevices/com$port"

export VESK_TEST_PORTASAL_COM=$port
VESK_TEST_SIM_CONTROL=Z:${work//\//\\}\\control
export VESK_TEST_SIM_CONTROL
status=0
"$wine" "$@" </dev/null || status=$?
exec 3>&-
exit "$status"

#!/usr/bin/env bash
# Starts portasal-sim on a temporary root and talks to its ports the way Vesk does: through
# <root>/ports/COMn, raw, CR-ended queries. Exits non-zero on any failure.
#   tests/sim/sim_smoke_test.sh PATH/TO/portasal-sim
# shellcheck disable=SC2015  # in `test && echo ok || fail` the echo does not fail
set -u

sim=${1:?usage: sim_smoke_test.sh PATH/TO/portasal-sim}
command -v python3 >/dev/null || { echo "FAIL: python3 is needed to talk to the ports"; exit 1; }

# A session leader opening a terminal takes it as its controlling terminal, and the hang-up
# at unplug would end the test; its child never does.
if [[ $(python3 -c 'import os; print(os.getsid(os.getppid()) == os.getppid())') == True ]]; then
    bash "$0" "$@"
    exit
fi

work=$(mktemp -d)
pid=
failures=0

cleanup() {
    if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; wait "$pid" 2>/dev/null; fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

check() {  # check WHAT GOT EXPECTED
    if [[ $2 == "$3" ]]; then echo "ok   $1: $2"; else fail "$1: got '$2', expected '$3'"; fi
}

# start ARGS...: the simulator reads fd 3 and writes $work/out; waits for "ready".
start() {
    rm -f "$work/control" "$work/out"
    mkfifo "$work/control"
    "$sim" "$@" <"$work/control" >"$work/out" 2>>"$work/log" &
    pid=$!
    exec 3>"$work/control"
    for _ in $(seq 100); do
        grep -qx ready "$work/out" 2>/dev/null && return 0
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    fail "the simulator did not get ready"
    cat "$work/log"
    exit 1
}

# control COMMAND: sends one command and prints the one line it answers.
control() {
    local before
    before=$(wc -l <"$work/out")
    printf '%s\n' "$1" >&3
    for _ in $(seq 100); do
        if (($(wc -l <"$work/out") > before)); then
            sed -n "$((before + 1))p" "$work/out"
            return
        fi
        sleep 0.02
    done
    echo "(no answer)"
}

# ask FD QUERY [SECONDS]: writes QUERY (with \r escapes) to FD and prints, escaped, all that
# comes back until a line end and a short quiet spell, then the milliseconds to the first byte.
ask() {
    python3 - "$1" "$2" "${3:-2}" <<'EOF'
import os, select, sys, time
fd, limit = int(sys.argv[1]), float(sys.argv[3])
query = sys.argv[2].encode().decode("unicode_escape").encode("latin-1")
sent = time.monotonic()
os.write(fd, query)
got, first = b"", None
deadline = sent + limit
while time.monotonic() < deadline:
    # Once a line has ended, a little more waiting shows whether a second answer follows.
    wait = 0.15 if got.endswith(b"\n") else deadline - time.monotonic()
    if not select.select([fd], [], [], max(wait, 0))[0]:
        if got.endswith(b"\n"):
            break
        continue
    chunk = os.read(fd, 64)
    if not chunk:
        break
    first = first or time.monotonic()
    got += chunk
print(got.decode("latin-1").encode("unicode_escape").decode(), end=" ")
print(-1 if first is None else int((first - sent) * 1000))
EOF
}

reply() { local r; r=$(ask "$@"); echo "${r% *}"; }

# What a held-open port does when its device vanishes: "read=EOF|EIO|data write=ok|EIO".
vanished() {
    python3 - "$1" <<'EOF'
import errno, os, select, sys
fd = int(sys.argv[1])
def attempt(f):
    try:
        return "data" if f() else "EOF"
    except OSError as e:
        return errno.errorcode.get(e.errno, str(e.errno))
select.select([fd], [], [], 2)
read = attempt(lambda: os.read(fd, 64))
write = attempt(lambda: os.write(fd, b"M?\r"))
print("read=" + read, "write=" + ("ok" if write == "data" else write))
EOF
}

raw() { stty -F "$1" raw -echo 9600 || fail "stty on $1"; }

# --- one session through every command -------------------------------------------------
root="$work/root"
start --root "$root" --seed 1 --noise 0
portasal=$(sed -n 1p "$work/out")
thermometer=$(sed -n 2p "$work/out")
[[ $portasal =~ ^COM1\ (/dev/[^ ]+)\ \(Portasal\)$ ]] && pty1=${BASH_REMATCH[1]} ||
    fail "first line: $portasal"
[[ $thermometer =~ ^COM3\ (/dev/[^ ]+)\ \(air\ thermometer\)$ ]] && pty3=${BASH_REMATCH[1]} ||
    fail "second line: $thermometer"
check "COM1 link" "$(readlink "$root/ports/COM1")" "${pty1:-?}"
check "COM3 link" "$(readlink "$root/ports/COM3")" "${pty3:-?}"

exec 4<>"$root/ports/COM1"
raw "$root/ports/COM1"
answer=$(ask 4 'M?\r\r')
check "M? CR CR in STDBY" "${answer% *}" '1,2\r\n'
delay=${answer##* }
if ((delay >= 40 && delay < 1000)); then echo "ok   answer delay: $delay ms"; else
    fail "answer delay $delay ms"; fi

check "knob READ" "$(control 'knob READ')" ok
check "M? in READ" "$(reply 4 'M?\r')" '1,1\r\n'
check "knob zero" "$(control 'knob zero')" ok
check "M? in ZERO" "$(reply 4 'M?\r')" '1,4\r\n'
check "knob bad" "$(control 'knob UP')" 'error: knob READ, STDBY or ZERO'
control 'knob READ' >/dev/null

check "ratio" "$(control 'ratio 0.99313')" ok
check "R?" "$(reply 4 'R?\r')" '0.99313\r\n'
check "R split" "$(reply 4 'R' 0.3)" ''
check "?\r after R" "$(reply 4 '?\r')" '0.99313\r\n'
check "ratio not a number" "$(control 'ratio 0,99')" 'error: not a number: 0,99'
check "bath" "$(control 'bath 24.0012')" ok
check "T?" "$(reply 4 'T?\r')" '24.001\r\n'
check "unknown query" "$(reply 4 'X?\r' 0.5)" ''
check "empty query" "$(reply 4 '\r' 0.5)" ''

check "silent" "$(control silent)" ok
check "M? while silent" "$(reply 4 'M?\r' 0.5)" ''
check "garbage" "$(control 'garbage #1,\r\n')" ok
check "M? with garbage" "$(reply 4 'M?\r')" '#1,\r\n'
check "silent after garbage" "$(control silent)" ok
check "M? silent after garbage" "$(reply 4 'M?\r' 0.5)" ''
check "answers" "$(control answers)" ok
check "M? answering" "$(reply 4 'M?\r')" '1,1\r\n'
check "split" "$(control 'split 2 400')" ok
check "M? split, first part" "$(reply 4 'M?\r' 0.25)" '1,'
check "M? split, the rest later" "$(reply 4 '' 1)" '1\r\n'
[[ $(control status) == *" answers normal split 2 400 air "* ]] && echo "ok   status while split" ||
    fail "status while split: $(control status)"
check "split bad" "$(control 'split 0')" 'error: split N [MS] (N bytes first, the rest MS later) or split off'
check "split off" "$(control 'split off')" ok
check "M? whole again" "$(reply 4 'M?\r' 0.3)" '1,1\r\n'

check "load" "$(control 'load 1.00001')" ok
settling=$(reply 4 'R?\r')
if [[ $settling =~ ^0\.99[0-9]{3}\\r\\n$ ]]; then
    echo "ok   R? just after load: $settling"
else
    fail "R? just after load: $settling (expected near 0.99313)"
fi
check "noise" "$(control 'noise 0.00001')" ok
check "noise below 0" "$(control 'noise -1')" 'error: noise is a standard deviation, not below 0'
check "unknown command" "$(control 'flush')" 'error: unknown command flush (help lists them)'

exec 5<>"$root/ports/COM3"
raw "$root/ports/COM3"
check "D" "$(reply 5 'D\r')" '23.47\r\n'
check "air" "$(control 'air 19.5')" ok
check "D after air" "$(reply 5 'D\r')" '19.5\r\n'
check "air silent" "$(control 'air silent')" ok
check "D while silent" "$(reply 5 'D\r' 0.5)" ''
check "M? to the thermometer" "$(reply 5 'M?\r' 0.5)" ''

status=$(control status)
expected="bath 24.001 noise 0.000010 answers normal air silent COM1 $pty1 COM3 $pty3"
[[ $status == "ok knob READ ratio 1.00001 showing 0.99"*" $expected" ]] &&
    echo "ok   status: $status" || fail "status: $status"

check "unplug" "$(control unplug)" ok
# Linux ends a hung-up terminal's reads with end of file; others fail them with EIO.
gone=$(vanished 4)
[[ $gone =~ ^read=(EOF|EIO)\ write=EIO$ ]] && echo "ok   held port after unplug: $gone" ||
    fail "held port after unplug: $gone"
exec 4>&-
if (exec 6<>"$root/ports/COM1") 2>/dev/null; then fail "COM1 still opens after unplug"; else
    echo "ok   COM1 no longer opens"; fi
check "COM1 link kept, dangling" "$(readlink "$root/ports/COM1")" "$pty1 (unplugged)"
check "unplug twice" "$(control unplug)" 'error: COM1 is unplugged already'
plugged=$(control plug)
[[ $plugged =~ ^ok\ COM1\ (/dev/[^ ]+)\ \(Portasal\)$ ]] && echo "ok   plug: $plugged" ||
    fail "plug: $plugged"
check "COM1 link replaced" "$(readlink "$root/ports/COM1")" "${BASH_REMATCH[1]:-?}"
exec 4<>"$root/ports/COM1"
raw "$root/ports/COM1"
check "M? after plug" "$(reply 4 'M?\r')" '1,1\r\n'
exec 4>&- 5>&-

check "quit" "$(control quit)" ok
exec 3>&-
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.02; done
wait "$pid"
check "exit status after quit" "$?" 0
pid=
check "links after quit" "$(ls -A "$root/ports")" ''
grep -q '^COM1 < M?\\r\\r$' "$work/log" && grep -q '^COM1 > 1,2\\r\\n$' "$work/log" &&
    echo "ok   byte log" || fail "byte log: $(head -5 "$work/log")"

# --- stale links are replaced; a signal and the end of input both clean up -------------
root="$work/other"
mkdir -p "$root/ports"
ln -s /nonexistent/pts "$root/ports/COM7"
ln -s /nonexistent/pts "$root/ports/COM2"
start --root "$root" --port 7 --air-port 2 --quiet
[[ $(readlink "$root/ports/COM7") == /dev/* ]] && echo "ok   stale COM7 replaced" ||
    fail "stale COM7: $(readlink "$root/ports/COM7")"
exec 4<>"$root/ports/COM7"
raw "$root/ports/COM7"
check "M? on COM7" "$(reply 4 'M?\r')" '1,2\r\n'
exec 4>&-
kill -TERM "$pid"
wait "$pid"
check "exit status after SIGTERM" "$?" 0
pid=
exec 3>&-
check "links after SIGTERM" "$(ls -A "$root/ports")" ''

VESK_ROOT="$root" start --quiet
exec 3>&-
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.02; done
wait "$pid"
check "exit status at end of input" "$?" 0
pid=
check "links after end of input" "$(ls -A "$root/ports")" ''

file="$root/ports/COM1"
rm -rf "$root/ports" && mkdir -p "$root/ports" && echo keep >"$file"
rm -f "$work/control" && mkfifo "$work/control"
"$sim" --root "$root" --quiet <"$work/control" >"$work/out" 2>"$work/err" &
pid=$!
exec 3>"$work/control"
wait "$pid"
rc=$?
pid=
exec 3>&-
[[ $rc != 0 && $(cat "$file") == keep && $(ls -A "$root/ports") == COM1 ]] &&
    echo "ok   a file named COM1 is left alone" ||
    fail "a file named COM1: status $rc, $(cat "$work/err")"

if ((failures > 0)); then
    echo "$failures failure(s)"
    exit 1
fi
echo "smoke test passed"

#!/usr/bin/env bash
# Runs a Windows test program under Wine with files limited to LIMIT KiB, as on a disk that
# fills up: the write that crosses the limit is cut short and the next one fails (SIGXFSZ is
# ignored, so the write reports the failure instead of killing the program). The program is
# told the limit in VESK_FILE_LIMIT_BYTES.
#   under_file_limit.sh LIMIT_KIB WINE PROGRAM ARGS...
set -euo pipefail
limit=$1
wine=$2
shift 2
# The Wine server outlives the test and saves the prefix: it must not start under the limit.
wineserver=$(dirname "$(command -v "$wine")")/wineserver
if [[ -x $wineserver ]]; then "$wineserver" -p10 >/dev/null 2>&1 || true; fi
export VESK_FILE_LIMIT_BYTES=$((limit * 1024))
ulimit -f "$limit"
trap '' XFSZ
exec "$wine" "$@"

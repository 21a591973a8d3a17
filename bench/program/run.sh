#!/bin/bash
# Runs bench_program on a desktop of its own: Xvfb, the openbox window manager, the xcompmgr
# compositor and a D-Bus session, as on a user's desktop.
#
#   bench/program/run.sh [--size WxH] [BENCH_PROGRAM_OPTIONS...] RUNTIME [OTHER_RUNTIME]
#
# BENCH_PROGRAM names the benchmark when it is not build/bench/program/bench_program.
# Examples:
#   bench/program/run.sh build/runtime
#   bench/program/run.sh --runs 7 --without Siesta.mp3 old/runtime build/runtime
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bench=${BENCH_PROGRAM:-$here/../../build/bench/program/bench_program}
size=1024x768
if [ "${1:-}" = --size ]; then size=$2; shift 2; fi
[ -x "$bench" ] || { echo "no benchmark at $bench; build first or set BENCH_PROGRAM" >&2; exit 2; }
for tool in xvfb-run openbox xcompmgr dbus-run-session xprop; do
    command -v $tool >/dev/null || { echo "needs $tool (xvfb, openbox, xcompmgr, dbus, x11-utils)" >&2; exit 2; }
done
inner='
openbox >/dev/null 2>&1 & wm=$!
for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.1; done
xcompmgr >/dev/null 2>&1 & comp=$!
export XDG_RUNTIME_DIR=$(mktemp -d)
"$@"; rc=$?
kill $comp $wm 2>/dev/null; wait 2>/dev/null
rm -rf "$XDG_RUNTIME_DIR"
exit $rc
'
exec xvfb-run -a -s "-screen 0 ${size}x24" dbus-run-session -- bash -c "$inner" run.sh "$bench" "$@"

#!/bin/bash
# Builds and runs every benchmark and prints one table: each figure for the program, for the
# bare-window anchor (bench/anchor) measured in the same runs, alternating, and their ratio.
#
#   bench/run-all.sh [--build DIR] [--program RUNTIME] [--runs N] [--settle S] [--measure S]
#
#   --build DIR        the build folder (default: build); its benchmarks are built first
#   --program RUNTIME  the program folder to measure (default: DIR/runtime), e.g. an older build
#   --runs N           program and anchor runs each, for each of music on and off (default 5)
#   --settle S         seconds on the main window before the idle window opens (default 5)
#   --measure S        seconds of the idle window (default 20)
#
# Needs Xvfb, openbox, xcompmgr, dbus and x11-utils (see bench/program/run.sh). No sound card is
# needed: the program runs on SDL's dummy driver, the loop gap is heard through its disk driver.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$here/../build
program=
runs=5
settle=5
measure=20
while [ $# -gt 0 ]; do
    case $1 in
        --build) build=$2; shift 2 ;;
        --program) program=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --settle) settle=$2; shift 2 ;;
        --measure) measure=$2; shift 2 ;;
        *) sed -n '2,14p' "$0" >&2; exit 2 ;;
    esac
done
build=$(cd "$build" && pwd)
program=${program:-$build/runtime}
anchor=$build/bench/anchor/bench_anchor

targets="sorel-tarot bench_program bench_anchor bench_speechlatency bench_table"
# The loop gap needs libmpg123 when configured; without it the row stays out of the table.
if cmake --build "$build" --target help 2>/dev/null | grep -qw bench_loopgap; then
    targets="$targets bench_loopgap"
fi
cmake --build "$build" --target $targets >&2

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export BENCH_PROGRAM=$build/bench/program/bench_program
common=(--runs "$runs" --settle "$settle" --measure "$measure" --splash-ms 0)

echo "start-up, memory, idle and exit with the music on ($runs runs each, alternating)" >&2
"$here/program/run.sh" "${common[@]}" "$program" "$anchor" | tee "$out/on" >&2
echo "idle with the music off" >&2
"$here/program/run.sh" "${common[@]}" --without Siesta.mp3 "$program" "$anchor" \
    | tee "$out/off" >&2
echo "the splash at its full length" >&2
"$here/program/run.sh" --runs 3 --settle 0 --measure 1 "$program" | tee "$out/splash" >&2
if [ -x "$build/bench/music/bench_loopgap" ]; then
    echo "the music's loop gap" >&2
    "$build/bench/music/bench_loopgap" 2>/dev/null | tee "$out/loop" >&2 || true
fi
echo "laying and turning cards" >&2
for layout in large small; do
    flag=
    [ $layout = small ] && flag=--small
    QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy "$build/bench/table/bench_table" $flag \
        2>/dev/null | tee -a "$out/table" >&2 || true
done
echo "speech: first sound" >&2
SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=offscreen "$build/bench/speech/bench_speechlatency" \
    --rounds 1 2>/dev/null | tee "$out/speech" >&2 || true

# "= [A|B] key value" lines from the benchmarks; prints the value or "-".
figure() { # file side key
    awk -v side="$2" -v key="$3" '
        side != "" && $1 == "=" && $2 == side && $3 == key { print $4; found = 1; exit }
        side == "" && $1 == "=" && $2 == key { print $3; found = 1; exit }
        END { if (!found) print "-" }' "$out/$1"
}
row() { # label program anchor target
    local ratio=-
    if [ "$2" != - ] && [ "$3" != - ]; then
        ratio=$(awk -v a="$2" -v b="$3" 'BEGIN { if (b > 0) printf "%.2fx", a / b; else print "-" }')
    fi
    printf '| %-38s | %10s | %10s | %7s | %-16s |\n' "$1" "$2" "$3" "$ratio" "$4"
}
round() { awk -v v="$1" -v d="${2:-1}" 'BEGIN { if (v == "-") print v; else printf "%.*f", d, v }'; }

printf '\n| %-38s | %10s | %10s | %7s | %-16s |\n' figure program anchor ratio target
printf '|%s|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..40})" "$(printf -- '-%.0s' {1..12})" \
    "$(printf -- '-%.0s' {1..12})" "$(printf -- '-%.0s' {1..9})" "$(printf -- '-%.0s' {1..18})"
for key in first_window_ms main_window_ms; do
    label="start-up to first window (ms)"
    target=
    [ $key = main_window_ms ] && label="start-up to main window (ms)" && target="<= 1.5x"
    row "$label" "$(round "$(figure on A $key)")" "$(round "$(figure on B $key)")" "$target"
done
row "peak memory (MiB)" "$(round "$(figure on A peak_rss_mib)")" \
    "$(round "$(figure on B peak_rss_mib)")" ""
row "steady memory (MiB)" "$(round "$(figure on A steady_rss_mib)")" \
    "$(round "$(figure on B steady_rss_mib)")" "<= 1.3x"
row "idle, music on (% of a core)" "$(round "$(figure on A idle_cpu_percent)" 2)" \
    "$(round "$(figure on B idle_cpu_percent)" 2)" "<= 0.25 %"
row "idle, music off (% of a core)" "$(round "$(figure off A idle_cpu_percent)" 2)" \
    "$(round "$(figure off B idle_cpu_percent)" 2)" "<= 0.05 %"
row "idle wake-ups, music on (/s)" "$(round "$(figure on A idle_wakeups_per_s)")" \
    "$(round "$(figure on B idle_wakeups_per_s)")" ""
row "idle wake-ups, music off (/s)" "$(round "$(figure off A idle_wakeups_per_s)" 2)" \
    "$(round "$(figure off B idle_wakeups_per_s)" 2)" "<= 1 /s"
row "exit on SIGTERM (ms)" "$(round "$(figure on A quit_ms)")" "$(round "$(figure on B quit_ms)")" \
    "<= 50 ms"
row "splash (ms)" "$(round "$(figure splash A splash_ms)")" - "5000 +- 20"
[ -f "$out/loop" ] && row "music loop gap beyond the file (ms)" \
    "$(round "$(figure loop "" loop_gap_ms)" 2)" - "0 ms"
[ -f "$out/loop" ] && row "music cut at each loop (ms)" \
    "$(round "$(figure loop "" loop_cut_ms)" 2)" - ""
for voice in espeak-ng flite; do
    row "speak to first sound, $voice (ms)" \
        "$(round "$(figure speech "" speech_first_sound_ms_$voice)")" - "<= 25 ms"
done
for layout in large small; do
    row "lay a Celtic Cross, $layout (ms)" "$(round "$(figure table "" lay_ms_$layout)" 2)" - \
        "as before"
    row "turn a card, $layout (ms)" "$(round "$(figure table "" turn_ms_$layout)" 2)" - "<= 2 ms"
done

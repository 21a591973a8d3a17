#!/bin/bash
# Runs the random-input test of one layout with one seed after another until the time is up.
#   scripts/run-monkey.sh TST_MONKEY LAYOUT SECONDS [FIRST_SEED] [EVENTS]
# LAYOUT is large or small. Stops at the first failure, whose output names the seed to replay.
set -uo pipefail
binary=$1 layout=$2 seconds=$3 seed=${4:-1} events=${5:-3000}
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
start=$SECONDS runs=0
while (( SECONDS - start < seconds )); do
    if ! SOREL_MONKEY_SEED=$seed SOREL_MONKEY_EVENTS=$events "$binary" "randomInput:$layout" \
        > /tmp/monkey-$layout-last.txt 2>&1; then
        cat /tmp/monkey-$layout-last.txt
        echo "monkey: $layout failed with seed $seed after $runs clean runs"
        exit 1
    fi
    runs=$((runs + 1)) seed=$((seed + 1))
done
echo "monkey: $layout clean: $runs runs of $events events (seeds up to $((seed - 1))) in $((SECONDS - start)) s"

#!/bin/bash
# Starts the real program on a real desktop (Xvfb, the openbox window manager, a compositor,
# a D-Bus session with the accessibility bus) in both layouts and checks from outside what a
# user sees: the splash, Mireva and her balloon in front, dialogs in front of the main window,
# the backdrop out of reach, exact window titles, and a clean end on SIGTERM.
#
#   tests/desktop/desktop-check.sh RUNTIME_DIR [OUT_DIR]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
runtime=$(cd "$1" && pwd)
out=${2:-$(mktemp -d)}
mkdir -p "$out"
out=$(cd "$out" && pwd)

if [ -z "${DESKTOP_CHECK_INNER:-}" ]; then
    rc=0
    for size in 1024x768 800x600; do
        echo "== desktop check at $size"
        DESKTOP_CHECK_INNER=$size xvfb-run -a -s "-screen 0 ${size}x24" \
            dbus-run-session -- bash "$0" "$runtime" "$out" || rc=1
    done
    [ $rc = 0 ] && echo "desktop check passed" || echo "desktop check FAILED (screenshots in $out)"
    exit $rc
fi

size=$DESKTOP_CHECK_INNER
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR=$(mktemp -d)
unset QT_QPA_PLATFORM
failures=0
fail() { echo "FAIL ($size): $*"; failures=$((failures + 1)); }
pass() { echo "ok ($size): $*"; }
press() { /usr/bin/python3 "$here/press.py" "$@"; }
shot() { import -window root "$out/$size-$1.png"; echo "$out/$size-$1.png"; }
# Mean brightness (0..1) of a part of a screenshot: WIDTHxHEIGHT+X+Y.
brightness() { convert "$1" -crop "$2" +repage -colorspace Gray -format '%[fx:mean]' info:; }
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g'; }
title() { xdotool getwindowname "$1"; }
index_of() { local i=0; for w in $(stacking); do [ "$w" = "$1" ] && { echo $i; return; }; i=$((i + 1)); done; echo -1; }
window_named() { for w in $(stacking); do [ "$(title "$w")" = "$1" ] && echo "$w"; done; }

openbox >/dev/null 2>&1 &
for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.1; done
xcompmgr >/dev/null 2>&1 &
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
sleep 1

cd "$runtime"
./sorel-tarot >"$out/$size-program.log" 2>&1 &
pid=$!

# The splash: its red title is on screen two seconds in.
sleep 2
splash=$(shot splash)
red=$(convert "$splash" -format %c histogram:info:- | awk '/#FF0000/ {n += $1} END {print n + 0}')
[ "$red" -gt 300 ] && pass "splash title visible" || fail "splash title not visible ($red red pixels)"

sleep 5
backdrop_caption="Sorel Tarot - Orvanel - Mireva Edition v.9.0"
if [ "$size" = 800x600 ]; then
    main_caption="Sorel Tarot - Orvanel - Mireva Edition - v.9.0"
    mireva_area=40x50+28+140
else
    main_caption="Sorel Tarot - Orvanel - Mireva Edition v.9.0"
    mireva_area=100x100+30+60
fi
main=$(for w in $(window_named "$main_caption"); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE | grep -q DESKTOP || echo "$w"; done | tail -1)
figure=$(window_named Mireva | head -1)
[ -n "$main" ] && pass "main window titled exactly \"$main_caption\"" || fail "no main window titled \"$main_caption\""

# Mireva stands in front of the main window.
main_shot=$(shot main)
level=$(brightness "$main_shot" "$mireva_area")
awk "BEGIN {exit !($level > 0.1)}" && pass "Mireva visible ($level)" || fail "Mireva not visible ($level)"
[ "$(index_of "$figure")" -gt "$(index_of "$main")" ] && pass "Mireva above the main window" ||
    fail "Mireva below the main window"

# Her balloon when she reads.
if [ "$size" = 800x600 ]; then
    press "Your question" "Will I find a new job?" && press "Mireva Read"
else
    press "Mireva Reads Card"
fi
sleep 1.5
balloon_shot=$(shot balloon)
balloon=$(xdotool search --onlyvisible --name '^Mireva$' | grep -vx "$(printf %d "$figure")" | head -1)
if [ -n "$balloon" ]; then
    eval "$(xdotool getwindowgeometry --shell "$balloon")"
    level=$(brightness "$balloon_shot" "$((WIDTH / 2))x$((HEIGHT / 3))+$((X + WIDTH / 4))+$((Y + HEIGHT / 3))")
    awk "BEGIN {exit !($level > 0.3)}" && pass "balloon visible ($level)" || fail "balloon hidden ($level)"
else
    fail "no balloon window shown"
fi

# Two information windows stay in front of the main window, also when it is activated.
press "FAQ" && sleep 1 && press "Program History" && sleep 1
xdotool windowactivate --sync "$main" 2>/dev/null; sleep 0.5
shot dialogs >/dev/null
dialogs=$(window_named "Sorel Tarot - Mireva Edition v.9.0")
[ "$(echo "$dialogs" | wc -w)" = 2 ] || fail "expected two information windows, found: $dialogs"
for d in $dialogs; do
    [ "$(index_of "$d")" -gt "$(index_of "$main")" ] && pass "information window $d in front" ||
        fail "information window $d behind the main window"
    xprop -id "$d" _NET_WM_ALLOWED_ACTIONS | grep -q _NET_WM_ACTION_MOVE &&
        fail "information window $d can be moved"
done

# A minimised information window comes back when it is chosen again.
faq=$(echo "$dialogs" | head -1)
if [ -n "$faq" ]; then
    xdotool windowminimize "$faq" 2>/dev/null; sleep 0.5
    xprop -id "$faq" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN || fail "FAQ could not be minimised"
    press "FAQ" && sleep 1
    xdotool search --onlyvisible --name '^Sorel Tarot - Mireva Edition v.9.0$' | grep -qx "$(printf %d "$faq")" &&
        pass "a minimised FAQ comes back when chosen" || fail "a minimised FAQ stays away when chosen"
fi

# The backdrop is a desktop window: never activated, not in the task switcher.
backdrop=$(for w in $(window_named "$backdrop_caption"); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE | grep -q DESKTOP && echo "$w"; done)
[ -n "$backdrop" ] && pass "backdrop is a desktop window" || fail "no desktop-type backdrop"
for _ in 1 2 3; do
    xdotool key alt+Tab; sleep 0.3
    [ "$(printf 0x%x "$(xdotool getactivewindow 2>/dev/null || echo 0)")" = "$backdrop" ] &&
        fail "Alt+Tab activated the backdrop"
done
xprop -id "$main" _NET_WM_ALLOWED_ACTIONS | grep -q _NET_WM_ACTION_MOVE &&
    [ "$size" = 800x600 ] && fail "the small main window can be moved"

# Every title bar reads exactly its caption.
for w in $(stacking); do
    case "$(title "$w")" in
        "Sorel Tarot - Orvanel - Mireva Edition v.9.0" | "Sorel Tarot - Orvanel - Mireva Edition - v.9.0" | \
            "Sorel Tarot - Mireva Edition v.9.0" | "Sorel Tarot - Mireva Edition - v.9.0" | Mireva) ;;
        *) fail "unexpected title \"$(title "$w")\"" ;;
    esac
done

# SIGTERM ends the program within a second.
kill -TERM "$pid"
for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$pid" 2>/dev/null; then
    fail "still running a second after SIGTERM"
    kill -KILL "$pid"
else
    pass "SIGTERM ended the program"
fi
exit $((failures > 0))

#!/usr/bin/env bash
# Rebuilds the background music from its score:
#   1. compiles siesta_midi.cpp,
#   2. writes content/music/siesta.mid,
#   3. renders it with FluidSynth and the General MIDI sound font of the system,
#   4. trims, normalises and encodes it to content/music/Siesta.mp3.
#
# Needs: g++ (C++20), fluidsynth, fluid-soundfont-gm, sox, lame.
# Usage: tools/music/render.sh            (from any directory)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out_dir="$(cd "$here/../../content/music" && pwd)"
soundfont="${SOUNDFONT:-/usr/share/sounds/sf2/FluidR3_GM.sf2}"

for tool in g++ fluidsynth sox lame; do
    command -v "$tool" >/dev/null || { echo "render.sh: $tool is missing" >&2; exit 1; }
done
[ -r "$soundfont" ] || { echo "render.sh: sound font $soundfont not found" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

echo "== building siesta_midi"
g++ -std=c++20 -O2 -Wall -Wextra -Wpedantic -o "$work/siesta_midi" "$here/siesta_midi.cpp"

echo "== writing siesta.mid"
"$work/siesta_midi" "$out_dir/siesta.mid"

echo "== rendering with FluidSynth"
fluidsynth -ni -q -g 0.5 -o audio.file.format=s24 -F "$work/raw.wav" -r 44100 \
    "$soundfont" "$out_dir/siesta.mid"

echo "== trimming and normalising"
# Cut the silence before the first note and after the reverb has died away,
# keep the fades very short so the track loops without a gap or a click.
sox -R "$work/raw.wav" "$work/trimmed.wav" \
    silence 1 0.005 -70d reverse silence 1 0.005 -60d reverse
sox -R "$work/trimmed.wav" -b 16 "$work/siesta.wav" \
    fade t 0.005 -0 0.25 norm -1.5 dither -s

echo "== encoding Siesta.mp3"
lame --quiet -b 160 -m j -q 2 --resample 44.1 \
    --tt "Siesta in Granada" --tc "Background music of Sorel Tarot" \
    "$work/siesta.wav" "$out_dir/Siesta.mp3"

echo "length: $(soxi -d "$work/siesta.wav")"
ls -l "$out_dir/siesta.mid" "$out_dir/Siesta.mp3"

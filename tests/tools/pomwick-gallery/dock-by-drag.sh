#!/usr/bin/env bash
# dock-by-drag.sh GALLERY: under a display, pops the gallery's panel out, drags the detached window's
# header onto the dock zone with real pointer events (xdotool) and expects the panel to dock.
set -euo pipefail
gallery=$1
out=$(mktemp)
trap 'rm -f "$out"' EXIT

# One attempt: start the gallery, drag, report. Pointer events under a loaded machine can arrive
# late, so the drag moves in small, paced steps and the whole attempt is tried up to three times.
attempt() {
: >"$out"
"$gallery" --dock-test >"$out" 2>/dev/null &
pid=$!
for _ in $(seq 200); do
    grep -q '^zone ' "$out" && break
    kill -0 "$pid" 2>/dev/null || { echo "gallery ended early"; cat "$out"; return 1; }
    sleep 0.05
done
read -r _ hx hy < <(grep '^header ' "$out")
read -r _ zx zy < <(grep '^zone ' "$out")
echo "dragging the header from $hx,$hy to $zx,$zy"
xdotool mousemove "$hx" "$hy"
sleep 0.2
xdotool mousedown 1
sleep 0.1
steps=12
for i in $(seq 1 $steps); do
    xdotool mousemove $((hx + (zx - hx) * i / steps)) $((hy + (zy - hy) * i / steps))
    sleep 0.1
done
sleep 0.5
xdotool mouseup 1
status=0
wait "$pid" || status=$?
cat "$out"
grep -q '^docked' "$out" || { echo "the panel did not dock"; return 1; }
return "$status"
}

for try in 1 2 3; do
    if attempt; then
        exit 0
    fi
    echo "attempt $try did not dock"
done
exit 1

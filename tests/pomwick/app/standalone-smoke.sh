#!/usr/bin/env bash
# Starts the application under Xvfb in a temporary home, waits for its window, lets it quit itself
# and checks that it exited cleanly and saved its settings.
set -euo pipefail
app=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"

status=0
xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
    "$0" --quit-after-ms 6000 >"$1/app.log" 2>&1 &
    pid=$!
    for _ in $(seq 1 100); do
        if xwininfo -root -tree 2>/dev/null | grep -q "\"Pomwick Tumblet\""; then
            echo window > "$1/window"
            break
        fi
        sleep 0.1
    done
    if [[ -n "${SMOKE_SCREENSHOT:-}" ]] && command -v import >/dev/null; then
        sleep 1; import -window root "$SMOKE_SCREENSHOT" || true
    fi
    wait "$pid"
' "$app" "$home" || status=$?

if [[ ! -f "$home/window" ]]; then
    echo "The application window never appeared."; cat "$home/app.log"; exit 1
fi
if [[ $status -ne 0 ]]; then
    echo "The application exited with status $status."; cat "$home/app.log"; exit 1
fi
# Xvfb's only OpenGL is Mesa's software rasteriser (or none): the software renderer draws the stage,
# and the stage says so in one line.
if ! grep -q "^Paper stage draws with software: " "$home/app.log"; then
    echo "The stage did not say that the software renderer draws it."; cat "$home/app.log"; exit 1
fi
if [[ ! -f "$XDG_CONFIG_HOME/Pomwick Tumblet.settings" ]]; then
    echo "The application did not save its settings in XDG_CONFIG_HOME."; ls -R "$home"; exit 1
fi
echo "The application started, showed its window and quit cleanly."

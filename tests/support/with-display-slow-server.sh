#!/usr/bin/env bash
# with-display against a server that never says it is ready the first time it is started (as a
# server starting on a busy machine): the wrapper must stop it, start another and run the command,
# not wait for the first one to exit by itself.
set -euo pipefail
with_display=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
real_xvfb=$(command -v Xvfb)
cat >"$work/Xvfb" <<SERVER
#!/usr/bin/env bash
echo started >>"$work/starts"
if [[ \$(wc -l <"$work/starts") -eq 1 ]]; then exec sleep 600; fi
exec "$real_xvfb" "\$@"
SERVER
chmod +x "$work/Xvfb"
status=0
PATH="$work:$PATH" POMWICK_DISPLAY_START_SECONDS=1 timeout 60 "$with_display" bash -c 'xprop -root >/dev/null' || status=$?
starts=$(wc -l <"$work/starts")
# (A busy machine may need more than one more start at one second each.)
if [[ $status -ne 0 || $starts -lt 2 ]]; then
    echo "with-display exited with $status after $starts server starts (expected 0 after 2 or more)." >&2
    exit 1
fi

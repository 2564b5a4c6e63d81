#!/usr/bin/env bash
# measure-load against a process of known cost: a copy of the shell under a name with spaces and a
# parenthesis (as /proc/PID/stat shows it, "(busy loop) 1 2)") runs a loop that keeps its own CPU
# time, read through its own getrusage (the shell's `times`), at half of the wall time since it
# started, part of it in the kernel (opening /dev/null). Whatever window the script measures, the
# loop has used half of it, so the script must read about 50 % of one core. A parse that counted the
# fields from the first space or the first ")" reads other fields; one that missed the system time
# reads far less. The loop catches up when the machine keeps it waiting, so a busy machine moves
# the figure by no more than the loop's lag at the window's two ends.
set -euo pipefail
measure_load=$1
work=$(mktemp -d)
loop=
trap '[[ -n "$loop" ]] && { kill "$loop" 2>/dev/null || true; wait "$loop" 2>/dev/null || true; }; rm -rf "$work"' EXIT
shell="$work/busy loop) 1 2"
cp "$(command -v bash)" "$shell"
mkfifo "$work/pause"
"$shell" -c '
    permille=$1 pause=$2 file=$3
    exec 3<>"$pause"
    cpu=0 wall=0
    read_cpu() {
        local user system
        times >"$file"
        read -r user system <"$file"
        [[ $user =~ ^([0-9]+)m([0-9]+)\.([0-9]{3})s$ ]]
        cpu=$((BASH_REMATCH[1] * 60000 + BASH_REMATCH[2] * 1000 + 10#${BASH_REMATCH[3]}))
        [[ $system =~ ^([0-9]+)m([0-9]+)\.([0-9]{3})s$ ]]
        cpu=$((cpu + BASH_REMATCH[1] * 60000 + BASH_REMATCH[2] * 1000 + 10#${BASH_REMATCH[3]}))
    }
    read_wall() { local now=${EPOCHREALTIME/[.,]/}; wall=$((now / 1000)); }
    read_cpu; read_wall
    cpu0=$cpu wall0=$wall
    while :; do
        read_cpu; read_wall
        if (((cpu - cpu0) * 1000 < permille * (wall - wall0))); then
            for ((i = 0; i < 40; i++)); do : </dev/null; done
        else
            read -r -t 0.004 -u 3 || true
        fi
    done
' burner 500 "$work/pause" "$work/times" &
loop=$!
out=$(POMWICK_MEASURE_SECONDS=4 "$measure_load" --process "$loop")
echo "$out"
figure=$(sed -n 's/^process [0-9]*: \([0-9.]*\) % of one core over .*$/\1/p' <<<"$out")
[[ -n "$figure" ]] || { echo "measure-load printed no figure." >&2; exit 1; }
if ! awk -v f="$figure" 'BEGIN { exit !(f >= 44 && f <= 56) }'; then
    echo "measure-load read $figure % for a loop that uses 50 % of one core." >&2
    exit 1
fi

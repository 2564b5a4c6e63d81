#!/usr/bin/env bash
# measure-load against a process of known cost: a copy of the shell under a name with spaces and a
# parenthesis (as /proc/PID/stat shows it, "(busy loop) 1 2)") waits until the script's window has
# begun, then burns a quarter of a second of processor time, read through its own getrusage (the shell's
# `times`), part of it in the kernel (opening /dev/null), and waits again. The script must read that
# quarter second. A parse that counted the fields from the first space or the first ")" reads other
# fields; one that missed the system time reads far less. The loop is idle at both ends of the
# window, so a busy machine only makes it take longer: it needs a thirtieth of a core over the 8 s.
set -euo pipefail
measure_load=$1
work=$(mktemp -d)
loop=
trap '[[ -n "$loop" ]] && { kill "$loop" 2>/dev/null || true; wait "$loop" 2>/dev/null || true; }; rm -rf "$work"' EXIT
shell="$work/busy loop) 1 2"
cp "$(command -v bash)" "$shell"
mkfifo "$work/go"
"$shell" -c '
    go=$1 file=$2 report=$3 budget=$4
    exec 3<>"$go"
    cpu=0
    read_cpu() {
        local user system
        times >"$file"
        read -r user system <"$file"
        [[ $user =~ ^([0-9]+)m([0-9]+)\.([0-9]{3})s$ ]]
        cpu=$((BASH_REMATCH[1] * 60000 + BASH_REMATCH[2] * 1000 + 10#${BASH_REMATCH[3]}))
        [[ $system =~ ^([0-9]+)m([0-9]+)\.([0-9]{3})s$ ]]
        cpu=$((cpu + BASH_REMATCH[1] * 60000 + BASH_REMATCH[2] * 1000 + 10#${BASH_REMATCH[3]}))
    }
    read -r -u 3 _
    read_cpu
    start=$cpu
    while ((cpu - start < budget)); do
        for ((i = 0; i < 40; i++)); do : </dev/null; done
        read_cpu
    done
    echo $((cpu - start)) >"$report"
    read -r -u 3 _
' burner "$work/go" "$work/times" "$work/burned" 250 &
loop=$!
exec 4< <(POMWICK_MEASURE_SECONDS=8 "$measure_load" --process "$loop")
read -r line <&4
echo "$line"
[[ $line == measuring* ]] || { echo "measure-load did not say when its window began." >&2; exit 1; }
echo go >"$work/go"
out=$(cat <&4)
echo "$out"
[[ -s "$work/burned" ]] || { echo "the loop had not burned its quarter second when the window ended." >&2; exit 1; }
burned=$(<"$work/burned")
used=$(sed -n 's/^process [0-9]*: [0-9.]* % of one core over .* (\([0-9.]*\) s of processor time)$/\1/p' <<<"$out")
[[ -n "$used" ]] || { echo "measure-load printed no processor time." >&2; exit 1; }
echo "the loop counted $burned ms of its own processor time"
# The script reads whole clock ticks (10 ms) at each end of the window.
if ! awk -v u="$used" -v b="$burned" 'BEGIN { d = u * 1000 - b; exit !(d >= -40 && d <= 40) }'; then
    echo "measure-load read $used s for a loop that used $burned ms." >&2
    exit 1
fi

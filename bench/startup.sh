#!/bin/bash
# Start-up benchmark: time from exec to the first visible window and the
# resident memory once the window is visible, for quorvel, for a bare Qt
# window of the same size (the floor of the stack, build/bench/barewindow)
# and, when one is named, a reference program such as kshutdown or qshutdown,
# in the same run under a private Xvfb with a session bus. Prints each and the
# ratios quorvel / bare window and quorvel / reference.
#
#   bench/startup.sh [path/to/quorvel] [runs] [reference program]
#
# Needs Xvfb and xdotool. Not part of the test run.
set -u

here=$(cd "$(dirname "$0")" && pwd)
quorvel=${1:-$here/../build/bin/quorvel}
runs=${2:-5}
reference=${3:-}

for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "startup.sh: $tool fehlt" >&2; exit 2; }
done
[ -x "$quorvel" ] || { echo "startup.sh: $quorvel nicht gefunden (erst bauen)" >&2; exit 2; }

. "$here/session.sh"
start_session startup.sh 150

now_us() { echo $(( $(date +%s%N) / 1000 )); }

# One run: prints "<microseconds to visible window> <VmRSS kB>", or nothing.
measure() {
    local t0 t1 pid rss
    t0=$(now_us)
    "$@" >/dev/null 2>&1 &
    pid=$!
    # Polled by hand: xdotool's own --sync waits half a second between tries,
    # too coarse for a start-up time.
    local deadline=$((t0 + 30000000))
    until xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1; do
        if [ "$(now_us)" -gt "$deadline" ] || ! kill -0 "$pid" 2>/dev/null; then
            kill "$pid" 2>/dev/null
            wait "$pid" 2>/dev/null
            return
        fi
        sleep 0.005
    done
    t1=$(now_us)
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null)
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    echo "$((t1 - t0)) ${rss:-0}"
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'; }

# Runs a program several times; prints "<median ms> <median kB>".
bench() {
    local times=() rsses=() out
    for _ in $(seq "$runs"); do
        out=$(measure "$@")
        [ -n "$out" ] || continue
        times+=("${out% *}")
        rsses+=("${out#* }")
    done
    [ ${#times[@]} -gt 0 ] || return 1
    local t r
    t=$(printf '%s\n' "${times[@]}" | median)
    r=$(printf '%s\n' "${rsses[@]}" | median)
    awk -v t="$t" -v r="$r" 'BEGIN { printf "%.1f %d\n", t / 1000, r }'
}

printf '%-10s %14s %14s\n' "Programm" "Start (ms)" "RSS (kB)"
if ! q=$(bench "$quorvel"); then
    echo "startup.sh: quorvel zeigte kein Fenster" >&2
    exit 1
fi
printf '%-10s %14s %14s\n' quorvel ${q}

# quorvel's window: 608 x 522 client pixels below a one-row menu bar.
bare=$here/../build/bench/barewindow
if [ -x "$bare" ] && b=$(bench "$bare" 608 545); then
    printf '%-10s %14s %14s\n' "Qt-Fenster" ${b}
    read -r qt qr <<<"$q"
    read -r bt br <<<"$b"
    awk -v qt="$qt" -v bt="$bt" 'BEGIN { printf "Verhältnis Startzeit quorvel/leeres Qt-Fenster: %.2f\n", qt / bt }'
else
    echo "Kein leeres Qt-Fenster (build/bench/barewindow) gebaut; kein Verhältnis zum Boden"
fi

if [ -z "$reference" ]; then
    echo "Kein Vergleichsprogramm angegeben; keine Verhältnisse"
elif ! command -v "$reference" >/dev/null; then
    echo "$reference ist nicht installiert; keine Verhältnisse"
elif k=$(bench "$reference"); then
    name=$(basename "$reference")
    printf '%-10s %14s %14s\n' "$name" ${k}
    read -r qt qr <<<"$q"
    read -r kt kr <<<"$k"
    awk -v qt="$qt" -v kt="$kt" -v qr="$qr" -v kr="$kr" -v n="$name" 'BEGIN {
        printf "Verhältnis Startzeit quorvel/%s: %.2f\n", n, qt / kt
        printf "Verhältnis Speicher  quorvel/%s: %.2f\n", n, qr / kr
    }'
else
    echo "$reference zeigte kein Fenster; keine Verhältnisse"
fi

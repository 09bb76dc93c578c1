#!/bin/bash
# Countdown benchmark: time from exec to the first visible window for an
# adjustable countdown and the six always-on-top countdowns, each counting a
# saved duration from a program folder of its own, under a private Xvfb; then
# the processor time one always-on-top countdown uses while it counts for
# 30 seconds (its timers only; near zero is right), beside an adjustable
# countdown's. Beside each start-up time, the ratio to a bare Qt window of the
# same size (build/bench/barewindow), the floor of the stack.
#
#   bench/countdowns.sh [build/bin] [runs] [idle seconds]
#
# Needs Xvfb, xdotool and the build (build/bench). Not part of the test run.
set -u

here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-$here/../build/bin}
runs=${2:-5}
idle=${3:-30}
programs=(tikosperren1 pinnatikruhezustand pinnatiksperren pinnatikneustarten pinnatikherunterfahren
          pinnatikstandby pinnatikabmelden)

for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "countdowns.sh: $tool fehlt" >&2; exit 2; }
done
for p in "${programs[@]}"; do
    [ -x "$bin/$p" ] || { echo "countdowns.sh: $bin/$p nicht gefunden (erst bauen)" >&2; exit 2; }
done
stopwatch=$here/../build/bench/firstmap
[ -x "$stopwatch" ] || { echo "countdowns.sh: $stopwatch nicht gefunden (erst bauen)" >&2; exit 2; }

. "$here/session.sh"
start_session countdowns.sh 260
mkdir -p "$work/folder"

# One program folder: the programs, their durations (an hour, so nothing
# fires) and stubs in place of the actions.
for p in "${programs[@]}"; do cp "$bin/$p" "$work/folder/"; done
printf '01:00:00\r\n' > "$work/folder/TextBox15.txt"
for a in ruhezustand sperren neustarten herunterfahren standby abmelden; do
    printf '01:00:00\r\n' > "$work/folder/TextBox$a.txt"
    printf '#!/bin/sh\nexit 0\n' > "$work/folder/$a"
    chmod +x "$work/folder/$a"
done
cd "$work/folder" || exit 2

# One run of a command: prints the microseconds from exec to its window's
# map and the window's width and height, or nothing. The X server reports the
# map; nothing is polled.
measure() { "$stopwatch" "$@" 2>/dev/null | awk '{ print $1, $3, $4 }'; }

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'; }

# Runs a program and a bare Qt window of the program's size by turns, so
# that a machine getting busier or quieter meanwhile weighs on both alike;
# prints "<median ms> <bare median ms or -> <width> <height>".
bench() {
    local p=$1 out size= w h
    local -a times=() bares=()
    for _ in $(seq "$runs"); do
        out=$(measure "$p")
        [ -n "$out" ] || continue
        times+=("${out%% *}")
        size=${out#* }
        read -r w h <<<"$size"
        [ -x "$bare" ] || continue
        out=$(measure "$bare" "$w" "$h")
        [ -n "$out" ] && bares+=("${out%% *}")
    done
    [ ${#times[@]} -gt 0 ] || return 1
    local t b=-
    t=$(printf '%s\n' "${times[@]}" | median)
    [ ${#bares[@]} -gt 0 ] && b=$(printf '%s\n' "${bares[@]}" | median)
    echo "$t $b $size"
}

bare=$here/../build/bench/barewindow
printf '%-24s %12s %12s %10s\n' "Programm" "Start (ms)" "Qt-Fenster" "Verhältnis"
for p in "${programs[@]}"; do
    if ! out=$(bench "./$p"); then
        printf '%-24s %12s\n' "$p" "kein Fenster"
        continue
    fi
    read -r t b _ <<<"$out"
    awk -v p="$p" -v t="$t" -v b="$b" 'BEGIN {
        if (b == "-") printf "%-24s %12.1f %12s %10s\n", p, t / 1000, "-", "-"
        else printf "%-24s %12.1f %12.1f %10.2f\n", p, t / 1000, b / 1000, t / b
    }'
done

# Processor time while counting: user + system ticks of the process over the
# idle period, as a share of one processor; the adjustable countdown, which
# only counts, for comparison.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
for p in tikosperren1 pinnatiksperren; do
    "./$p" >/dev/null 2>&1 &
    pid=$!
    until xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1; do
        kill -0 "$pid" 2>/dev/null || { echo "countdowns.sh: $p zeigte kein Fenster" >&2; exit 1; }
        sleep 0.05
    done
    sleep 2
    before=$(ticks "$pid")
    sleep "$idle"
    after=$(ticks "$pid")
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    awk -v p="$p" -v d=$((after - before)) -v hz="$hz" -v s="$idle" 'BEGIN {
        printf "%s zählt %d s: %.2f s Prozessorzeit (%.2f %% eines Prozessors)\n", p, s, d / hz, 100 * d / hz / s
    }'
done

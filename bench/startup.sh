#!/bin/bash
# Start-up benchmark: time from exec to the first window's map and the
# resident memory at that moment, for quorvel, for a bare Qt
# window of the same size (the floor of the stack, build/bench/barewindow)
# and the peers named (programs of the same field such as kshutdown and
# qshutdown; bench/peers.sh installs those two and names them), in the same
# run under a private Xvfb with a session bus. Prints each, the ratio
# quorvel / bare window and, beside it, each peer's own ratio to the bare
# window and quorvel's to the peer.
#
#   bench/startup.sh [path/to/quorvel] [runs] [peer program ...]
#
# Needs Xvfb and the build (build/bench). Not part of the test run.
set -u

here=$(cd "$(dirname "$0")" && pwd)
quorvel=${1:-$here/../build/bin/quorvel}
runs=${2:-5}
shift 2 2>/dev/null || shift $#
peers=()
for p in "$@"; do
    if command -v "$p" >/dev/null; then
        peers+=("$p")
    else
        echo "$p ist nicht installiert; kein Vergleich mit ihm"
    fi
done

command -v Xvfb >/dev/null || { echo "startup.sh: Xvfb fehlt" >&2; exit 2; }
[ -x "$quorvel" ] || { echo "startup.sh: $quorvel nicht gefunden (erst bauen)" >&2; exit 2; }
stopwatch=$here/../build/bench/firstmap
[ -x "$stopwatch" ] || { echo "startup.sh: $stopwatch nicht gefunden (erst bauen)" >&2; exit 2; }

. "$here/session.sh"
start_session startup.sh 150

# One run: prints "<microseconds from exec to the window's map> <VmRSS kB>",
# or nothing. The X server reports the map; nothing is polled.
measure() { "$stopwatch" "$@" 2>/dev/null | awk '{ print $1, $2 }'; }

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'; }

# Results of one program's runs, one "<microseconds> <kB>" line each.
results() { printf '%s\n' "$1" | sed '/^$/d'; }

# "<median ms> <median kB>" of one program's runs, or nothing.
summary() {
    local lines t r
    lines=$(results "$1")
    [ -n "$lines" ] || return 1
    t=$(awk '{ print $1 }' <<<"$lines" | median)
    r=$(awk '{ print $2 }' <<<"$lines" | median)
    awk -v t="$t" -v r="$r" 'BEGIN { printf "%.1f %d\n", t / 1000, r }'
}

# quorvel's window: 608 x 522 client pixels below a one-row menu bar.
bare=$here/../build/bench/barewindow
[ -x "$bare" ] || bare=

# The programs take turns run by run, so that a machine getting busier or
# quieter meanwhile weighs on all of them alike.
q_runs= b_runs=
declare -A p_runs=()
for _ in $(seq "$runs"); do
    q_runs+=$(measure "$quorvel")$'\n'
    [ -n "$bare" ] && b_runs+=$(measure "$bare" 608 545)$'\n'
    for p in "${peers[@]}"; do p_runs[$p]+=$(measure "$p")$'\n'; done
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

printf '%-12s %12s %12s %18s\n' "Programm" "Start (ms)" "RSS (kB)" "zum Qt-Fenster"
if ! q=$(summary "$q_runs"); then
    echo "startup.sh: quorvel zeigte kein Fenster" >&2
    exit 1
fi
read -r qt qr <<<"$q"
b=
[ -n "$bare" ] && b=$(summary "$b_runs")
bt=
[ -n "$b" ] && read -r bt br <<<"$b"
printf '%-12s %12s %12s %18s\n' quorvel "$qt" "$qr" "${bt:+$(ratio "$qt" "$bt")}"
if [ -n "$bt" ]; then
    printf '%-12s %12s %12s %18s\n' "Qt-Fenster" "$bt" "$br" "1.00"
else
    echo "Kein leeres Qt-Fenster (build/bench/barewindow) gebaut; kein Verhältnis zum Boden"
fi
for p in "${peers[@]}"; do
    name=$(basename "$p")
    if ! k=$(summary "${p_runs[$p]}"); then
        echo "$name zeigte kein Fenster; kein Vergleich mit ihm"
        continue
    fi
    read -r kt kr <<<"$k"
    printf '%-12s %12s %12s %18s\n' "$name" "$kt" "$kr" "${bt:+$(ratio "$kt" "$bt")}"
    echo "  quorvel/$name: Startzeit $(ratio "$qt" "$kt"), Speicher $(ratio "$qr" "$kr")"
done

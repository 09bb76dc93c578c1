# Sourced by the benchmarks: a private session for the programs measured.
#
#   start_session <name for messages> <first display number>
#
# Sets up $work (removed on exit), a free Xvfb display of our own, a home and
# runtime folder of our own (nothing of the user's is touched) and a session
# bus of our own, as a desktop session has one; without it the first program
# to ask would start one by autolaunch and pay for it.

work=
xvfb_pid=
bus_pid=
cleanup_session() {
    [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    [ -n "$work" ] && rm -rf "$work"
}

start_session() {
    local name=$1 first=$2 n
    work=$(mktemp -d)
    trap cleanup_session EXIT

    local display=
    for n in $(seq "$first" $((first + 100))); do
        [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
        xvfb_pid=$!
        for _ in $(seq 50); do
            [ -S "/tmp/.X11-unix/X$n" ] && break
            kill -0 "$xvfb_pid" 2>/dev/null || break
            sleep 0.1
        done
        if [ -S "/tmp/.X11-unix/X$n" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
            display=":$n"
            break
        fi
        xvfb_pid=
    done
    [ -n "$display" ] || { echo "$name: kein freies Xvfb-Display" >&2; exit 2; }

    mkdir -p "$work/home" "$work/runtime"
    chmod 700 "$work/runtime"
    export DISPLAY=$display QT_QPA_PLATFORM=xcb HOME=$work/home XDG_RUNTIME_DIR=$work/runtime \
        XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
        XDG_CACHE_HOME=$work/home/.cache DBUS_SESSION_BUS_ADDRESS=unix:path=$work/nobus \
        TIKO_REGISTRY_MACHINE=$work/machine.json TIKO_REGISTRY_USER=$work/user.json
    local bus
    if command -v dbus-daemon >/dev/null; then
        if bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null); then
            export DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$bus")
            bus_pid=$(sed -n 2p <<<"$bus")
        fi
    fi
}

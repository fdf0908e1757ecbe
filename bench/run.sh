#!/usr/bin/env bash
# The game against the toolkit's floor, in one run: callgrind's instruction counts of a Throw,
# then a private Xvfb and velmora_bench, with game, floor and label-floor runs taking turns in a
# shuffled order after a warm-up round; then the same under openbox, without idle periods.
#
#   bench/run.sh [--build DIR] [--game PATH] [--markdown FILE] [--callgrind-reps N]
#                [--session-bus] [--openbox-runs N]
#                [velmora_bench options: --runs N --idle-seconds S --throws N ...]
#
# DIR is a build folder configured with -DVELMORA_BUILD_BENCH=ON (default: build-ci beside
# this folder); the game is DIR/velmora unless --game names another, and where its controls
# are comes from DIR/layout.json. The table goes to stdout and, as Markdown, to FILE (default:
# a file in the run's temporary folder, printed at the end).
# --openbox-runs N: the rounds under openbox (default 5; 0 leaves it out, as does a machine
# without openbox).
# --session-bus gives every program a private D-Bus session bus, as a desktop session has.
# Without it the caller's bus is left out; where dbus-x11 is installed (dbus-launch), libdbus
# then starts a session bus for the X display the first time a program asks for one, and every
# later program finds it; without dbus-x11 no program has a bus.
# Everything this script starts is ended when it ends, however it ends. It prints figures and
# judges none: its exit status says only whether everything could be measured.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build="$here/../build-ci"
game=""
markdown=""
reps=10
session_bus=0
openbox_runs=5
pass=()
while (($#)); do
    case "$1" in
        --build) build=$2; shift 2 ;;
        --game) game=$2; shift 2 ;;
        --markdown) markdown=$2; shift 2 ;;
        --callgrind-reps) reps=$2; shift 2 ;;
        --session-bus) session_bus=1; shift ;;
        --openbox-runs) openbox_runs=$2; shift 2 ;;
        -h|--help) sed -n '2,22p' "$0"; exit 0 ;;
        *) pass+=("$1"); shift ;;
    esac
done
build=$(cd "$build" && pwd)
game=${game:-$build/velmora}
floor=$build/bench/velmora_floor
bench=$build/bench/velmora_bench
cost=$build/bench/throw_cost
layout=$build/layout.json
for f in "$game" "$floor" "$bench"; do
    [[ -x $f ]] || { echo "run.sh: $f is missing: configure with -DVELMORA_BUILD_BENCH=ON and build" >&2; exit 2; }
done
[[ -r $layout ]] || { echo "run.sh: $layout is missing: build the velmora_layout target" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "run.sh: Xvfb is missing (Debian: xvfb)" >&2; exit 2; }

work=$(mktemp -d /tmp/velmora-bench.XXXXXX)
markdown=${markdown:-$work/results.md}
xvfb_pid=""
bench_pid=""
bus_pid=""
wm_pid=""
cleanup() {
    local status=$?
    trap - EXIT INT TERM
    if [[ -n $wm_pid ]] && kill -0 "$wm_pid" 2>/dev/null; then
        kill -TERM "$wm_pid" 2>/dev/null || true
        wait "$wm_pid" 2>/dev/null || true
    fi
    if [[ -n $bench_pid ]] && kill -0 "$bench_pid" 2>/dev/null; then
        kill -TERM "$bench_pid" 2>/dev/null || true
        wait "$bench_pid" 2>/dev/null || true
    fi
    if [[ -n $xvfb_pid ]] && kill -0 "$xvfb_pid" 2>/dev/null; then
        kill -TERM "$xvfb_pid" 2>/dev/null || true
        for _ in $(seq 50); do kill -0 "$xvfb_pid" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    if [[ -n $bus_pid ]] && kill -0 "$bus_pid" 2>/dev/null; then
        kill -TERM "$bus_pid" 2>/dev/null || true
        wait "$bus_pid" 2>/dev/null || true
    fi
    rm -rf "$work/cg"
    # The logs stay when something failed; after a good run only the table does.
    if ((status == 0)); then
        find "$work" -mindepth 1 -maxdepth 1 ! -path "$markdown" -exec rm -rf {} +
        [[ -e $markdown && $markdown == "$work"/* ]] || rmdir "$work" 2>/dev/null || true
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# --- Instructions first: no display needed, the offscreen platform paints in memory.
cg_arg=()
if [[ -x $cost ]] && command -v valgrind >/dev/null; then
    for what in game floor; do
        mkdir -p "$work/cg/$what"
        echo "callgrind: throw_cost $what ($reps repetitions)..."
        QT_QPA_PLATFORM=offscreen timeout --kill-after=10 600 \
            valgrind --tool=callgrind --collect-atstart=no \
                --callgrind-out-file="$work/cg/$what/cg.%p" \
                "$cost" "$what" "$reps" >"$work/callgrind-$what.log" 2>&1 \
            || { echo "run.sh: callgrind of throw_cost $what failed; see $work/callgrind-$what.log" >&2; exit 1; }
    done
    cg_arg=(--callgrind "$work/cg")
else
    echo "run.sh: no throw_cost or no valgrind: the instruction counts are left out" >&2
fi

# The first line a program started in the background writes to FILE; empty if it ends first
# or writes nothing for ten seconds.
first_line() {
    local file=$1 pid=$2 line=""
    for _ in $(seq 1000); do
        line=$(head -n1 "$file" 2>/dev/null || true)
        [[ -n $line ]] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.01
    done
    echo "$line"
}

# --- A private X server on a free display, which it chooses and tells.
: >"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display=$(first_line "$work/display" "$xvfb_pid")
[[ -n $display ]] || { echo "run.sh: Xvfb did not start; see $work/xvfb.log" >&2; exit 1; }
echo "Xvfb :$display (pid $xvfb_pid), logs in $work"

# --- A private session bus, when asked for.
if ((session_bus)); then
    command -v dbus-daemon >/dev/null || { echo "run.sh: dbus-daemon is missing (Debian: dbus-daemon)" >&2; exit 2; }
    : >"$work/bus"
    dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" \
        >"$work/dbus.log" 2>&1 &
    bus_pid=$!
    address=$(first_line "$work/bus" "$bus_pid")
    [[ -n $address ]] || { echo "run.sh: dbus-daemon did not start; see $work/dbus.log" >&2; exit 1; }
    export DBUS_SESSION_BUS_ADDRESS=$address
    echo "session bus $address (pid $bus_pid)"
else
    unset DBUS_SESSION_BUS_ADDRESS
    if command -v dbus-launch >/dev/null; then
        echo "session bus: started for :$display by the first program that asks (dbus-x11); all runs share it"
    else
        echo "session bus: none (no --session-bus, no dbus-x11)"
    fi
fi

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) CPUs"
mkdir -p "$work/logs" "$work/logs-openbox"
DISPLAY=":$display" timeout --signal=TERM --kill-after=15 3600 \
    "$bench" --game "$game" --floor "$floor" --layout "$layout" --log-dir "$work/logs" \
        --markdown "$work/bare.md" "${cg_arg[@]}" "${pass[@]}" &
bench_pid=$!
wait "$bench_pid"
bench_pid=""
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) CPUs"
cp "$work/bare.md" "$markdown"

# --- The same under a window manager: its frames, its focus and the board's activation.
if ((openbox_runs > 0)) && command -v openbox >/dev/null; then
    DISPLAY=":$display" openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 50); do
        DISPLAY=":$display" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break
        kill -0 "$wm_pid" 2>/dev/null || { echo "run.sh: openbox did not start; see $work/openbox.log" >&2; exit 1; }
        sleep 0.1
    done
    echo
    echo "under openbox (pid $wm_pid): $openbox_runs rounds, no idle periods"
    DISPLAY=":$display" timeout --signal=TERM --kill-after=15 3600 \
        "$bench" --game "$game" --floor "$floor" --layout "$layout" --log-dir "$work/logs-openbox" \
            --markdown "$work/openbox.md" "${pass[@]}" --runs "$openbox_runs" --idle-runs 0 &
    bench_pid=$!
    wait "$bench_pid"
    bench_pid=""
    kill -TERM "$wm_pid" 2>/dev/null || true
    wait "$wm_pid" 2>/dev/null || true
    wm_pid=""
    { echo; echo "#### Under openbox ($openbox_runs rounds, no idle periods)"; echo; cat "$work/openbox.md"; } >>"$markdown"
else
    echo "run.sh: no openbox (or --openbox-runs 0): the run under a window manager is left out" >&2
fi

echo
echo "--- $markdown"
cat "$markdown"

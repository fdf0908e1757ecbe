#!/usr/bin/env bash
# Builds the fuzzers with clang and runs each for a bounded time. Exits non-zero when any of
# them finds something: a failed check, a sanitizer report, a crash, a leak or a timeout.
#
#   fuzz/run.sh [build-dir]     the build folder, by default build-fuzz at the top of the tree
#
#   FUZZ_SECONDS=60             how much of one core's time each fuzzer gets
#   FUZZ_TIMEOUT=25             seconds one input may take before it counts as a hang
#   FUZZ_ARTIFACTS=dir          where the inputs of findings and the logs go
#                               (by default <build-dir>/fuzz-artifacts/<date-time>)
#   FUZZ_TARGETS="a b"          which fuzzers (reading_rules match name_box)
#   FUZZ_JOBS=N                 how many cores they share (all of this machine's by default)
#   CXX=clang++                 the compiler, clang++ or clang++-14 when unset
#
# Each fuzzer starts from a scratch copy of its seed corpus, fuzz/corpus/<name>/, and writes
# the inputs it finds to a scratch folder, so the tree is never written to.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
build=${1:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-60}
timeout=${FUZZ_TIMEOUT:-25}
targets=${FUZZ_TARGETS:-reading_rules match name_box}

cxx=${CXX:-}
if [[ -z $cxx ]]; then
    for candidate in clang++ clang++-14; do
        if command -v "$candidate" >/dev/null; then cxx=$candidate; break; fi
    done
fi
if [[ -z $cxx ]] || ! "$cxx" --version 2>/dev/null | grep -qi clang; then
    echo "fuzz/run.sh: needs clang++ (with libclang-rt for libFuzzer); set CXX" >&2
    exit 2
fi

echo "== configuring $build with $cxx"
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELMORA_BUILD_FUZZERS=ON -DVELMORA_BUILD_GUI=ON -DVELMORA_BUILD_TESTS=OFF >/dev/null
if [[ ! -f $build/fuzz/CTestTestfile.cmake ]]; then
    echo "fuzz/run.sh: the build has no fuzz/ folder: the top CMakeLists.txt must include" \
         "fuzz/flags.cmake and add_subdirectory(fuzz), and the compiler must be clang" >&2
    exit 2
fi
fuzzers=()
for name in $targets; do fuzzers+=("velmora_${name}_fuzzer"); done
echo "== building ${fuzzers[*]}"
cmake --build "$build" -j"$(nproc)" --target "${fuzzers[@]}"

artifacts=${FUZZ_ARTIFACTS:-$build/fuzz-artifacts/$(date +%Y%m%d-%H%M%S)}
mkdir -p "$artifacts"
artifacts=$(cd "$artifacts" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/velmora-fuzz.XXXXXX")

# The toolkit's own one-off allocations (the name box's fallback faces) are no finding.
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# All of them run at once, each one's report following when all have ended. With fewer cores
# (FUZZ_JOBS) than fuzzers they share the cores, for as much longer as it takes each to get its
# FUZZ_SECONDS of one core: three on two cores run 90 s for 60 s each, with no core idle, where
# one a core in rounds would leave one idle for the last 60 s.
cores=${FUZZ_JOBS:-$(nproc)}
count=$(wc -w <<<"$targets")
((count <= cores)) || seconds=$(((seconds * count + cores - 1) / cores))
fuzz_one() {
    local name=$1 status=0
    local seeds=$scratch/$name-seeds found=$scratch/$name-found dict=()
    mkdir -p "$seeds" "$found"
    cp -R "$here/corpus/$name/." "$seeds/"
    [[ -f $here/dict/$name.dict ]] && dict=(-dict="$here/dict/$name.dict")
    # New inputs go to the first folder only: the found folder, never the seeds.
    "$build/fuzz/velmora_${name}_fuzzer" -max_total_time="$seconds" -timeout="$timeout" \
        -print_final_stats=1 -artifact_prefix="$artifacts/$name-" "${dict[@]}" \
        "$found" "$seeds" >"$artifacts/$name.log" 2>&1 || status=$?
    echo "$status" >"$scratch/$name.status"
}
for name in $targets; do
    echo "== fuzzing $name for ${seconds}s (log: $artifacts/$name.log)"
    fuzz_one "$name" &
done
wait

failed=()
for name in $targets; do
    log=$artifacts/$name.log
    found=$scratch/$name-found
    status=$(cat "$scratch/$name.status" 2>/dev/null || echo "no status")
    echo "== $name:"
    grep -E '^#[0-9]+[[:space:]]+DONE|^stat::(number_of_executed_units|average_exec_per_sec)' \
        "$log" || true
    echo "   $(find "$found" -type f | wc -l) new inputs in $found"

    finds=$(find "$artifacts" -maxdepth 1 -type f -name "$name-*" ! -name "*.log" \
                ! -name "$name-slow-unit-*" | sort)
    if [[ $status != 0 || -n $finds ]]; then
        failed+=("$name")
        echo "!! $name found something (exit status $status):" >&2
        grep -E -A2 'VelMora match broken|Reading rule broken' "$log" | head -20 >&2 || true
        grep -E 'runtime error|^SUMMARY|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)' "$log" \
            | head -10 >&2 || true
        for input in $finds; do
            echo "   input $input: $(head -c 256 "$input" | od -An -tx1 | tr -d ' \n')" >&2
        done
    fi
done

echo "== artifacts and logs: $artifacts"
echo "== scratch corpora: $scratch"
if ((${#failed[@]})); then
    echo "!! findings in: ${failed[*]}" >&2
    exit 1
fi
echo "== no findings"

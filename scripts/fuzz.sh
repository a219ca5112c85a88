#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each for a bounded
# time, all targets at once. Run by ./scripts/test.sh with a minute per target.
#
#   ./scripts/fuzz.sh                                # every target, 60 s each
#   FUZZ_SECONDS=3600 ./scripts/fuzz.sh              # an hour each
#   FUZZ_SECONDS=600 ./scripts/fuzz.sh midi_engine_fuzzer
#
# New inputs go to build/fuzz/corpus/<target> (kept between runs; the committed seeds in
# tests/fuzz/corpus/<target> are only read), crashes to build/fuzz/artifacts/<target>.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

./scripts/setup.sh

seconds="${FUZZ_SECONDS:-60}"
targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then
    targets=(state_chunk_fuzzer midi_engine_fuzzer)
fi

echo "building ${targets[*]} in build/fuzz (clang, libFuzzer + ASan + UBSan; the first build takes a few minutes)"
configure_tree fuzz
build_tree fuzz --parallel "$(nproc)" --target "${targets[@]}"

export ASAN_OPTIONS="detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

pids=()
for target in "${targets[@]}"; do
    corpus="build/fuzz/corpus/$target"
    artifacts="build/fuzz/artifacts/$target"
    mkdir -p "$corpus" "$artifacts"
    options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
             -artifact_prefix="$artifacts/")
    if [ -f "tests/fuzz/$target.dict" ]; then
        options+=(-dict="tests/fuzz/$target.dict")
    fi
    echo "fuzzing $target for $seconds s"
    "build/fuzz/tests/fuzz/$target" "${options[@]}" "$corpus" "tests/fuzz/corpus/$target" \
        > "build/fuzz/$target.log" 2>&1 &
    pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
    target="${targets[$i]}"
    if wait "${pids[$i]}"; then
        grep -E "^Done|stat::number_of_executed_units|stat::new_units_added" "build/fuzz/$target.log" | sed "s/^/$target: /"
    else
        status=1
        echo "$target FAILED; the input is in build/fuzz/artifacts/$target:"
        tail -n 80 "build/fuzz/$target.log"
    fi
done
exit "$status"

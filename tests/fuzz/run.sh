#!/usr/bin/env bash
# Builds the fuzz targets in the sanitizer tree (build/asan: clang, libFuzzer's instrumentation
# beside ASan + UBSan) and runs each one for FUZZ_SECONDS (default 10) from a copy of its
# committed seed corpus. A crash, leak, hang or sanitizer report stops the run with the input
# that caused it left in build/asan/findings.
#   FUZZ_SECONDS=15 FUZZ_JOBS=4 tests/fuzz/run.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${FUZZ_SECONDS:-10}"
jobs="${FUZZ_JOBS:-$(nproc)}"
build=build/asan
cmake --preset asan >/dev/null
cmake --build "$build" --target army_fuzz_targets -j "$jobs"
mkdir -p "$build/findings"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
for target in scene_loader script animation build_list; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  cp -n tests/fuzz/corpus/"${target%_loader}"/* "$corpus"/ 2>/dev/null || true
  log="$build/findings/$target.log"
  echo "fuzz_$target: $seconds s"
  if ! "$build/tests/fuzz/fuzz_$target" "$corpus" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
      -artifact_prefix="$build/findings/$target-" >"$log" 2>&1; then
    tail -40 "$log"
    echo "fuzz_$target found a fault; the input is in $build/findings/"
    exit 1
  fi
  grep -E "^stat::number_of_executed_units|^#[0-9]+.*DONE" "$log" | tail -2
done

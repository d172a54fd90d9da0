#!/usr/bin/env bash
# Runs every libFuzzer executable of <build dir> for <seconds> each (all of them when no names follow, else
# the readers named), seeded with tests/fuzz/corpus/<reader>; what they find new goes to
# <build dir>/corpus/<reader>, crashing inputs to <build dir>/artifacts/<reader>/; a reader with a dictionary
# (tests/fuzz/dicts/<reader>.dict) gets it. Fails when any crashed.
set -uo pipefail

build=$1
seconds=$2
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)
readers=("$@")
if [ ${#readers[@]} -eq 0 ]; then
  for f in "$build"/fuzz_*; do
    [ -x "$f" ] && [ "$(basename "$f")" != fuzz_replay_tests ] && readers+=("$(basename "$f" | sed 's/^fuzz_//')")
  done
fi

failed=()
for r in "${readers[@]}"; do
  mkdir -p "$build/corpus/$r" "$build/artifacts/$r"
  echo "== $r: ${seconds}s"
  # A reader of a text with words of its own has their dictionary.
  dict=()
  [ -f "$root/tests/fuzz/dicts/$r.dict" ] && dict=(-dict="$root/tests/fuzz/dicts/$r.dict")
  "$build/fuzz_$r" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$r/" "${dict[@]}" \
    "$build/corpus/$r" "$root/tests/fuzz/corpus/$r" 2>&1 | tee "$build/artifacts/$r/log" | grep -E "^(#[0-9]+ +DONE|stat::|==[0-9]+==ERROR|SUMMARY|fuzz contract)"
  # Read at once: any command after the pipeline (an `if` around it too) replaces its statuses.
  status=${PIPESTATUS[0]}
  [ "$status" -ne 0 ] && failed+=("$r")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "crashed: ${failed[*]} (inputs under $build/artifacts/)" >&2
  exit 1
fi

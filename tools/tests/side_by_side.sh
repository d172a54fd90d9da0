#!/usr/bin/env bash
# Two runs against the stand-ins at once on one machine, each on a state folder of its own, while a third
# stand-in holds the web API's port of the shipped settings (or whatever holds it already does): both runs
# reach the game, and each client's web API requests reach its own run's stand-in, none the holder.
# usage: side_by_side.sh BUILD_DIR ASSETS_DIR
set -u
. "$(dirname "$0")/../../tests/support/waits.sh"
build=$1
assets=$2
run_script=$(cd "$(dirname "$0")/../.." && pwd)/apps/varel/run_against_standins.sh
work=$(mktemp -d /tmp/varel-side-by-side-XXXXXX)
holder=
trap '[ -n "$holder" ] && kill "$holder" 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

"$build/tools/standin/varel-standin" --web-api --fixtures "" >"$work/holder.out" 2>"$work/holder.err" &
holder=$!
for _ in $(seq "$must_come_polls"); do
  grep -q '^auth ' "$work/holder.out" 2>/dev/null && break
  sleep 0.1
done

runs=()
for run in one two; do
  mkdir "$work/$run"
  timeout -s KILL $((150 + must_come)) "$run_script" "$build" "$assets" "$work/$run" --seconds 120 --speed 8 \
    >"$work/$run.out" 2>"$work/$run.err" &
  runs+=($!)
done
i=0
for run in one two; do
  wait "${runs[$i]}"
  status=$?
  i=$((i + 1))
  [ "$status" -eq 0 ] || fail "$run: exit status $status"
  grep -q '^story: 101 ' "$work/$run.out" || fail "$run: stage 1's story was not entered"
  grep -q '^web-api 127\.0\.0\.1:' "$work/$run/standin.out" || fail "$run: its stand-in served no web API"
  grep -q 'web API: bulletinboard/bulletinboard 101002: ret 0' "$work/$run/standin.log" ||
    fail "$run: its client's announcement did not reach its stand-in"
done
if grep -q 'web API: ' "$work/holder.err"; then
  fail "a client's web API request reached the holder:"
  grep 'web API: ' "$work/holder.err" | head -n 5 >&2
fi

if [ "$failures" -ne 0 ]; then
  for run in one two; do
    echo "--- $run" >&2
    tail -n 20 "$work/$run.out" "$work/$run.err" "$work/$run/standin.log" >&2 2>/dev/null
  done
  exit 1
fi
echo "ok: two runs side by side, each client served by its own stand-in's web API"

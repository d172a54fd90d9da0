#!/usr/bin/env bash
# The play-through on a fresh state folder (play_against_standins.sh: the first run registers and plays stage
# 1's story, the second plays every feature from the home screen). Fails on an exit status other than 0, on
# any walk that failed, on a missing count line and on any "[error]" line logged by either run.
# usage: play_through.sh BUILD_DIR ASSETS_DIR
set -u
build=$1
assets=$2
here=$(cd "$(dirname "$0")/.." && pwd)
state=$(mktemp -d /tmp/varel-play-XXXXXX)
trap 'rm -rf "$state"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The whole run, both logins and every walk, within the test's own limit; a hang is killed and fails.
timeout -s KILL 1260 "$here/play_against_standins.sh" "$build" "$assets" "$state" --seconds 1200 --speed 8 \
  >"$state/play.out" 2>"$state/play.err"
status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
grep '^play: ' "$state/play.out"
grep -q '^play: .* failed: ' "$state/play.out" && fail "a walk failed"
grep -Eq '^play: [0-9]+ of [0-9]+ features ok$' "$state/play.out" || fail "no count of the features played"
if grep -q '\[error\]' "$state/play.out" "$state/play.err"; then
  fail "the run logged [error] lines"
  grep -h '\[error\]' "$state/play.out" "$state/play.err" | sort | uniq -c | head -n 20 >&2
fi

if [ "$failures" -ne 0 ]; then
  echo "--- the run" >&2
  tail -n 40 "$state/play.out" "$state/play.err" >&2
  exit 1
fi
echo "ok: every walk of the play-through was played"

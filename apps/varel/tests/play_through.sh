#!/usr/bin/env bash
# The play-through (play_against_standins.sh: on a new state folder the first run registers and plays stage 1's
# story, the second plays every feature from the home screen), on a fresh state folder or on STATE_DIR as it
# stands, and then the whole list once more on the same account, as a returning player. Each play run fails on
# an exit status other than 0, on any walk that failed, on a missing count line, on walks printed that are not
# the pinned list of the walks' facts table, on a fact of that table that the stand-in's journal of that run does
# not bear out, on any "[error]" line logged by the client, the stand-in or the content host, and when the
# engine's log was not on to the run's end.
# usage: play_through.sh BUILD_DIR ASSETS_DIR [STATE_DIR]
set -u
. "$(dirname "$0")/../../../tests/support/waits.sh"
build=$1
assets=$2
here=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -ge 3 ]; then
  state=$3
  mkdir -p "$state"
else
  state=$(mktemp -d /tmp/varel-play-XXXXXX)
  trap 'rm -rf "$state"' EXIT
fi
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# check RUN: the play run RUN's outputs ($state/RUN.out, RUN.err) and the logs it left.
check() {
  local run=$1
  grep '^play: ' "$state/$run.out" | sed "s/^/$run: /"
  grep -q '^play: .* failed: ' "$state/$run.out" && fail "$run: a walk failed"
  grep -Eq '^play: [0-9]+ of [0-9]+ features ok$' "$state/$run.out" || fail "$run: no count of the features played"

  # What the server recorded, walk by walk (the journal's part after the run's start), and the walks played
  # against the pinned list.
  if ! "$build/tools/standin/varel-play-check" "$here/play/server_facts.json" "$state/journal.jsonl" "$state/$run.out"; then
    fail "$run: the server's record does not bear the walks out"
  fi

  # Every error any part logged; the stand-ins' logs of a fresh folder's first run are kept in first_run.
  local logs=("$state/$run.out" "$state/$run.err" "$state/standin.log" "$state/content_host.log")
  [ "$run" = play ] && [ -f "$state/first_run/standin.log" ] &&
    logs+=("$state/first_run/standin.log" "$state/first_run/content_host.log")
  if grep -q '\[error\]' "${logs[@]}" 2>/dev/null; then
    fail "$run: the run logged [error] lines"
    grep -h '\[error\]' "${logs[@]}" 2>/dev/null | sort | uniq -c | head -n 20 >&2
  fi

  # The engine's log stayed on from the home screen to the run's end: the play run opened it, and its closing
  # line comes after that.
  local opened ended
  opened=$(grep -n '^\[info\] Log is Opening\.\.\.$' "$state/$run.err" | tail -n 1 | cut -d: -f1)
  ended=$(grep -n '^\[info\] stopped after [0-9]* frames$' "$state/$run.err" | tail -n 1 | cut -d: -f1)
  if [ -z "$opened" ]; then
    fail "$run: the engine's log was never opened (the log-open marker was not found)"
  elif [ -z "$ended" ] || [ "$ended" -lt "$opened" ]; then
    fail "$run: the engine's log ended before the run did"
  fi
  grep -q 'Log is Closing' "$state/$run.err" && fail "$run: the engine's log was closed"
}

# The whole run, both logins and every walk, within its own limit; a hang is killed and fails.
timeout -s KILL $((1200 + must_come)) "$here/play_against_standins.sh" "$build" "$assets" "$state" --seconds 1200 --speed 8 \
  >"$state/play.out" 2>"$state/play.err"
status=$?
[ "$status" -eq 0 ] || fail "play: exit status $status"
check play
mkdir -p "$state/first_play" && cp "$state/standin.log" "$state/content_host.log" "$state/first_play/"

# The same list again on the account the first play left: every walk takes the way a returning player sees.
timeout -s KILL $((1200 + must_come)) "$here/run_against_standins.sh" "$build" "$assets" "$state" --play-through --seconds 1200 \
  --speed 8 >"$state/again.out" 2>"$state/again.err"
status=$?
[ "$status" -eq 0 ] || fail "again: exit status $status"
check again

if [ "$failures" -ne 0 ]; then
  echo "--- the runs" >&2
  tail -n 40 "$state/play.out" "$state/play.err" "$state/again.out" "$state/again.err" >&2
  exit 1
fi
echo "ok: every walk of the play-through was played twice on one account and the server's record bears both out"

#!/usr/bin/env bash
# The whole road against the stand-ins, twice on one state folder: the first run loads, registers the
# development account, takes the Japanese voice pack at the offer, names its character and enters stage 1's
# story; the second logs in to the same account and reaches the home screen without naming, where the
# account's new call rings; a third, with the game clock at its fastest, reaches the home screen too. None
# logs an error. A fourth, whose call would ring only after its limit, ends well at the home screen.
# usage: login_e2e.sh BUILD_DIR ASSETS_DIR
set -u
. "$(dirname "$0")/../../../tests/support/waits.sh"
build=$1
assets=$2
here=$(cd "$(dirname "$0")/.." && pwd)
state=$(mktemp -d /tmp/varel-login-e2e-XXXXXX)
trap 'rm -rf "$state"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# expect RUN PATTERN: the run's output holds the pattern (grep -E).
expect() {
  grep -Eq -- "$2" "$state/$1.out" || fail "$1: output lacks '$2'"
}

for run in first second; do
  timeout -s KILL $((150 + must_come)) "$here/run_against_standins.sh" "$build" "$assets" "$state" --seconds 120 --speed 8 \
    >"$state/$run.out" 2>"$state/$run.err"
  status=$?
  [ "$status" -eq 0 ] || fail "$run: exit status $status"
  # The chain's stages in their order, each once.
  stages=$(sed -n 's/^loading: //p' "$state/$run.out" | tr '\n' ',')
  [ "$stages" = "settings,hot update,code patch,local config,character models,table parsing,ready," ] ||
    fail "$run: stages '$stages'"
  expect "$run" '^progress: +50% '
  expect "$run" '^progress: 100% '
  # The shipped content is whole: start-up, login, the story and the home screen log no error.
  if grep -q '^\[error\]' "$state/$run.err"; then
    fail "$run: errors logged"
    grep '^\[error\]' "$state/$run.err" | head -n 20 >&2
  fi
done
expect first '^name: Varel$'
expect first '^story: 101 in scene Story, node [0-9]+: .+'
# The voice offer with both packs' sizes, the Japanese pack fetched, and its voice on the first line.
expect first '^voice: the Japanese pack \([0-9.]+MB; the Chinese [0-9.]+MB\)$'
expect first '^download: [0-9.]+MB confirmed$'
expect first '^story: 101 .+ \(voice line01, Japanese\)$'
expect second '^home: player Varel, level [0-9]+, gold [0-9]+, diamonds [0-9]+$'
# The account's new call rings once the home screen is left free.
expect second '^view: UISoundCall$'
expect second '^call: 3 ringing$'
grep -q '^name: ' "$state/second.out" && fail "second: the character was named again"
# The home screen after the mall's and the recharge's start-up: the store state asked, the offers printed.
grep -q 'RequestStores:' "$state/second.err" || fail "second: the stores were not asked at login"
expect second '^  recharge: (never paid|paid before), first recharge (open|closed)'
expect second '^  top-up [0-9]+: .+, [0-9]+ diamonds'
grep -q '"name": "Varel"' "$state/accounts.json" || fail "the account was not kept"

# home RUN ASSETS FLAGS...: a later run on the content ASSETS ends with exit status 0, at the home screen.
home() {
  local run=$1 content=$2
  shift 2
  timeout -s KILL $((150 + must_come)) "$here/run_against_standins.sh" "$build" "$content" "$state" "$@" >"$state/$run.out" \
    2>"$state/$run.err"
  local status=$?
  [ "$status" -eq 0 ] || fail "$run: exit status $status"
  expect "$run" '^home: player Varel, level [0-9]+, gold [0-9]+, diamonds [0-9]+$'
}

# The game clock at its fastest: the servers still answer in wall time, and the login reaches the home screen.
home fastest "$assets" --seconds 120 --speed 1000

# A home screen whose call would ring only after the run's limit (the sample content with the home screen's
# call delay set past it): the home screen reached is reported as reached, the missing call on its own, and
# the run ends well.
quiet="$state/assets-quiet"
cp -r "$assets" "$quiet"
prefab="$quiet/Resources/Prefabs/UI/MVCUI/MainView.prefab"
sed -i 's/"voiceCallPopupDelay": 1,/"voiceCallPopupDelay": 100000,/' "$prefab"
grep -q '"voiceCallPopupDelay": 100000,' "$prefab" || fail "quiet: the home screen's call delay was not set"
home quiet "$quiet" --seconds 45 --speed 8
expect quiet '^call: none rang before the run ended$'
grep -q 'before the home screen' "$state/quiet.err" && fail "quiet: the home screen reached was reported as not reached"

if [ "$failures" -ne 0 ]; then
  for run in first second fastest quiet; do
    echo "--- $run" >&2
    tail -n 30 "$state/$run.out" "$state/$run.err" >&2 2>/dev/null
  done
  exit 1
fi
echo "ok: the first run entered the first story, the second reached the home screen and its call rang;" \
  "the fastest reached it too, and one that ended before its call at the home screen ended well"

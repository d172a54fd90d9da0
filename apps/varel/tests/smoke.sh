#!/usr/bin/env bash
# Runs the client binary as a user would: a normal start to scene "Login", and the ways it must refuse or
# fail, each with its exit status and message, each within a time-out.
# usage: smoke.sh VAREL_BINARY ASSETS_DIR
set -u
. "$(dirname "$0")/../../../tests/support/waits.sh"
bin=$1
assets=$2
work=$(mktemp -d /tmp/varel-smoke-XXXXXX)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# run NAME EXPECTED_STATUS PATTERN ARGS...: the client must exit with that status within the time-out and
# print the pattern (grep -E, on stdout and stderr together).
run() {
  local name=$1 expected=$2 pattern=$3
  shift 3
  local out="$work/$name.out"
  timeout -s KILL $((60 + must_come)) "$bin" "$@" >"$out" 2>&1
  local status=$?
  if [ "$status" -ne "$expected" ]; then
    fail "$name: exit status $status, expected $expected"
    sed 's/^/  | /' "$out" | tail -n 20 >&2
  elif ! grep -Eq -- "$pattern" "$out"; then
    fail "$name: output lacks '$pattern'"
    sed 's/^/  | /' "$out" | tail -n 20 >&2
  else
    echo "ok: $name"
  fi
}

# A content folder of our own to break.
copy() {
  cp -r "$assets" "$work/$1"
  echo "$work/$1"
}

# A normal run reaches the login scene; the crash agent keeps its reports (with the device id) to its
# own file, so the device id never reaches the terminal. The first frames load everything: a loaded machine
# needs seconds for them.
run normal 0 '^scene: Login$' --assets "$assets" --data-dir "$work/data" --seconds 15 --speed 50
id=$(cat "$work/data/TheLegendOfVarel/device_id" 2>/dev/null)
[ -n "$id" ] || fail "normal: no device id kept"
if [ -n "$id" ] && grep -q -- "$id" "$work/normal.out"; then fail "normal: the device id was printed"; fi

run bad-flag 2 "varel: --frames must be a whole number above 0, not '10abc'" --frames 10abc
run infinite-seconds 2 "varel: --seconds must" --seconds inf

mkdir "$work/empty"
run empty-assets 1 "varel: the game cannot start: there is no scene 'GameStart'" --assets "$work/empty" \
  --data-dir "$work/data-empty" --seconds 30

broken=$(copy broken-scene)
echo '{"name": "GameStart", "roots": [' >"$broken/Scenes/GameStart.scene"
run broken-first-scene 1 "varel: the game cannot start: scene 'GameStart' failed to load" --assets "$broken" \
  --data-dir "$work/data-broken" --seconds 30

nomanager=$(copy no-manager)
rm "$nomanager/Resources/Prefabs/GameManager.prefab"
run no-game-manager 1 "varel: the game cannot start: .*GameManager" --assets "$nomanager" \
  --data-dir "$work/data-nomanager" --seconds 30

# A start-up step that throws (here the resource manager's, without its settings) ends the start-up.
nosettings=$(copy no-settings)
rm "$nosettings/Resources/ScriptableObjects/GameSetting.asset"
run start-up-step-throws 1 \
  "varel: the game cannot start: the start-up stopped after Init:Facade: .*no game settings at ScriptableObjects/GameSetting" \
  --assets "$nosettings" --data-dir "$work/data-nosettings" --seconds 30

touch "$work/a-file"
run unwritable-data 1 "varel: data folder .* cannot be used" --assets "$assets" --data-dir "$work/a-file/data" \
  --seconds 30

# A preset account named by a folder, not a file: refused with the reason, not a crash.
run dev-account-folder 1 "varel: cannot read the preset account file $work: Is a directory" --assets "$assets" \
  --data-dir "$work/data-dev" --dev-account "$work" --seconds 30

run missing-host-settings 1 "varel: host settings file .* cannot be read" --assets "$assets" \
  --data-dir "$work/data" --host-settings "$work/none.json" --seconds 30

# A content host without a host name fails every fetch at once: the settings step asks again, spaced on the
# wall clock (1 s, 2 s, 4 s ...) however fast the game clock runs, until the run ends by its limit.
run content-host-without-host 0 'stopped after [0-9]+ frames' --assets "$assets" --data-dir "$work/data-nohost" \
  --content-host http:// --seconds 10 --speed 500
asks=$(grep -c '^confirm: ' "$work/content-host-without-host.out")
if [ "$asks" -lt 1 ] || [ "$asks" -gt 6 ]; then fail "content-host-without-host: asked $asks times in 10 s"; fi

# One client holds the data folder: a second one refuses it. SIGINT then ends the first through its quit
# path.
"$bin" --assets "$assets" --data-dir "$work/shared" --seconds 60 >"$work/holder.out" 2>&1 &
holder=$!
for _ in $(seq "$must_come_polls"); do
  grep -q '^scene: ' "$work/holder.out" && break
  sleep 0.1
done
run second-client 1 "varel: data folder .* is in use by another client \(process $holder\)" --assets "$assets" \
  --data-dir "$work/shared" --seconds 30
kill -INT "$holder"
timeout "$must_come" tail --pid="$holder" -f /dev/null
wait "$holder"
status=$?
if [ "$status" -ne 130 ]; then
  fail "sigint: exit status $status, expected 130"
  sed 's/^/  | /' "$work/holder.out" | tail -n 20 >&2
elif ! grep -q "stopped after [0-9]* frames, on SIGINT" "$work/holder.out"; then
  fail "sigint: no 'stopped after'"
else
  echo "ok: sigint"
fi

[ "$failures" -eq 0 ] || { echo "$failures smoke check(s) failed" >&2; exit 1; }
echo "all smoke checks passed"

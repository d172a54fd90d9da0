#!/usr/bin/env bash
# The explorer against the stand-ins (run_against_standins.sh): each seed roams the screens with --explore on a
# state folder of its own, STATE_ROOT/seed-<seed>: a new account, registered and through stage 1's story in the
# same run, or with FROM=DIR in the environment a copy of the account of state folder DIR (one that has played
# the walks: `make play`'s). A seed fails on an exit status other than 0, on a fault line of the explorer, on a
# sanitizer's report, on an "[error]" line of the client, the stand-in or the content host, and when the
# explorer's closing line is missing; each failure names the seed, so that `--explore SEED` replays it.
# PARALLEL=N (environment) runs N seeds at once (each on its own free ports); the lines come per seed. STEPS=N
# ends each run after N steps (--steps), so that a seed plays the same touches however fast the machine is.
# usage: explore_against_standins.sh BUILD_DIR ASSETS_DIR STATE_ROOT SECONDS SPEED SEED...
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$1
assets=$2
root=$3
seconds=$4
speed=$5
shift 5
[ $# -gt 0 ] || { echo "usage: $0 BUILD_DIR ASSETS_DIR STATE_ROOT SECONDS SPEED SEED..." >&2; exit 2; }
from=${FROM:-}
parallel=${PARALLEL:-1}
steps=()
[ -n "${STEPS:-}" ] && steps=(--steps "$STEPS")
if [ -n "$from" ] && [ ! -s "$from/accounts.json" ]; then
  echo "FROM=$from holds no account (no accounts.json): play it first (make play STATE=$from)" >&2
  exit 2
fi
kind=$([ -n "$from" ] && echo played || echo new)
mkdir -p "$root"

# run SEED: the seed's run, its exit status in STATE/status.
run() {
  local seed=$1 state="$root/seed-$1"
  rm -rf "$state"
  mkdir -p "$state"
  if [ -n "$from" ]; then
    # The account as the server and the client keep it; the assets' copy and the logs are the run's own.
    cp -a "$from/accounts.json" "$from/dev_account.json" "$state/" || { echo 1 >"$state/status"; return; }
    [ -d "$from/data" ] && cp -a "$from/data" "$state/"
  fi
  timeout -s KILL $((${seconds%.*} + 420)) "$here/run_against_standins.sh" "$build" "$assets" "$state" \
    --explore "$seed" "${steps[@]}" --seconds "$seconds" --speed "$speed" >"$state/explore.out" 2>"$state/explore.err"
  echo $? >"$state/status"
}

# check SEED: its verdict, a line, and its problems below it; status 1 when it failed.
check() {
  local seed=$1 state="$root/seed-$1" status problems=()
  status=$(cat "$state/status" 2>/dev/null || echo "none")
  [ "$status" = 0 ] || problems+=("exit status $status")
  grep -q "^explore: seed $seed: [0-9]* steps, [0-9]* faults$" "$state/explore.out" ||
    problems+=("no closing line of the explorer")
  while IFS= read -r line; do problems+=("$line"); done < <(grep -h '^explore: FAULT\|^varel: explore: FAULT' \
    "$state/explore.out" "$state/explore.err")
  if grep -Eq 'ERROR: (Address|Leak|Undefined)Sanitizer|runtime error:' "$state/explore.err"; then
    problems+=("a sanitizer's report in $state/explore.err")
    grep -E -m 3 -A 3 'ERROR: (Address|Leak|Undefined)Sanitizer|runtime error:' "$state/explore.err" >&2
  fi
  for log in standin.log content_host.log; do
    while IFS= read -r line; do problems+=("$log: $line"); done < <(grep -h '\[error\]' "$state/$log" 2>/dev/null |
      sort | uniq -c | sed 's/^ *//' | head -n 20)
  done
  if [ ${#problems[@]} -eq 0 ]; then
    echo "explore: seed $seed ($kind account) ok: $(grep "^explore: seed $seed: [0-9]* steps" "$state/explore.out")"
    return 0
  fi
  echo "explore: seed $seed ($kind account) FAILED (replay: --explore $seed, $state):"
  for p in "${problems[@]}"; do echo "  $p"; done
  return 1
}

echo "explore: $# seeds ($kind accounts), $seconds s each${STEPS:+ (at most $STEPS steps)} at --speed $speed, $parallel at once, in $root"
seeds=("$@")
failed=()
for ((i = 0; i < ${#seeds[@]}; i += parallel)); do
  batch=("${seeds[@]:i:parallel}")
  for seed in "${batch[@]}"; do run "$seed" & done
  wait
  for seed in "${batch[@]}"; do check "$seed" || failed+=("$seed"); done
done
echo "explore: $((${#seeds[@]} - ${#failed[@]})) of ${#seeds[@]} seeds ok${failed:+; failed: ${failed[*]}}"
[ ${#failed[@]} -eq 0 ]

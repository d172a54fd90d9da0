#!/usr/bin/env bash
# The play-through against the hostile values' test peer (varel-standin --hostile-values SPEC, through
# play_against_standins.sh): one account is registered and through stage 1's story on a plain stand-in, then
# each SPEC plays every walk on a copy of it while the logic server's answers carry extreme numbers. A walk may
# fail there; the client may not. A SPEC fails on a sanitizer's report, a frame that ran over the play-through's
# bound or never returned, an exit status other than 0 or 1 (1: walks failed), a run without its count line,
# more than MAX_ERRORS "[error]" lines of the client (default 300: a failed walk logs some), or a peak resident
# size of any process of the run over MAX_RSS_KB (default 5 GiB; a plain play-through under the sanitizers
# peaks at about 2.3 GiB).
# A SPEC@K/N plays a part of the walks, a SPEC@WALK,WALK... the walks it names.
# usage: [STATE_ROOT=DIR] [RUN_SECONDS=S] hostile_values.sh BUILD_DIR ASSETS_DIR SPEC[@K/N|@WALK,...]...
set -u
. "$(dirname "$0")/../../../tests/support/waits.sh"
build=$1
assets=$2
shift 2
[ $# -gt 0 ] || { echo "usage: $0 BUILD_DIR ASSETS_DIR SPEC..." >&2; exit 2; }
here=$(cd "$(dirname "$0")/.." && pwd)
max_errors=${MAX_ERRORS:-300}
max_rss_kb=${MAX_RSS_KB:-5242880}
run_seconds=${RUN_SECONDS:-660}
# STATE_ROOT=DIR (environment) keeps the runs' folders there, else they go with the run.
if [ -n "${STATE_ROOT:-}" ]; then
  root=$STATE_ROOT
  rm -rf "$root" && mkdir -p "$root"
else
  root=$(mktemp -d /tmp/varel-hostile-XXXXXX)
  trap 'rm -rf "$root"' EXIT
fi

# The account every SPEC starts from, made by a plain first run.
base="$root/base"
mkdir -p "$base"
if ! timeout -s KILL 300 "$here/run_against_standins.sh" "$build" "$assets" "$base" --seconds 120 --speed 8 \
  >"$base/first.out" 2>"$base/first.err" || [ ! -s "$base/accounts.json" ]; then
  echo "FAIL: the first run on a plain stand-in did not make the account" >&2
  tail -n 30 "$base/first.out" "$base/first.err" "$base/standin.log" >&2
  exit 1
fi

# check SPEC: its verdict, a line, and its problems below it; status 1 when it failed.
check() {
  local spec=$1 state=$2 status problems=() errors rss
  status=$(cat "$state/status" 2>/dev/null || echo none)
  [ "$status" = 0 ] || [ "$status" = 1 ] || problems+=("exit status $status")
  grep -Eq '^play: [0-9]+ of [0-9]+ features ok$' "$state/play.out" || problems+=("no count of the features played")
  while IFS= read -r line; do problems+=("$line"); done < <(grep -h '^play: a frame ran \|^varel: .*a frame has not returned' \
    "$state/play.out" "$state/play.err")
  for log in play.err standin.log content_host.log; do
    if grep -Eq 'ERROR: (Address|Leak|Undefined)Sanitizer|runtime error:' "$state/$log" 2>/dev/null; then
      problems+=("a sanitizer's report in $state/$log")
      grep -E -m 3 -A 12 'ERROR: (Address|Leak|Undefined)Sanitizer|runtime error:' "$state/$log" >&2
    fi
  done
  errors=$(cat "$state/play.out" "$state/play.err" | grep -c '\[error\]')
  [ "$errors" -le "$max_errors" ] || problems+=("$errors [error] lines of the client, over $max_errors")
  rss=$(tail -n 1 "$state/rss" 2>/dev/null)
  [[ "$rss" =~ ^[0-9]+$ ]] || rss=0
  [ "$rss" -le "$max_rss_kb" ] || problems+=("a peak resident size of $rss KiB, over $max_rss_kb")
  local ok
  ok=$(grep -E '^play: [0-9]+ of [0-9]+ features ok$' "$state/play.out" | sed 's/^play: //')
  if [ ${#problems[@]} -eq 0 ]; then
    echo "hostile: $spec ok: ${ok:-?}, $errors [error] lines, peak $((rss / 1024)) MiB, $(cat "$state/seconds") s"
    grep -h ' failed: ' "$state/play.out" | sed 's/^/  /'
    return 0
  fi
  local replay="HOSTILE_VALUES=${spec%@*} apps/varel/play_against_standins.sh BUILD_DIR ASSETS_DIR STATE_DIR"
  [ ${#walks[@]} -gt 0 ] && replay+=" --walks $(IFS=,; echo "${walks[*]}")"
  echo "hostile: $spec FAILED (replay: $replay):"
  for p in "${problems[@]}"; do echo "  $p"; done
  echo "  the client's most frequent [error] lines:"
  cat "$state/play.out" "$state/play.err" | grep '\[error\]' | sort | uniq -c | sort -rn | head -n 10 | sed 's/^/    /'
  tail -n 20 "$state/play.out" "$state/play.err" | sed 's/^/    /'
  return 1
}

# The walks in the play-through's order (the pinned list of the walks' facts), for a SPEC of a part of them.
mapfile -t all_walks < <(grep -o '"walk": "[^"]*"' "$here/play/server_facts.json" | cut -d'"' -f4)

failed=()
for arg in "$@"; do
  # SPEC@K/N plays the K-th of N parts of the walk list (every N-th walk from the K-th), so N shards of one
  # seed play every walk once between them; SPEC@WALK,... the walks named, in the play-through's order.
  spec=${arg%@*}
  walks=()
  if [ "$arg" != "$spec" ]; then
    part=${arg##*@}
    if [[ "$part" == */* ]]; then
      k=${part%/*} n=${part#*/}
      if ! [[ "$k" =~ ^[0-9]+$ && "$n" =~ ^[0-9]+$ ]] || [ "$k" -lt 1 ] || [ "$k" -gt "$n" ]; then
        echo "FAIL: $arg: a part is K/N with 1 <= K <= N" >&2
        failed+=("$arg")
        continue
      fi
      for i in "${!all_walks[@]}"; do
        [ $((i % n)) -eq $((k - 1)) ] && walks+=("${all_walks[$i]}")
      done
    else
      IFS=, read -ra named <<<"$part"
      unknown=()
      for w in "${named[@]}"; do
        [[ " ${all_walks[*]} " == *" $w "* ]] || unknown+=("$w")
      done
      if [ ${#named[@]} -eq 0 ] || [ ${#unknown[@]} -gt 0 ]; then
        echo "FAIL: $arg: no walk ${unknown[*]:-named} (the walks: ${all_walks[*]})" >&2
        failed+=("$arg")
        continue
      fi
      for w in "${all_walks[@]}"; do
        [[ ",$part," == *",$w,"* ]] && walks+=("$w")
      done
    fi
  fi
  state="$root/${arg//[^A-Za-z0-9]/-}"
  mkdir -p "$state"
  cp -a "$base/accounts.json" "$base/dev_account.json" "$base/data" "$state/"
  start=$(date +%s)
  # Every walk of the part once; a walk held up fails at its own limit, and the run's limit (RUN_SECONDS) cuts
  # short a kind that holds up many, the walks not begun failing.
  only=()
  [ ${#walks[@]} -gt 0 ] && only=(--walks "$(IFS=,; echo "${walks[*]}")")
  HOSTILE_VALUES=$spec /usr/bin/time -f %M -o "$state/rss" timeout -s KILL $((run_seconds + must_come)) \
    "$here/play_against_standins.sh" "$build" "$assets" "$state" --seconds "$run_seconds" --speed 8 "${only[@]}" \
    >"$state/play.out" 2>"$state/play.err"
  echo $? >"$state/status"
  echo $(($(date +%s) - start)) >"$state/seconds"
  check "$arg" "$state" || failed+=("$arg")
done
echo "hostile: $(($# - ${#failed[@]})) of $# ok${failed:+; failed: ${failed[*]}}"
[ ${#failed[@]} -eq 0 ]

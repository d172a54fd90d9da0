#!/usr/bin/env bash
# The play-through's variants beside `make play`'s default: each walk alone on a new account that has just
# played stage 1's story, and the whole list at --speed 1 and at --speed 20. Each variant runs on state
# folders of its own under a temporary folder; one line a variant, the failed walks' lines after it. Exit
# status 1 when any walk of any variant failed.
# usage: play_variants.sh BUILD_DIR ASSETS_DIR [alone] [slow] [fast]   (all three when none is named)
# PARALLEL=N plays N of the lone walks at once (default 1; each run is a client and its stand-ins).
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$1
assets=$2
shift 2
variants=("$@")
[ ${#variants[@]} -eq 0 ] && variants=(alone slow fast)
work=$(mktemp -d /tmp/varel-variants-XXXXXX)
trap 'rm -rf "$work"' EXIT
failed=0

# An account that has just played stage 1's story, copied for every run that starts there.
if ! "$here/run_against_standins.sh" "$build" "$assets" "$work/base" --seconds 120 --speed 8 >"$work/base.out" 2>&1; then
  echo "the first run did not register the account:" >&2
  tail -n 20 "$work/base.out" >&2
  exit 1
fi

# Plays on a fresh copy of the base account; prints the run's "play:" lines to $work/NAME.play.
play() {
  local name=$1
  shift
  cp -a "$work/base" "$work/$name"
  "$here/run_against_standins.sh" "$build" "$assets" "$work/$name" --play-through "$@" >"$work/$name.out" 2>&1
  local status=$?
  grep '^play: ' "$work/$name.out" >"$work/$name.play"
  rm -rf "${work:?}/$name"
  return $status
}

# report NAME LABEL STATUS: the run NAME's outcome, under LABEL.
report() {
  local name=$1 label=$2 status=$3
  if [ "$status" -eq 0 ] && [ -s "$work/$name.play" ] && ! grep -q ' failed: ' "$work/$name.play"; then
    echo "ok: $label ($(tail -n 1 "$work/$name.play" | sed 's/^play: //'))"
  else
    echo "FAILED: $label (exit status $status)"
    grep ' failed: ' "$work/$name.play" 2>/dev/null
    failed=1
  fi
}

for variant in "${variants[@]}"; do
  case $variant in
    slow) play slow --seconds 5400 --speed 1; report slow "the whole list at --speed 1" $? ;;
    fast) play fast --seconds 1200 --speed 20; report fast "the whole list at --speed 20" $? ;;
    alone)
      # The walks' names, in their order, from a listing run that plays none of them.
      names=$("$build/apps/varel/varel" --list-walks) || { echo "the client cannot list its walks" >&2; exit 1; }
      at_once=${PARALLEL:-1}
      for walk in $names; do
        while [ "$(jobs -rp | wc -l)" -ge "$at_once" ]; do wait -n; done
        (play "alone-$walk" --walks "$walk" --seconds 400 --speed 8; echo $? >"$work/alone-$walk.status") &
      done
      wait
      for walk in $names; do
        report "alone-$walk" "$walk alone" "$(cat "$work/alone-$walk.status" 2>/dev/null || echo 1)"
      done
      ;;
    *) echo "no variant '$variant' (alone, slow, fast)" >&2; exit 2 ;;
  esac
done
exit $failed

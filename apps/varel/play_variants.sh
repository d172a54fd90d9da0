#!/usr/bin/env bash
# The play-through's variants beside `make play`'s default: each walk alone on a new account that has just
# played stage 1's story, the whole list at --speed 1 and at --speed 20, and the whole list in an order
# shuffled by a seed, so that each walk plays after others than its neighbours in the registry. Each variant
# runs on state folders of its own under a temporary folder; one line a variant, the failed walks' lines after
# it. Exit status 1 when any walk of any variant failed.
# usage: play_variants.sh BUILD_DIR ASSETS_DIR [alone] [slow] [fast] [shuffled]   (all four when none is named)
# PARALLEL=N plays N of the lone walks at once (default 1; each run is a client and its stand-ins).
# SEED=N shuffles by the seed N (a whole number), as a run printed it; a new seed is drawn when none is given.
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$1
assets=$2
shift 2
variants=("$@")
[ ${#variants[@]} -eq 0 ] && variants=(alone slow fast shuffled)
for variant in "${variants[@]}"; do
  case $variant in alone | slow | fast | shuffled) ;; *) echo "no variant '$variant' (alone, slow, fast, shuffled)" >&2; exit 2 ;; esac
done
if [ -n "${SEED:-}" ] && ! [[ $SEED =~ ^[0-9]{1,18}$ ]]; then
  echo "SEED must be a whole number of at most 18 digits, not '$SEED'" >&2
  exit 2
fi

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

# shuffle SEED NAME...: the names in the order SEED draws (Fisher-Yates on a 64-bit linear congruential
# generator in the shell's own arithmetic), the same order on every machine.
shuffle() {
  local state=$1 i j t
  shift
  local names=("$@")
  for ((i = ${#names[@]} - 1; i > 0; i--)); do
    state=$((state * 6364136223846793005 + 1442695040888963407))
    j=$((((state >> 33) & 0x7fffffff) % (i + 1)))
    t=${names[i]} names[i]=${names[j]} names[j]=$t
  done
  echo "${names[*]}"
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
    shuffled)
      names=$("$build/apps/varel/varel" --list-walks) || { echo "the client cannot list its walks" >&2; exit 1; }
      seed=${SEED:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}
      seed=$((10#$seed))
      # shellcheck disable=SC2086  # the names are words
      order=$(shuffle "$seed" $names)
      echo "shuffled: seed $seed (SEED=$seed replays it): $order"
      play shuffled --walks "${order// /,}" --seconds 1200 --speed 8
      report shuffled "the whole list shuffled by seed $seed" $?
      ;;
  esac
done
exit $failed

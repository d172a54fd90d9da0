#!/usr/bin/env bash
# The explorer's seeds against the stand-ins (explore_against_standins.sh), each on a new account in a fresh
# state folder: a seed fails on any fault the explorer names, an "[error]" line of any part, a sanitizer's
# report, or a run that does not end as it should.
# usage: explore.sh BUILD_DIR ASSETS_DIR SECONDS STEPS SEED...
set -u
build=$1
assets=$2
seconds=$3
steps=$4
shift 4
here=$(cd "$(dirname "$0")/.." && pwd)
root=$(mktemp -d /tmp/varel-explore-XXXXXX)
trap 'rm -rf "$root"' EXIT
if ! STEPS=$steps "$here/explore_against_standins.sh" "$build" "$assets" "$root" "$seconds" 8 "$@"; then
  for seed in "$@"; do
    echo "--- seed $seed: the run's last lines" >&2
    tail -n 30 "$root/seed-$seed/explore.out" "$root/seed-$seed/explore.err" >&2 2>/dev/null
  done
  exit 1
fi

#!/usr/bin/env bash
# The play-through against the stand-ins (run_against_standins.sh): on a state folder without an account yet,
# a plain run first registers it and plays stage 1's story (its stand-in logs kept in STATE_DIR/first_run);
# then a second run logs in to it and, from the home screen, plays every feature with --play-through. Its
# exit status is the play-through run's. HOSTILE_VALUES (run_against_standins.sh) is the play-through run's alone.
# usage: play_against_standins.sh BUILD_DIR ASSETS_DIR STATE_DIR [client flags...]
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$1
assets=$2
state=$3
shift 3
if [ ! -s "$state/accounts.json" ]; then
  HOSTILE_VALUES= "$here/run_against_standins.sh" "$build" "$assets" "$state" --seconds 120 --speed 8 || exit
  mkdir -p "$state/first_run" && cp "$state/standin.log" "$state/content_host.log" "$state/first_run/"
fi
exec "$here/run_against_standins.sh" "$build" "$assets" "$state" --play-through "$@"

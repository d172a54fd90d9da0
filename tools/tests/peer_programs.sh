#!/usr/bin/env bash
# The test peers' programs as a user runs them. content_host answers --help with its usage, refuses a bad
# command line, a folder it cannot serve and an address file it cannot write or that is no regular file (a
# FIFO, a device: exit 2 at once, no address announced), serves a sound one until SIGTERM (exit 0), and ends
# on SIGTERM or SIGINT at any point of its start. varel-standin, finding the web API's port of its settings
# held, names the process that holds it and serves the rest; asked for that port outright, it fails; asked for
# port 0, it serves the web API on a free one. A journal that is no plain file in its place (a FIFO, a link) ends
# varel-standin's start (exit 1) naming it and why, at once; a second varel-standin on an accounts file in use
# stops at its start naming the file, and starts once the first has ended. Settings it cannot read bounded (a
# FIFO, a device, a file past the cap) end its start naming them, and so does a fixtures folder that is none or
# holds a fixture that is no plain file; SIGTERM or SIGINT at any point of its start ends it.
# usage: peer_programs.sh CONTENT_HOST VAREL_STANDIN SETTINGS_ASSET
set -u
. "$(dirname "$0")/../../tests/support/waits.sh"
host=$1
standin=$2
settings=$3
work=$(mktemp -d /tmp/varel-peer-programs-XXXXXX)
host_pid=
first_pid=
trap '[ -n "$host_pid" ] && kill "$host_pid" 2>/dev/null; [ -n "$first_pid" ] && kill "$first_pid" 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

mkdir "$work/served" && echo plain >"$work/served/plain.txt"
: >"$work/a-file"

# host_ends NAME STATUS PATTERN ARGS...: content_host ARGS ends within 10 s with STATUS, saying PATTERN (grep -E)
# and announcing no address.
host_ends() {
  local name=$1 want=$2 pattern=$3
  shift 3
  timeout $((10 + must_come)) "$host" "$@" >"$work/out" 2>"$work/err"
  local status=$?
  [ "$status" -eq "$want" ] || fail "$name: exit status $status, not $want"
  grep -Eq -- "$pattern" "$work/out" "$work/err" || fail "$name: no '$pattern' in what it said"
  if grep -q 'http://' "$work/out"; then fail "$name: it announced an address"; fi
}
host_ends "--help" 0 '^usage: content_host FOLDER \[ADDRESS_FILE\]' --help
host_ends "-h after a folder" 0 '^usage: content_host' "$work/served" -h
host_ends "no arguments" 2 '^usage: content_host'
host_ends "an unknown option" 2 '^content_host: unknown option --port' --port 80 "$work/served"
host_ends "three arguments" 2 '^usage: content_host' "$work/served" "$work/url" extra
host_ends "a missing folder" 2 "^content_host: no folder $work/missing\$" "$work/missing"
host_ends "a file for a folder" 2 "^content_host: no folder $work/a-file\$" "$work/a-file"
host_ends "an address file in no folder" 2 \
  "^content_host: cannot write the address to $work/missing/url: No such file or directory\$" "$work/served" \
  "$work/missing/url"
host_ends "a folder for an address file" 2 'Is a directory$' "$work/served" "$work/served"
# What is no regular file in the address file's place is refused at once: a FIFO nobody reads would have held
# the start (and its signals) for ever, a device swallowed the address.
mkfifo "$work/url.fifo"
ln -s "$work/url.fifo" "$work/url.link"
for named in "$work/url.fifo:a FIFO" "$work/url.link:a FIFO" "/dev/null:a character device" "/dev/full:a character device"; do
  path=${named%%:*}
  host_ends "${named#*:} for an address file ($path)" 2 \
    "^content_host: cannot write the address to $path: it is ${named#*:}, not a regular file\$" "$work/served" "$path"
done
# A full disk shows when the line is written: on a disk of its own, filled first (where one can be mounted).
if unshare -m true 2>/dev/null; then
  mkdir "$work/full"
  timeout $((10 + must_come)) unshare -m sh -c 'mount -t tmpfs -o size=4k tmpfs "$1" && { cat /dev/zero >"$1/fill" 2>/dev/null; exec "$2" "$3" "$1/url"; }' \
    sh "$work/full" "$host" "$work/served" >"$work/out" 2>"$work/err"
  status=$?
  [ "$status" -eq 2 ] || fail "an address file on a full disk: exit status $status, not 2: $(cat "$work/err")"
  grep -q "^content_host: cannot write the address to $work/full/url: No space left on device\$" "$work/err" ||
    fail "an address file on a full disk: $(cat "$work/err")"
else
  echo "skipped: an address file on a full disk (no disk of its own can be mounted here)"
fi

# A sound run: the address in the file and on standard output, the folder served, an end on SIGTERM.
rm -f "$work/url"
"$host" "$work/served" "$work/url" >"$work/host.out" 2>"$work/host.err" &
host_pid=$!
for _ in $(seq "$must_come_polls"); do
  [ -s "$work/url" ] && break
  sleep 0.1
done
url=$(cat "$work/url" 2>/dev/null)
port=${url##*:}
if [[ ! "$url" =~ ^http://127\.0\.0\.1:[0-9]+$ ]]; then
  fail "the address file holds '$url'"
else
  grep -qx "$url" "$work/host.out" || fail "the address was not printed"
  exec 3<>"/dev/tcp/127.0.0.1/$port"
  printf 'GET /plain.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n' >&3
  reply=$(timeout "$must_come" cat <&3)
  exec 3<&-
  grep -q '^plain' <<<"$reply" || fail "the folder's file was not served: $reply"

  # The web API's port of the settings is the host's.
  sed -E "s/(\"openApiHostVarelOversea\": *\")[^\"]*\"/\\1127.0.0.1:$port\"/" "$settings" >"$work/settings.asset"
  timeout $((20 + must_come)) "$standin" --web-api --settings "$work/settings.asset" --fixtures "" --seconds 1 \
    >"$work/standin.out" 2>"$work/standin.err"
  status=$?
  [ "$status" -eq 0 ] || fail "varel-standin beside a held port: exit status $status"
  grep -q "^varel-standin: the web API cannot listen on 127.0.0.1:$port: process $host_pid (content_host) listens there: not served" \
    "$work/standin.err" || fail "varel-standin did not name the port's holder: $(cat "$work/standin.err")"
  grep -q '^auth 127.0.0.1:' "$work/standin.out" || fail "varel-standin did not serve the rest"
  if grep -q '^web-api ' "$work/standin.out"; then fail "varel-standin announced a web API it does not serve"; fi

  timeout $((20 + must_come)) "$standin" --web-api-port "$port" --settings "$work/settings.asset" --fixtures "" --seconds 1 \
    >"$work/standin.out" 2>"$work/standin.err"
  status=$?
  [ "$status" -eq 1 ] || fail "varel-standin on the held port asked for: exit status $status, not 1"
  grep -q "process $host_pid (content_host) listens there" "$work/standin.err" ||
    fail "varel-standin on the held port asked for did not name its holder"

  timeout $((20 + must_come)) "$standin" --web-api-port 0 --settings "$work/settings.asset" --fixtures "" --seconds 1 \
    >"$work/standin.out" 2>"$work/standin.err"
  status=$?
  [ "$status" -eq 0 ] || fail "varel-standin on a free port: exit status $status"
  grep -Eq '^web-api 127\.0\.0\.1:[0-9]+$' "$work/standin.out" || fail "varel-standin found no free port"
  if grep -q "^web-api 127.0.0.1:$port\$" "$work/standin.out"; then fail "the web API shares the host's port"; fi
fi
kill -TERM "$host_pid"
wait "$host_pid"
status=$?
host_pid=
[ "$status" -eq 0 ] || fail "content_host after SIGTERM: exit status $status"

mkfifo "$work/journal.fifo"
ln -s "$work/outside" "$work/journal.link"
# start_refused WHAT PATH LINE ARGS...: varel-standin ARGS ends its start within 10 s with status 1, saying LINE
# (whole) and serving nothing.
start_refused() {
  local what=$1 path=$2 line=$3
  shift 3
  timeout $((10 + must_come)) "$standin" --fixtures "" "$@" --seconds 5 >"$work/standin.out" 2>"$work/standin.err"
  local status=$?
  [ "$status" -eq 1 ] || fail "varel-standin on the $what $path: exit status $status, not 1"
  grep -qx "varel-standin: $line" "$work/standin.err" ||
    fail "varel-standin on the $what $path said: $(cat "$work/standin.err")"
  if grep -q '^auth ' "$work/standin.out"; then fail "varel-standin served beside the $what $path"; fi
}
for journal in "$work/journal.fifo:it is not a plain file" "$work/journal.link:it is a link"; do
  path=${journal%%:*}
  start_refused journal "$path" "cannot open the journal $path: ${journal#*:}" --journal "$path" --settings "$settings"
done
[ -e "$work/outside" ] && fail "the journal was written through a link"

# Settings that cannot be read bounded (a FIFO, a device, a file past the cap) end the start at once naming
# them (exit 1), and serve nothing.
mkfifo "$work/settings.fifo"
truncate -s 2M "$work/settings.large"
for named in "$work/settings.fifo:it is a FIFO, not a regular file" "/dev/zero:it is a character device, not a regular file" \
  "$work/settings.large:it is larger than 1048576 bytes"; do
  path=${named%%:*}
  start_refused settings "$path" "cannot read the game settings $path: ${named#*:}" --settings "$path"
done

# A fixtures folder that is none (a loop of links, a FIFO), or one holding a *.json that is no plain file, ends
# the start naming it (exit 1), as the settings do.
mkdir "$work/fixtures.bad" && mkfifo "$work/fixtures.bad/a.json"
ln -s "$work/fixtures.loop" "$work/fixtures.loop"
for named in "$work/fixtures.loop:cannot read the fixtures folder $work/fixtures.loop: Too many levels of symbolic links" \
  "$work/settings.fifo:cannot read the fixtures folder $work/settings.fifo: it is a FIFO, not a folder" \
  "$work/fixtures.bad:a.json: cannot be read: it is a FIFO, not a regular file"; do
  path=${named%%:*}
  start_refused fixtures "$path" "${named#*:}" --fixtures "$path" --settings "$settings"
done

# SIGTERM and SIGINT at points of the start (as the program loads, as it reads its files, as the servers open)
# end it within seconds: killed by the signal before it handles one, or stopped with exit 0. With job control on,
# so that the background program does not start with SIGINT ignored; the shell's word on each job kept aside.
# ends_on_signals NAME DELAYS ARGS...: the program ARGS, given each signal after each of DELAYS (seconds).
ends_on_signals() {
  local name=$1 delays=$2
  shift 2
  set -m
  exec 4>&2 2>"$work/jobs.err"
  for signal in TERM INT; do
    for after in $delays; do
      "$@" >"$work/signalled.out" 2>"$work/signalled.err" &
      pid=$!
      sleep "$after"
      kill -"$signal" "$pid"
      ended=
      for _ in $(seq "$must_come_polls"); do
        if ! kill -0 "$pid" 2>/dev/null; then
          ended=1
          break
        fi
        sleep 0.1
      done
      if [ -z "$ended" ]; then
        fail "$name given SIG$signal $after s into its start still runs"
        kill -KILL "$pid"
      fi
      wait "$pid"
      status=$?
      want=$((128 + $(kill -l "$signal")))
      [ "$status" -eq 0 ] || [ "$status" -eq "$want" ] ||
        fail "$name given SIG$signal $after s into its start: exit status $status: $(cat "$work/signalled.err")"
    done
  done
  exec 2>&4 4>&-
  set +m
  grep '^FAIL: ' "$work/jobs.err" >&2
}
ends_on_signals varel-standin "0 0.1 0.2 0.25 0.3 0.35 0.5" \
  "$standin" --accounts "$work/signalled.json" --settings "$settings" --seconds 30
ends_on_signals content_host "0 0.01 0.02 0.05 0.1 0.2" "$host" "$work/served" "$work/signalled.url"

accounts="$work/accounts.json"
"$standin" --accounts "$accounts" --settings "$settings" --fixtures "" --seconds 30 >"$work/first.out" \
  2>"$work/first.err" &
first_pid=$!
for _ in $(seq "$must_come_polls"); do
  grep -q '^logic ' "$work/first.out" 2>/dev/null && break
  sleep 0.1
done
grep -q '^logic ' "$work/first.out" || fail "the first varel-standin on $accounts did not start: $(cat "$work/first.err")"
timeout $((10 + must_come)) "$standin" --accounts "$accounts" --settings "$settings" --fixtures "" --seconds 1 >"$work/standin.out" \
  2>"$work/standin.err"
status=$?
[ "$status" -eq 1 ] || fail "a second varel-standin on $accounts: exit status $status, not 1"
grep -q "^varel-standin: the accounts file $accounts is in use by another stand-in" "$work/standin.err" ||
  fail "a second varel-standin on $accounts said: $(cat "$work/standin.err")"
if grep -q '^auth ' "$work/standin.out"; then fail "a second varel-standin on $accounts served"; fi
kill -TERM "$first_pid"
wait "$first_pid"
first_pid=
timeout $((10 + must_come)) "$standin" --accounts "$accounts" --settings "$settings" --fixtures "" --seconds 1 >"$work/standin.out" \
  2>"$work/standin.err"
status=$?
[ "$status" -eq 0 ] || fail "varel-standin on $accounts once the first ended: exit status $status: $(cat "$work/standin.err")"

if [ "$failures" -ne 0 ]; then
  exit 1
fi
echo "ok: content_host refuses what it cannot serve or write to and serves the rest, and ends on a signal" \
  "during its start; varel-standin names a port's holder, refuses a journal that is no plain file, settings" \
  "it cannot read bounded and an accounts file in use, and ends on a signal during its start"

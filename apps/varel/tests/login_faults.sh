#!/usr/bin/env bash
# The client binary's --auto-login against servers that misbehave at one point of the login (a broken
# connection, a refused logon, names that are all taken): every run ends within a minute with exit status 1,
# says why, and takes the return-to-login dialog's way back where the login ends in it. Then against a server
# that floods the client, and with the client's log stream stuck: the limit and SIGTERM still end the run.
# usage: login_faults.sh BUILD_DIR ASSETS_DIR FAKES_BINARY
set -u
. "$(dirname "$0")/../../../tests/support/waits.sh"
build=$1
assets=$2
fakes=$3
work=$(mktemp -d /tmp/varel-login-faults-XXXXXX)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

printf '{"account": "Varel", "password": "pw"}\n' >"$work/dev_account.json"
"$build/tools/content_host" "$assets/ContentHost" "$work/content_host.url" >"$work/content_host.log" 2>&1 &
pids+=($!)
for _ in $(seq "$must_come_polls"); do
  [ -s "$work/content_host.url" ] && break
  sleep 0.1
done
[ -s "$work/content_host.url" ] || { echo "the content host did not start" >&2; exit 1; }

# serve MODE NAME: the fakes in MODE, listening (their output in $work/NAME.fakes); the process in $fake, the
# auth server's address in $auth.
serve() {
  "$fakes" "$1" >"$work/$2.fakes" 2>&1 &
  fake=$!
  pids+=($fake)
  for _ in $(seq "$must_come_polls"); do
    grep -q '^auth ' "$work/$2.fakes" && break
    sleep 0.1
  done
  auth=$(sed -n 's/^auth //p' "$work/$2.fakes")
}

# run MODE PATTERN...: the client against the fakes in MODE ends with exit status 1 within 60 s (and the wait
# for what must come, for a slow machine) and prints every pattern (grep -E, on stdout and stderr together).
run() {
  local mode=$1
  shift
  serve "$mode" "$mode"
  local start=$SECONDS
  timeout -s KILL $((90 + must_come)) "$build/apps/varel/varel" --assets "$assets" --data-dir "$work/data-$mode" \
    --content-host "$(cat "$work/content_host.url")" --auth-host "$auth" --dev-account "$work/dev_account.json" \
    --auto-login --speed 8 >"$work/$mode.out" 2>&1
  local status=$? took=$((SECONDS - start))
  kill "$fake" 2>/dev/null
  local ok=1
  [ "$status" -eq 1 ] || { fail "$mode: exit status $status, expected 1"; ok=0; }
  [ "$took" -le $((60 + must_come)) ] || { fail "$mode: took $took s"; ok=0; }
  for pattern in "$@"; do
    grep -Eq -- "$pattern" "$work/$mode.out" || { fail "$mode: output lacks '$pattern'"; ok=0; }
  done
  if [ "$ok" -eq 1 ]; then
    echo "ok: $mode ($took s)"
  else
    grep -v '^progress' "$work/$mode.out" | tail -n 25 | sed 's/^/  | /' >&2
  fi
}

# A login whose connection breaks ends in the return-to-login dialog, whose way back is taken.
back='^login: the login screen is ready again$'
ended='^varel: the run ended before .*: the login ended in the return-to-login dialog: '
run auth-close '^login: 连接超时，请重试 \(back to the login screen\)$' "$back" "$ended"
run auth-bad-frame '^login: 连接超时，请重试 ' "$back" "$ended"
run auth-silent '^login: 连接超时，请(重试|重新登陆) ' "$back" "$ended"
run logic-close '^login: 连接超时，请重新登陆 ' "$back" "$ended"
# The logic server refuses the proof over the auth logon's session: another device's logon took it.
run logic-refuse '^login: 该账号已在别处登录，请重新登陆 ' "$back" "$ended"
# A refused account: three attempts, then the run ends with the refusal's text.
run auth-refuse '^login: the preset account was refused three times$' \
  '^varel: .*: the preset account was refused three times: 登录失败 7$'
# An auth server that answers in 3 s: the login waits its ten wall seconds for it, however fast the game
# clock runs (--speed 8 here), and hears the refusal.
run auth-slow-refuse '^login: the preset account was refused three times$' \
  '^varel: .*: the preset account was refused three times: 登录失败 7$'
# Names that are all taken: the panel's three, one letter more each, then its way back to login.
run names-refused '^name: Varel$' '^name: Varela$' '^name: Varelaa$' "$back" \
  '^varel: .*: the names Varel, Varela, Varelaa were refused: .+$'
grep -q '^name: Varelaaa' "$work/names-refused.out" && fail "names-refused: a fourth name was tried"

# The run's end holds whatever the client is doing: the limit and SIGTERM end it within their 15 s of grace,
# under a server that floods it with pushes of every kind, and also while its log stream is stuck (a reader
# that has stopped reading: every log line of the client blocks).
# ends NAME STATUS WITHIN TERM LOG ARGS...: the client against logic-flood, its log to a file or to a stuck
# reader (LOG "stuck"), ends with STATUS within WITHIN seconds of its start. TERM: "none", or SIGTERM
# "flood+N" seconds after the flood began or "at+N" seconds after the start.
ends() {
  local name=$1 expected=$2 within=$3 term=$4 log=$5
  shift 5
  serve logic-flood "$name"
  local err="$work/$name.err"
  if [ "$log" = stuck ]; then
    err="$work/$name.fifo"
    mkfifo "$err"
    "$fakes" stuck-reader "$err" &
    pids+=($!)
  fi
  local start=$SECONDS
  timeout -s KILL $((90 + must_come)) "$build/apps/varel/varel" --assets "$assets" --data-dir "$work/data-$name" \
    --content-host "$(cat "$work/content_host.url")" --auth-host "$auth" \
    --dev-account "$work/dev_account.json" --auto-login --speed 8 "$@" >"$work/$name.out" 2>"$err" &
  local client=$!
  case $term in
    flood+*)
      for _ in $(seq "$must_come_polls"); do
        grep -q '^flood$' "$work/$name.fakes" && break
        sleep 0.1
      done
      grep -q '^flood$' "$work/$name.fakes" || fail "$name: the login never reached the flood"
      sleep "${term#flood+}"
      kill -TERM "$client"
      ;;
    at+*)
      sleep "${term#at+}"
      kill -TERM "$client"
      ;;
  esac
  wait "$client"
  local status=$? took=$((SECONDS - start))
  kill "$fake" 2>/dev/null
  local ok=1
  [ "$status" -eq "$expected" ] || { fail "$name: exit status $status, expected $expected"; ok=0; }
  [ "$took" -le $((within + must_come)) ] || { fail "$name: took $took s, more than $within and the wait for a slow machine"; ok=0; }
  if [ "$ok" -eq 1 ]; then
    echo "ok: $name ($took s)"
  else
    grep -v '^progress' "$work/$name.out" | tail -n 15 | sed 's/^/  | /' >&2
    [ "$log" = stuck ] || tail -n 10 "$err" | sed 's/^/  | /' >&2
  fi
}
ends flood-limit 1 45 none file --seconds 25
ends flood-sigterm 143 60 flood+3 file --seconds 80
ends stuck-log-limit 1 35 none stuck --seconds 10
ends stuck-log-sigterm 143 35 at+8 stuck --seconds 80

if [ "$failures" -ne 0 ]; then
  echo "$failures login fault check(s) failed" >&2
  exit 1
fi
echo "all login fault checks passed"

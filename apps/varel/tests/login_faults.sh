#!/usr/bin/env bash
# The client binary's --auto-login against servers that misbehave at one point of the login (a broken
# connection, a refused logon, names that are all taken): every run ends within a minute with exit status 1,
# says why, and takes the return-to-login dialog's way back where the login ends in it.
# usage: login_faults.sh BUILD_DIR ASSETS_DIR FAKES_BINARY
set -u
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
for _ in $(seq 100); do
  [ -s "$work/content_host.url" ] && break
  sleep 0.1
done
[ -s "$work/content_host.url" ] || { echo "the content host did not start" >&2; exit 1; }

# run MODE PATTERN...: the client against the fakes in MODE ends with exit status 1 within 60 s and prints
# every pattern (grep -E, on stdout and stderr together).
run() {
  local mode=$1
  shift
  "$fakes" "$mode" >"$work/$mode.fakes" 2>&1 &
  local fake=$!
  pids+=($fake)
  for _ in $(seq 100); do
    grep -q '^auth ' "$work/$mode.fakes" && break
    sleep 0.1
  done
  local auth
  auth=$(sed -n 's/^auth //p' "$work/$mode.fakes")
  local start=$SECONDS
  timeout -s KILL 90 "$build/apps/varel/varel" --assets "$assets" --data-dir "$work/data-$mode" \
    --content-host "$(cat "$work/content_host.url")" --auth-host "$auth" --dev-account "$work/dev_account.json" \
    --auto-login --speed 8 >"$work/$mode.out" 2>&1
  local status=$? took=$((SECONDS - start))
  kill "$fake" 2>/dev/null
  local ok=1
  [ "$status" -eq 1 ] || { fail "$mode: exit status $status, expected 1"; ok=0; }
  [ "$took" -le 60 ] || { fail "$mode: took $took s"; ok=0; }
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
run logic-refuse '^login: 连接超时，请重新登陆 ' "$back" "$ended"
# A refused account: three attempts, then the run ends with the refusal's text.
run auth-refuse '^login: the preset account was refused three times$' \
  '^varel: .*: the preset account was refused three times: 登录失败 7$'
# Names that are all taken: the panel's three, one letter more each, then its way back to login.
run names-refused '^name: Varel$' '^name: Varela$' '^name: Varelaa$' "$back" \
  '^varel: .*: the names Varel, Varela, Varelaa were refused: .+$'
grep -q '^name: Varelaaa' "$work/names-refused.out" && fail "names-refused: a fourth name was tried"

if [ "$failures" -ne 0 ]; then
  echo "$failures login fault check(s) failed" >&2
  exit 1
fi
echo "all login fault checks passed"

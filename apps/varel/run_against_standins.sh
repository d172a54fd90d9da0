#!/usr/bin/env bash
# The client against the stand-ins on loopback: the content host serving ASSETS/ContentHost, the stand-in
# auth and logic servers with their accounts file and the publisher web API, and the client headless, logging
# in with the development account: through stage 1's story on the first run, at the home screen on later ones.
# STATE_DIR keeps what a second run reuses: the accounts file, the development account and the client's data
# folder. The first run (no accounts file yet) registers the account and creates its character; later runs
# log in to the same account, at the progress it has made. Every server takes a free port, so runs on other state folders can go on at the
# same time.
# With HOSTILE_VALUES=KIND[:SEED] in the environment the stand-in runs as the hostile values' test peer
# (varel-standin --hostile-values).
# usage: run_against_standins.sh BUILD_DIR ASSETS_DIR STATE_DIR [client flags...]
set -u
. "$(dirname "$0")/../../tests/support/waits.sh"
build=$1
assets=$2
state=$3
shift 3
mkdir -p "$state"
pids=()
# Waited for: the next run's stand-in on the same accounts file starts only once this one has let it go.
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; wait' EXIT

# The development account is a setting of this machine, made once with a random password.
account_file="$state/dev_account.json"
if [ ! -s "$account_file" ]; then
  password=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
  (umask 077 && printf '{"account": "Varel", "password": "%s"}\n' "$password" >"$account_file")
fi

rm -f "$state/content_host.url" "$state/standin.out"
"$build/tools/content_host" "$assets/ContentHost" "$state/content_host.url" >"$state/content_host.log" 2>&1 &
pids+=($!)

for _ in $(seq "$must_come_polls"); do
  [ -s "$state/content_host.url" ] && break
  sleep 0.1
done
# The players' pictures come from the content host, under avatars/<account id>/.
content=$(sed 's|^http://||' "$state/content_host.url" 2>/dev/null)
# The stand-ins read the client's game settings: the SRP-6 group and the secret the web API's requests are
# signed with. The web API takes a free port.
settings="$assets/Resources/ScriptableObjects/GameSetting.asset"
# The stand-in journals each run's requests, answers and account changes in journal.jsonl.
# A development run: the client without a store's SDK pays its recharges in the test mode, which only the
# development doors allow.
standin_flags=(--accounts "$state/accounts.json" --avatar-host "$content/avatars" --web-api-port 0
  --settings "$settings" --journal "$state/journal.jsonl" --development)
[ -n "${HOSTILE_VALUES:-}" ] && standin_flags+=(--hostile-values "$HOSTILE_VALUES")
if [ ! -s "$state/accounts.json" ]; then
  # A new player has cleared no stage, so the login goes on into stage 1's story, read to its end.
  echo "first run: the account is registered, its character created, and stage 1's story read"
  standin_flags+=(--no-character)
fi
"$build/tools/standin/varel-standin" "${standin_flags[@]}" >"$state/standin.out" 2>"$state/standin.log" &
pids+=($!)

for _ in $(seq "$must_come_polls"); do
  [ -s "$state/content_host.url" ] && grep -q '^web-api ' "$state/standin.out" 2>/dev/null && break
  sleep 0.1
done
if [ ! -s "$state/content_host.url" ] || ! grep -q '^web-api ' "$state/standin.out"; then
  echo "the stand-ins did not start (see $state/content_host.log, $state/standin.log)" >&2
  exit 1
fi
auth=$(sed -n 's/^auth //p' "$state/standin.out")
web_api=$(sed -n 's/^web-api //p' "$state/standin.out")

# The client finds the web API through its built-in game settings alone, so it runs on a copy of the assets
# whose settings name this run's web API: every other file a link to the original, the settings written.
client_assets="$state/client_assets"
client_settings="$client_assets/Resources/ScriptableObjects/GameSetting.asset"
rm -rf "$client_assets"
cp -Rs "$(cd "$assets" && pwd)/." "$client_assets" && rm "$client_settings" || exit 1
sed -E "s/(\"openApiHost[A-Za-z]*\": *\")[^\"]*\"/\1$web_api\"/g" "$settings" >"$client_settings"
if ! grep -q "\"openApiHostVarelOversea\": *\"$web_api\"" "$client_settings"; then
  echo "the client's settings ($client_settings) do not name the web API at $web_api" >&2
  exit 1
fi

# A development run keeps the engine's log on past the home screen (the marker file the home screen looks for
# in the downloaded-assets folder), so every error of the run is seen.
mkdir -p "$state/data/TheLegendOfVarel/NetAssets" && : >"$state/data/TheLegendOfVarel/NetAssets/LogOpen.info"

"$build/apps/varel/varel" --assets "$client_assets" --data-dir "$state/data" \
  --content-host "$(cat "$state/content_host.url")" --auth-host "$auth" \
  --dev-account "$account_file" --auto-login "$@"

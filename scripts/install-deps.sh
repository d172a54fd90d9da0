#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (tzdata: tests pin time zones; time: the hostile
# values' test reads a run's peak memory from it), only those that
# are missing; with package names given, those instead (the fuzz build's extras).
set -euo pipefail

packages=(
  cmake ninja-build g++ make pkg-config lld
  libgtest-dev libgmock-dev libbenchmark-dev
  protobuf-compiler libprotobuf-dev
  libssl-dev nlohmann-json3-dev libfmt-dev
  libpng-dev zlib1g-dev libpcre2-dev libcurl4-openssl-dev
  libsndfile1-dev libjpeg62-turbo-dev
  libsimdjson-dev libcpp-httplib-dev libzip-dev libqrencode-dev libicu-dev
  tzdata time
)
[ $# -gt 0 ] && packages=("$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Run as root: apt-get update && apt-get install -y ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# The extra Debian packages of `make fuzz` only (clang and libFuzzer's runtime), when missing.
exec "$(dirname "$0")/install-deps.sh" clang-14 libfuzzer-14-dev libclang-rt-14-dev

#!/bin/sh
# scripts/build-jobs.sh against made-up machines, and the Makefile's use of it: ROOT is the checkout.
set -u
root=$1
script="$root/scripts/build-jobs.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# expect JOBS AVAILABLE_KB CORES: AVAILABLE_KB "none" leaves the line out, "nofile" names no file.
expect() {
  case $2 in
    nofile) file="$work/absent" ;;
    none) printf 'MemTotal: 24117248 kB\nMemFree: 1000 kB\n' >"$work/meminfo"; file="$work/meminfo" ;;
    *) printf 'MemTotal: 99999999 kB\nMemAvailable: %s kB\n' "$2" >"$work/meminfo"; file="$work/meminfo" ;;
  esac
  got=$("$script" "$file" "$3")
  if [ "$got" != "$1" ]; then
    echo "FAIL: $2 kB available, $3 cores: $got jobs, expected $1"
    failed=1
  fi
}

expect 15 24117248 15   # 23 GB free on 15 cores: every core
expect 5 8388608 15     # 8 GB left by another build: 5 jobs of 1.5 GB
expect 1 1048576 8      # under one job's worth: still one
expect 1 0 8
expect 4 67108864 4     # more memory than the cores use
expect 6 none 6         # no figure: a job a core
expect 3 nofile 3

# The Makefile builds with it, and JOBS= (given, in the environment, or left empty) is honoured. A make
# that runs this test must not hand its own settings down.
unset MAKEFLAGS MFLAGS MAKELEVEL JOBS
jobs_of() { "$@" 2>/dev/null | grep -o -- '-j [0-9]*' | head -n 1; }
check() {
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1 builds with '$2', expected '$3'"
    failed=1
  fi
}
# The machine's own count moves with the memory other work takes while the tests run: make's count must be
# the script's just before or just after make ran.
check_default() {
  label=$1
  shift
  before="-j $("$script")"
  got=$(jobs_of "$@")
  after="-j $("$script")"
  if [ "$got" = "$before" ]; then check "$label" "$got" "$before"; else check "$label" "$got" "$after"; fi
}
check_default "make" make -n -C "$root" build
check "make JOBS=3" "$(jobs_of make -n -C "$root" JOBS=3 build)" "-j 3"
check "JOBS=2 make" "$(jobs_of env JOBS=2 make -n -C "$root" build)" "-j 2"
check_default "make JOBS=" make -n -C "$root" JOBS= build

[ $failed = 0 ] && echo "build jobs: all cases pass"
exit $failed

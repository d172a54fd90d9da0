#!/bin/sh
# How many compile jobs this machine takes: one a core, but no more than the memory available now holds at
# about 1.5 GB a job (a unity batch takes 1.2-1.5 GB to compile), and at least one. The Makefile's JOBS
# unless it is given. Arguments, for tests: the meminfo file (default /proc/meminfo), the core count
# (default nproc).
set -u
meminfo=${1:-/proc/meminfo}
cores=${2:-$(nproc 2>/dev/null || echo 1)}
# A machine that tells no available memory gets a job a core.
awk -v cores="$cores" '
  /^MemAvailable:/ { kb = $2; found = 1 }
  END {
    jobs = cores
    if (found) { fit = int(kb / 1572864); if (fit < jobs) jobs = fit }
    if (jobs < 1) jobs = 1
    print jobs
  }' "$meminfo" 2>/dev/null || echo "$cores"

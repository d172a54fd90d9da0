# Sourced by the test scripts. How long a script waits for what must come (a process's start, an address file,
# a line of its output): a slow machine with every core busy, under the sanitizers, takes seconds over what a
# quick one does in a moment, and a poll ends as soon as the thing comes, so a passing run costs no more for it.
# A run's own limit (--seconds) is its length, not a wait; the time-out around a run leaves this much past it.
# The C++ tests' one value is tools/waits.h's.
must_come=60
# The polls of a tenth of a second that make up the wait: for _ in $(seq "$must_come_polls"); do ...; sleep 0.1
must_come_polls=$((must_come * 10))

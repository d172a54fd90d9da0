# The entry points: `make` (or `make build`) builds the client, `make run` builds and runs it, `make test`
# builds everything under the sanitizers and runs all tests.
# Compile jobs: one a core, as many as the available memory holds at about 1.5 GB a job (scripts/build-jobs.sh);
# `make JOBS=N` (or JOBS in the environment) overrides. The tests run as many at once.
ifeq ($(strip $(JOBS)),)
override JOBS := $(shell "$(CURDIR)/scripts/build-jobs.sh")
endif
CMAKE_COMMON := -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
RUN_ARGS ?= --seconds 120
# The state folder of `make run` and `make play` (accounts, the development account, the client's data):
# another folder runs beside this one, e.g. `make play STATE=/tmp/second`.
STATE ?= $(CURDIR)/build/run/standins
# Quoted wherever used: a checkout path may hold spaces.
ROOT := $(CURDIR)

.DEFAULT_GOAL := build
.PHONY: build deps run play play-variants explore test bench fuzz clean

deps:
	@"$(ROOT)/scripts/install-deps.sh"

# Line tables only: sanitizer reports keep file and line, and the test links are half as large.
build/test/build.ninja:
	cmake -S "$(ROOT)" -B "$(ROOT)/build/test" $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DVAREL_SANITIZE=ON

build/run/build.ninja:
	cmake -S "$(ROOT)" -B "$(ROOT)/build/run" $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps build/run/build.ninja
	cmake --build "$(ROOT)/build/run" -j $(JOBS) --target varel

test: deps build/test/build.ninja
	cmake --build "$(ROOT)/build/test" -j $(JOBS)
	ctest --test-dir "$(ROOT)/build/test" --output-on-failure -j $(JOBS) --timeout 300

# The client against the stand-ins on loopback (the content host serving assets/ContentHost, the auth and
# logic servers with their accounts file in STATE): it loads, logs in with the development
# account (registering it and naming its character on the first run) and stops at the home screen.
run: build
	cmake --build "$(ROOT)/build/run" -j $(JOBS) --target content_host varel-standin
	"$(ROOT)/apps/varel/run_against_standins.sh" "$(ROOT)/build/run" "$(ROOT)/assets" "$(STATE)" $(RUN_ARGS)

# The same client and stand-ins on the same state folder, playing every feature from the home screen
# (--play-through); on a fresh folder a plain run registers the account and plays stage 1's story first.
PLAY_ARGS ?= --seconds 1200 --speed 8
play: build
	cmake --build "$(ROOT)/build/run" -j $(JOBS) --target content_host varel-standin
	"$(ROOT)/apps/varel/play_against_standins.sh" "$(ROOT)/build/run" "$(ROOT)/assets" "$(STATE)" $(PLAY_ARGS)

# The play-through's other variants, each on state folders of its own: every walk alone on a new account,
# the whole list at --speed 1 and at --speed 20, and the whole list in an order shuffled by a seed
# (VARIANTS="alone slow fast shuffled" picks some). The shuffle's seed is printed; SEED=N replays it.
VARIANTS ?=
SEED ?=
play-variants: build
	cmake --build "$(ROOT)/build/run" -j $(JOBS) --target content_host varel-standin
	SEED="$(SEED)" "$(ROOT)/apps/varel/play_variants.sh" "$(ROOT)/build/run" "$(ROOT)/assets" $(VARIANTS)

# The explorer (--explore): random touches from the home screen, SECONDS of wall-clock time for each of SEEDS, each
# seed on a new account in a state folder of its own under build/run/explore (FROM=DIR: on a copy of the account
# of state folder DIR instead, e.g. FROM=build/run/standins after `make play`). A failing seed replays with the
# same seed.
SEEDS ?= 1 2 3 4 5
SECONDS ?= 180
# STEPS=N ends each run after N steps; PARALLEL=N runs N seeds at once.
EXPLORE_SPEED ?= 8
explore: build
	cmake --build "$(ROOT)/build/run" -j $(JOBS) --target content_host varel-standin
	"$(ROOT)/apps/varel/explore_against_standins.sh" "$(ROOT)/build/run" "$(ROOT)/assets" "$(ROOT)/build/run/explore" \
	  $(SECONDS) $(EXPLORE_SPEED) $(SEEDS)

bench: deps build/run/build.ninja
	cmake --build "$(ROOT)/build/run" -j $(JOBS) --target varel_bench
	"$(ROOT)/build/run/bench/varel_bench"

# The readers of outside input under libFuzzer (clang-14, ASan and UBSan, build/fuzz): each in FUZZ_READERS runs for
# FUZZ_SECONDS; docs/FUZZING.md.
FUZZ_SECONDS ?= 60
FUZZ_READERS ?= frames config cells template scene bundle prefs reslist account-data story-graph skill-graph standin-answers
build/fuzz/build.ninja:
	@"$(ROOT)/scripts/install-fuzz-deps.sh"
	CC=clang-14 CXX=clang++-14 cmake -S "$(ROOT)" -B "$(ROOT)/build/fuzz" $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -DVAREL_SANITIZE=ON -DVAREL_FUZZ=ON

fuzz: deps build/fuzz/build.ninja
	cmake --build "$(ROOT)/build/fuzz" -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_READERS))
	"$(ROOT)/scripts/run-fuzzers.sh" "$(ROOT)/build/fuzz" $(FUZZ_SECONDS) $(FUZZ_READERS)

clean:
	rm -rf "$(ROOT)/build"

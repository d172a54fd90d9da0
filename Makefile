# The entry points: `make` (or `make build`) builds the client, `make run` builds and runs it, `make test`
# builds everything under the sanitizers and runs all tests.
JOBS ?= $(shell nproc)
CMAKE_COMMON := -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
RUN_ARGS ?= --seconds 3
# Quoted wherever used: a checkout path may hold spaces.
ROOT := $(CURDIR)

.DEFAULT_GOAL := build
.PHONY: build deps run test bench clean

deps:
	@"$(ROOT)/scripts/install-deps.sh"

build/test/build.ninja:
	cmake -S "$(ROOT)" -B "$(ROOT)/build/test" $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Debug -DVAREL_SANITIZE=ON

build/run/build.ninja:
	cmake -S "$(ROOT)" -B "$(ROOT)/build/run" $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps build/run/build.ninja
	cmake --build "$(ROOT)/build/run" -j $(JOBS) --target varel

test: deps build/test/build.ninja
	cmake --build "$(ROOT)/build/test" -j $(JOBS)
	ctest --test-dir "$(ROOT)/build/test" --output-on-failure -j $(JOBS) --timeout 300

run: build
	"$(ROOT)/build/run/apps/varel/varel" --assets "$(ROOT)/assets" $(RUN_ARGS)

bench: deps build/run/build.ninja
	cmake --build "$(ROOT)/build/run" -j $(JOBS) --target varel_bench
	"$(ROOT)/build/run/bench/varel_bench"

clean:
	rm -rf "$(ROOT)/build"

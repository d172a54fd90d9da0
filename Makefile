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

# The client against the stand-in content host serving assets/ContentHost (on a free port of 127.0.0.1):
# the game settings step and the hot update run against it; the host stops with the client.
run: build
	cmake --build "$(ROOT)/build/run" -j $(JOBS) --target content_host
	@rm -f "$(ROOT)/build/run/content_host.url"
	@"$(ROOT)/build/run/tools/content_host" "$(ROOT)/assets/ContentHost" "$(ROOT)/build/run/content_host.url" >/dev/null & \
	host=$$!; trap 'kill $$host 2>/dev/null' EXIT; \
	for i in $$(seq 50); do [ -s "$(ROOT)/build/run/content_host.url" ] && break; sleep 0.1; done; \
	"$(ROOT)/build/run/apps/varel/varel" --assets "$(ROOT)/assets" \
	  --content-host "$$(cat "$(ROOT)/build/run/content_host.url")" $(RUN_ARGS)

bench: deps build/run/build.ninja
	cmake --build "$(ROOT)/build/run" -j $(JOBS) --target varel_bench
	"$(ROOT)/build/run/bench/varel_bench"

clean:
	rm -rf "$(ROOT)/build"

# The two entry points: `make run` (the client) and `make test` (build and all tests).
JOBS ?= $(shell nproc)
CMAKE_COMMON := -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
RUN_ARGS ?= --seconds 3

.PHONY: deps run test bench configure-test configure-run clean

deps:
	@scripts/install-deps.sh

build/test/build.ninja:
	cmake -S . -B build/test $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Debug -DVAREL_SANITIZE=ON

build/run/build.ninja:
	cmake -S . -B build/run $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo

test: deps build/test/build.ninja
	cmake --build build/test -j $(JOBS)
	ctest --test-dir build/test --output-on-failure -j $(JOBS) --timeout 300

run: deps build/run/build.ninja
	cmake --build build/run -j $(JOBS) --target varel
	build/run/apps/varel/varel --assets $(CURDIR)/assets $(RUN_ARGS)

bench: deps build/run/build.ninja
	cmake --build build/run -j $(JOBS) --target varel_bench
	build/run/bench/varel_bench

clean:
	rm -rf build

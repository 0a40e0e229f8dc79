# Thin wrapper over CMake, so that a fresh machine needs one command for each job.
JOBS ?= $(shell nproc)
BUILD ?= build/release
SANITIZE_BUILD ?= build/sanitize
THREADS_BUILD ?= build/threads
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: all build run check check-sanitize check-threads deb install-check clean

all: build

build:
	@tools/check-deps.sh
	@cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# Builds the program only (not the tests), converts a scratch copy of the bundled
# samples, and shows the summary and what changed.
run:
	@tools/check-deps.sh --build
	@cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target linesweep
	@tools/run-samples.sh $(BUILD)/src/run/linesweep

check: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

check-sanitize:
	@tools/check-deps.sh
	@cmake -S . -B $(SANITIZE_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DLINESWEEP_SANITIZE=ON >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

# The engine and run-control tests under ThreadSanitizer: large files are read ahead
# and written behind on threads of their own.
check-threads:
	@tools/check-deps.sh
	@cmake -S . -B $(THREADS_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DLINESWEEP_THREAD_SANITIZE=ON >/dev/null
	@cmake --build $(THREADS_BUILD) -j $(JOBS) --target text_tests run_tests
	@TSAN_OPTIONS=halt_on_error=1 ctest --test-dir $(THREADS_BUILD) -L threads --output-on-failure -j $(JOBS)

deb: build
	@cd $(BUILD) && cpack -G DEB

install-check: build
	@tools/check-install.sh --build-dir $(BUILD)

clean:
	rm -rf build

# Thin wrapper over CMake, so that a fresh machine needs one command for each job.
JOBS ?= $(shell nproc)
BUILD ?= build/release
SANITIZE_BUILD ?= build/sanitize
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: all build run check check-sanitize deb install-check clean

all: build

build:
	@tools/check-deps.sh
	@cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# Converts a scratch copy of the bundled samples and shows the summary.
run: build
	@tools/run-samples.sh $(BUILD)/src/run/linesweep

check: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

check-sanitize:
	@tools/check-deps.sh
	@cmake -S . -B $(SANITIZE_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DLINESWEEP_SANITIZE=ON >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

deb: build
	@cd $(BUILD) && cpack -G DEB

install-check: build
	@tools/check-install.sh --build-dir $(BUILD)

clean:
	rm -rf build

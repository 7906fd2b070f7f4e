# The README's commands.
BUILD ?= build
JOBS := $(shell nproc)
CMAKE_FLAGS ?=
# make fuzz: the libFuzzer targets built with clang 16 in their own folder, each run FUZZ_SECONDS long,
# FUZZ_JOBS at once (builds and runs together use no more cores than that).
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 600
FUZZ_JOBS ?= 4
export FUZZ_FLAGS

.PHONY: deps configure build test bench run clean fuzz

deps:
	scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: build
	@for b in $$(find $(BUILD)/bench -type f -name 'bench_*' -perm -u+x | sort); do "$$b" || exit 1; done

run: build
	@if [ -n "$$DISPLAY" ]; then $(BUILD)/ortval-plan/ortval-plan; \
	 else xvfb-run -a -s "-screen 0 1600x1000x24" $(BUILD)/ortval-plan/ortval-plan; fi

fuzz: deps
	CC=clang-16 CXX=clang++-16 cmake -S . -B $(FUZZ_BUILD) -G Ninja -DORTVAL_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(FUZZ_JOBS) --target fuzz_targets
	scripts/run-fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_JOBS)

clean:
	rm -rf $(BUILD)

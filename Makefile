# The README's commands.
BUILD ?= build
JOBS := $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps configure build test bench run clean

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

clean:
	rm -rf $(BUILD)

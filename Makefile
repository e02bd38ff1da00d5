# Two commands for a fresh Debian 12 machine: `make play` and `make test`.
# Everything else is a thin wrapper around the CMake presets.

JOBS ?= $(shell nproc)
PRESET_TEST := $(if $(CI),ci,dev)
PLAY_ARGS ?=

.PHONY: play test deps build bench install clean

deps:
	@bash scripts/install-deps

play: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	./build/release/moxolar $(PLAY_ARGS)

build: deps
	cmake --preset $(PRESET_TEST)
	cmake --build --preset $(PRESET_TEST) -j $(JOBS)

test: build
	ctest --preset $(PRESET_TEST)
ifneq ($(CI),)
	cmake --preset asan-ci
	cmake --build --preset asan-ci -j $(JOBS)
	ctest --preset asan-ci
endif

bench: deps
	cmake --preset release -DMOXOLAR_BENCHMARKS=ON
	cmake --build --preset release -j $(JOBS)
	@for b in build/release/bench/*; do [ -x "$$b" ] && "$$b"; done

install: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	cmake --install build/release $(if $(PREFIX),--prefix $(PREFIX))

clean:
	rm -rf build

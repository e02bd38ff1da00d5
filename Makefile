# Two commands for a fresh Debian 12 machine: `make play` and `make test`.
# Everything else is a thin wrapper around the CMake presets.
#   make play [PLAY_ARGS="--windowed"]   build the optimised game and start it
#   make test [CI=true]                  build and run every test (CI: warnings are errors, the
#                                        ASan+UBSan build's tests and a two-minute soak in it,
#                                        and ThreadSanitizer on the tests that start loader threads)
#   make bench                           build the benchmarks (only here: play needs no benchmark
#                                        library) and run them, then scripts/bench-game (start-up,
#                                        GL frames and peak memory of the game itself)
#   make fuzz [SECONDS=60] [FUZZ_JOBS=1]   build the libFuzzer targets (clang) and run them all for
#                                        SECONDS in all, FUZZ_JOBS at once (CI: a minute)
#             [DISC_FROM=build/ci/disc]   seeds from that built disc; the fuzz build builds none
#   make install [PREFIX=/usr/local] [DESTDIR=/staging]

JOBS ?= $(shell nproc)
PRESET_TEST := $(if $(CI),ci,dev)
PLAY_ARGS ?=
PREFIX ?=
SECONDS ?= 60
FUZZ_JOBS ?= 1
DISC_FROM ?=
# Under CI the sanitizer and fuzz builds read the disc the ci build made instead of building and
# running the disc tools under instrumentation (MOXOLAR_DISC_FROM).
CI_DISC := $(CURDIR)/build/ci/disc

.PHONY: play test deps build bench fuzz install clean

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
	cmake --preset asan-ci -DMOXOLAR_DISC_FROM=$(CI_DISC)
	cmake --build --preset asan-ci -j $(JOBS)
	@if bash scripts/lsan-works; then \
	  ctest --preset asan-ci; \
	else \
	  echo "make test: LeakSanitizer cannot run here; the sanitizer tests run without leak checks"; \
	  ASAN_OPTIONS=detect_leaks=0 ctest --preset asan-ci; \
	fi
	bash scripts/soak 2 build/asan-ci
	cmake --preset tsan -DMOXOLAR_DISC_FROM=$(CI_DISC)
	@# The build tools built here (fonts, strings) run during the build; only the tests report races.
	TSAN_OPTIONS=report_bugs=0 cmake --build --preset tsan -j $(JOBS)
	ctest --preset tsan
	$(MAKE) fuzz SECONDS=60 DISC_FROM=$(CI_DISC)
endif

bench: deps
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	@# The game's own figures (start-up, GL frames, peak memory) each take a process of their own.
	@for b in build/bench/bench/*; do \
	  case "$$b" in */bench_startup|*/bench_gl) continue;; esac; \
	  [ -f "$$b" ] && [ -x "$$b" ] && "$$b"; done; true
	bash scripts/bench-game build/bench

fuzz: deps
	cmake --preset fuzz $(if $(DISC_FROM),-DMOXOLAR_DISC_FROM=$(abspath $(DISC_FROM)))
	cmake --build --preset fuzz -j $(JOBS)
	bash scripts/fuzz $(SECONDS) $(FUZZ_JOBS)

install: deps
	cmake --preset release $(if $(PREFIX),-DCMAKE_INSTALL_PREFIX=$(PREFIX))
	cmake --build --preset release -j $(JOBS)
	DESTDIR=$(DESTDIR) cmake --install build/release

clean:
	rm -rf build

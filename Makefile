# Two commands do everything: `make run` and `make test` (see README.md).
# Each does its own set-up first (scripts/bootstrap.sh), so a fresh Debian 12 or 13 machine needs
# nothing else.

SHELL := /bin/bash
.SHELLFLAGS := -eu -o pipefail -c
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
SOAK_MINUTES ?= 30
ARGS ?=
SCRIPT ?=
# The Firebase configuration that `make package` puts into the installer (see README.md).
FIREBASE_CONFIG ?=

# The native test programs whose code runs on more than one thread: the logger, the registry
# lock with the library and app registries, the shared configuration parsers, and the
# heartbeat worker and controller. Only these are built and run under ThreadSanitizer, which
# makes every build and run several times slower on a small machine.
TSAN_TESTS := firebase_log_test firebase_library_registry_test firebase_app_test \
	firebase_config_test firebase_heartbeat_test
empty :=
space := $(empty) $(empty)

.PHONY: run test bench fuzz soak bootstrap native native-asan native-tsan windows windows-clang \
	check-format check-packages check-msvc check-tidy test-native test-asan test-tsan \
	test-windows test-windows-clang clean

bootstrap:
	@scripts/bootstrap.sh

native: bootstrap
	@cmake --preset native >/dev/null
	@cmake --build build/native -j $(JOBS)

native-asan: bootstrap
	@cmake --preset native-asan >/dev/null
	@cmake --build build/native-asan -j $(JOBS)

native-tsan: bootstrap
	@cmake --preset native-tsan >/dev/null
	@cmake --build build/native-tsan -j $(JOBS) --target $(TSAN_TESTS)

windows: bootstrap
	@cmake --preset windows >/dev/null
	@cmake --build build/windows -j $(JOBS)

# The same product built by a second compiler, clang with lld, warnings as errors.
windows-clang: bootstrap
	@cmake --preset windows-clang >/dev/null
	@cmake --build build/windows-clang -j $(JOBS)

# Every Windows source compiled by Microsoft's front end (clang-cl), and the program and every
# DLL linked by lld-link with Wine's import libraries (scripts/check-msvc.sh).
check-msvc: bootstrap
	@echo "== every Windows source compiled by clang-cl"
	@JOBS=$(JOBS) scripts/check-msvc.sh

test-native: native
	@echo "== native tests"
	@ctest --test-dir build/native --output-on-failure -j $(JOBS)

test-asan: native-asan
	@echo "== native tests under AddressSanitizer and UndefinedBehaviorSanitizer"
	@ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build/native-asan --output-on-failure -j $(JOBS)

test-tsan: native-tsan
	@echo "== threaded native tests under ThreadSanitizer"
	@TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build/native-tsan --output-on-failure \
	  -j $(JOBS) -R '^($(subst $(space),|,$(TSAN_TESTS)))$$'

test-windows: windows
	@echo "== Windows tests under Wine"
	@scripts/wine-env.sh start
	@rc=0; ctest --test-dir build/windows --output-on-failure -j $(JOBS) || rc=$$?; \
	  scripts/wine-env.sh stop; exit $$rc

test-windows-clang: windows-clang
	@echo "== Windows tests of the clang build under Wine"
	@scripts/wine-env.sh start
	@rc=0; ctest --test-dir build/windows-clang --output-on-failure -j $(JOBS) || rc=$$?; \
	  scripts/wine-env.sh stop; exit $$rc

# clang-tidy (.clang-tidy) over every source that ships, on the clang build's compile database;
# any finding fails.
check-tidy: windows-clang
	@echo "== clang-tidy over the product code"
	@JOBS=$(JOBS) scripts/check-tidy.sh

# Every C++ source as .clang-format lays it out, so that no one has to remember to format.
check-format: bootstrap
	@scripts/check-format.sh

# Every system file the builds used must come from a package the bootstrap installs, or a
# new machine would fail where this one passes.
check-packages: native native-asan native-tsan windows windows-clang check-msvc
	@scripts/check-packages.py build/native build/native-asan build/native-tsan build/windows \
	  build/windows-clang build/msvc-check build/fuzz

test: check-format check-packages check-tidy test-native test-asan test-tsan test-windows \
	test-windows-clang

# Plays the demo, or with SCRIPT=path/to/script.txt that peer script, and ends with a verdict
# and, headless, the path of the run's screenshot (scripts/run.sh, scripts/play.sh); the exit
# status is the verdict's.
run: windows
	@if [ -n "$(SCRIPT)" ]; then scripts/play.sh "$(SCRIPT)" $(ARGS); else scripts/run.sh $(ARGS); fi

bench: bootstrap
	@cmake --preset native >/dev/null
	@cmake --build build/native -j $(JOBS)
	@scripts/bench.sh

fuzz: bootstrap
	@cmake --preset fuzz >/dev/null
	@cmake --build build/fuzz -j $(JOBS)
	@scripts/fuzz.sh $(FUZZ_SECONDS)

# The Windows installer: the bundle laid out as one MSI in build/windows/ (packaging/), whose
# path is the last line printed, with the Firebase configuration that FIREBASE_CONFIG names
# (else packaging/google-services-desktop.json, else the sample, which the lines before the
# path then say). With TILBORN_SIGN_PFX and TILBORN_SIGN_PASSWORD set, the program, its DLLs
# and the MSI are signed, in build/windows/signed/ (docs/installer.md).
.PHONY: package
package: bootstrap
	@cmake --preset windows -DTILBORN_FIREBASE_CONFIG="$(abspath $(FIREBASE_CONFIG))" >/dev/null
	@cmake --build build/windows -j $(JOBS) --target release
	@cat build/windows/release-path.txt

# The bundle under Wine for SOAK_MINUTES with a steady mix of requests, its memory, handles,
# threads, GDI and USER objects sampled every ten seconds (host/e2e/soak.py); not part of
# `make test`.
soak: windows
	@scripts/wine-env.sh start
	@python3 host/e2e/soak.py --bundle build/windows/bundle --probe build/windows/bin/process_probe.exe \
	  --out build/windows/soak --minutes $(SOAK_MINUTES)

clean:
	rm -rf build/native build/native-asan build/native-tsan build/windows build/windows-clang \
	  build/msvc-check build/fuzz

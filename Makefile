# Thin wrapper over CMake: `make run` converts the bundled example game,
# `make run-wad` and `make run-pk3` the same with its modification packed
# into a WAD file or a ZIP package, `make test` builds and runs every test. Both install missing build tools
# first (.ci/deps).
BUILD ?= build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Release
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

BENCH_DIR ?= /tmp/kiln-bench
BENCH_UNITS ?= 4000
BENCH_RUNS ?= 5
BENCH_PROFILES ?=
BENCH_SIZE ?=
BENCH_KILN ?= $(BUILD)/kiln
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60

# The Windows build: cross-built with MinGW-w64, run under wine in a wine
# prefix of its own inside the build directory.
WINDOWS_BUILD ?= build-windows
WINDOWS_CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Release
export WINEPREFIX ?= $(abspath $(WINDOWS_BUILD))/wine
export WINEDEBUG ?= -all

VERSION := $(shell grep -m1 '^project' CMakeLists.txt | awk '{print $$3}')
DIST ?= dist
WINDOWS_PACKAGE = kiln-$(VERSION)-windows-x86_64

.PHONY: all deps configure build kiln run run-wad run-pk3 test install clean bench fuzz deps-windows windows test-windows dist

all: build

deps:
	@.ci/deps

configure: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The program alone: `make run` needs neither the tests nor the benchmarks.
kiln: configure
	cmake --build $(BUILD) -j $(JOBS) --target kiln

# The example's player starts with armour, which the target cannot give:
# the one line kiln prints on standard error (examples/README.md).
EXPECTED_NOTE = @echo "(The line 'Unsupported initial benefit' is expected: see examples/README.md.)"

run: kiln
	mkdir -p examples/progs examples/scripts
	$(BUILD)/kiln -game examples
	$(EXPECTED_NOTE)

# The example modification as it would be shipped: examples/ddf packed into
# $(BUILD)/examples/mod.wad by deutex (examples/pack_wad.sh), read as -ddf.
run-wad: kiln
	mkdir -p examples/progs examples/scripts $(BUILD)/examples
	examples/pack_wad.sh examples/ddf $(BUILD)/examples/mod.wad
	$(BUILD)/kiln -game examples -ddf $(BUILD)/examples/mod.wad
	$(EXPECTED_NOTE)

# The modification as a ZIP package: examples/ddf packed by Debian's zip
# into $(BUILD)/examples/mod.pk3 (examples/pack_pk3.sh), read as -ddf.
run-pk3: kiln
	mkdir -p examples/progs examples/scripts $(BUILD)/examples
	examples/pack_pk3.sh examples/ddf $(BUILD)/examples/mod.pk3
	$(BUILD)/kiln -game examples -ddf $(BUILD)/examples/mod.pk3
	$(EXPECTED_NOTE)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

deps-windows:
	@.ci/deps windows

# build-windows/kiln.exe, statically linked: it runs alone, without a DLL.
windows: deps-windows
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake $(WINDOWS_CMAKE_FLAGS)
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target kiln

# Every test, cross-built and run under wine by CTest. One wineserver serves
# all the test processes (it stays 30 seconds after the last one), so that
# wine starts once, not once per test.
test-windows: windows
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	wineserver -p30
	cd $(WINDOWS_BUILD) && ctest --output-on-failure -j $(JOBS)

# For every content profile (or those in BENCH_PROFILES, comma-separated)
# converts generated games of 1, 2, 4 and 8 times BENCH_UNITS units (the
# largest about 64 MB of definition text), or of BENCH_SIZE units only, and
# compares with wc -w. Two or more binaries in BENCH_KILN run side by side.
bench: build
	$(BUILD)/bench/kiln_bench $(foreach k,$(BENCH_KILN),--kiln $(k)) --work $(BENCH_DIR) --units $(BENCH_UNITS) \
	  --runs $(BENCH_RUNS) $(if $(BENCH_PROFILES),--profiles $(BENCH_PROFILES)) $(if $(BENCH_SIZE),--size $(BENCH_SIZE))

# Runs every fuzz target for FUZZ_SECONDS each (needs clang and libFuzzer).
fuzz:
	@.ci/deps fuzz
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKILN_FUZZ=ON -DKILN_TESTS=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_conversion fuzz_scanner fuzz_wad fuzz_zip
	fuzz/run.sh $(FUZZ_BUILD)/fuzz $(FUZZ_SECONDS)

# dist/kiln_VERSION_amd64.deb (CPack) and dist/kiln-VERSION-windows-x86_64.zip:
# kiln.exe, the README, the man page as plain text and the example game.
dist: build windows
	rm -rf $(DIST) $(BUILD)/cpack $(WINDOWS_BUILD)/zip
	mkdir -p $(DIST) $(WINDOWS_BUILD)/zip/$(WINDOWS_PACKAGE)/examples/progs $(WINDOWS_BUILD)/zip/$(WINDOWS_PACKAGE)/examples/scripts
	cd $(BUILD) && cpack -G DEB -B $(abspath $(BUILD))/cpack
	cp $(BUILD)/cpack/kiln_$(VERSION)_amd64.deb $(DIST)/
	cp $(WINDOWS_BUILD)/kiln.exe README.md $(WINDOWS_BUILD)/zip/$(WINDOWS_PACKAGE)/
	MANWIDTH=80 man -l -P cat doc/kiln.1 2>/dev/null | col -bx > $(WINDOWS_BUILD)/zip/$(WINDOWS_PACKAGE)/kiln.txt
	cp -r examples/README.md examples/baseddf examples/ddf $(WINDOWS_BUILD)/zip/$(WINDOWS_PACKAGE)/examples/
	cd $(WINDOWS_BUILD)/zip && zip -qr $(abspath $(DIST))/$(WINDOWS_PACKAGE).zip $(WINDOWS_PACKAGE)

install: kiln
	cmake --install $(BUILD)

clean:
	rm -rf $(BUILD) $(WINDOWS_BUILD) $(DIST)

# Thin wrapper over CMake: `make run` converts the bundled example game,
# `make test` builds and runs every test. Both install missing build tools
# first (.ci/deps).
BUILD ?= build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Release
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps build run test install clean

all: build

deps:
	@.ci/deps

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	mkdir -p examples/progs examples/scripts
	$(BUILD)/kiln -game examples

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

install: build
	cmake --install $(BUILD)

clean:
	rm -rf $(BUILD)

# The two commands of the README: `make play` and `make test`.
JOBS ?= $(shell nproc)
PRESET ?= release

.PHONY: deps build play test bench asan validate autoplay clean

deps:
	./scripts/install-deps

build: deps
	cmake --preset $(PRESET) >/dev/null
	cmake --build --preset $(PRESET) -j $(JOBS)

# Windowed where a display exists, else the headless autoplay of the whole day.
play: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then ./build/$(PRESET)/familyday; \
	else ./build/$(PRESET)/familyday --headless --autoplay; fi

test: build
	ctest --preset $(PRESET)

bench: build
	./scripts/run-bench build/$(PRESET)

asan:
	$(MAKE) test PRESET=asan

clean:
	rm -rf build

# libFuzzer targets for the scene loader and the settings file, FUZZ_SECONDS each (clang).
.PHONY: fuzz
fuzz: deps
	./fuzz/run.sh $(or $(FUZZ_SECONDS),60)

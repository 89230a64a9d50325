# The two commands of the README: `make play` and `make test`.
JOBS ?= $(shell nproc)
PRESET ?= release

.PHONY: deps build play test bench asan validate autoplay clean web package format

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
	@if [ -f build/web/index.html ]; then ./scripts/run-bench-web; else echo "bench: no build/web (make web) for the browser figures"; fi

asan:
	$(MAKE) test PRESET=asan

# A Debian package of the game (CPack): build/$(PRESET)/familyday_<version>_<arch>.deb.
package: build
	cd build/$(PRESET) && cpack -G DEB

# Lays out every C++ file of the tree in the house style (.clang-format);
# tools/check_format.sh reports what differs without changing anything.
format:
	./tools/check_format.sh --fix

clean:
	rm -rf build

# libFuzzer targets for the scene loader, the settings file and the model loader, FUZZ_SECONDS each (clang).
.PHONY: fuzz
fuzz: deps
	./fuzz/run.sh $(or $(FUZZ_SECONDS),60)

# The models under assets/ are made by the Blender scripts in tools/assets and committed, so the
# build and the tests never need Blender. `make assets` installs Blender and regenerates them.
.PHONY: assets assets-deps
assets-deps:
	@missing=""; for p in blender python3-numpy xvfb xauth; do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then SUDO=; [ "$$(id -u)" -ne 0 ] && SUDO=sudo; \
	  $$SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq && \
	  DEBIAN_FRONTEND=noninteractive $$SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq $$missing; fi

assets: assets-deps
	python3 tools/assets/build.py --sheet

# The browser build into build/web/ (emscripten; Bullet and SQLite from Debian's sources).
# Serve the folder and open index.html; ?autoplay and ?autoplay&fast run the autopilot.
web:
	JOBS=$(JOBS) ./scripts/build-web

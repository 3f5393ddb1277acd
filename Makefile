# One-word entry points; CMake does the building.
#   make run [FILE=pic.bin]   build and start the editor
#   make test                 install what the tests need, build, run every test
#   make sanitize             the tests again under ASan and UBSan
#   make fuzz [FUZZ_SECONDS=60]  each tests/fuzz/*_fuzz.cpp under libFuzzer (clang)
#   make install [PREFIX=/usr/local] [DESTDIR=]   an optimised build, installed
#   make uninstall [PREFIX=/usr/local] [DESTDIR=] removes just what install put there
#   make install-files INSTALL_FROM=DIR   installs the build in DIR as it is
#   make deb [DEB_OUT=build/deb]   the Debian source and binary packages, from a copy of the tree

BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
DESTDIR ?=
RELEASE ?= build-release
INSTALL_FROM ?= $(RELEASE)
DEB_OUT ?= build/deb
DEB_SOURCE = vellumix-$(shell dpkg-parsechangelog -l debian/changelog -S Version 2>/dev/null)

# Debian packages the editor and endoom need to build, and those the tests
# need too (seabios: the VGA font is checked against its VGA BIOS; groff-base
# and desktop-file-utils check the manual pages and the desktop entry).
BUILD_PACKAGES := cmake ninja-build g++ libsdl2-dev libpng-dev libgif-dev libjpeg-dev zlib1g-dev
# What make deb needs beyond them.
DEB_PACKAGES := $(BUILD_PACKAGES) debhelper dpkg-dev
PACKAGES := cmake ninja-build g++ clang libclang-rt-14-dev pkg-config libgtest-dev libvterm-dev libsdl2-dev \
            libpng-dev libgif-dev libjpeg-dev freedoom deutex python3 python3-omg seabios groff-base desktop-file-utils ansilove \
            xvfb xdotool imagemagick debhelper dpkg-dev lintian appstream zlib1g-dev figlet toilet toilet-fonts xterm tmux
# What make bench sets endoom convert beside, and its pictures' sources.
BENCH_PACKAGES := chafa caca-utils imagemagick freedoom python3-omg

.PHONY: all build run test deps sanitize fuzz bench clean install install-files uninstall deb

all: build

build:
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLUMIX_WERROR=ON -DVELLUMIX_TESTS=ON \
	  $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run:
	@bash .ci/ensure-packages $(BUILD_PACKAGES)
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLUMIX_TESTS=OFF >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target vellumix
	@$(BUILD)/vellumix $(FILE)

deps:
	@bash .ci/ensure-packages $(PACKAGES)

test: deps
	@$(MAKE) --no-print-directory build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

sanitize: deps
	@$(MAKE) --no-print-directory build BUILD=build-sanitize CMAKE_FLAGS="-DVELLUMIX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug"
	@cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

fuzz: deps
	@CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLUMIX_TESTS=OFF -DVELLUMIX_FUZZ=ON \
	  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" >/dev/null
	@cmake --build build-fuzz -j $(JOBS)
	@mkdir -p build-fuzz/corpus-decoder
	@build-fuzz/decoder_fuzz -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 build-fuzz/corpus-decoder tests/fuzz/seeds/decoder
	@mkdir -p build-fuzz/corpus-wad
	@build-fuzz/wad_fuzz -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 build-fuzz/corpus-wad tests/fuzz/seeds/wad
	@mkdir -p build-fuzz/corpus-load_image
	@build-fuzz/load_image_fuzz -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 -max_len=16384 build-fuzz/corpus-load_image $(wildcard tests/fuzz/seeds/load_image)
	@mkdir -p build-fuzz/corpus-art
	@build-fuzz/art_fuzz -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 -max_len=16384 build-fuzz/corpus-art tests/fuzz/seeds/art
	@mkdir -p build-fuzz/corpus-letters
	@build-fuzz/letters_fuzz -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 -max_len=65536 build-fuzz/corpus-letters tests/fuzz/seeds/letters
	@mkdir -p build-fuzz/corpus-picture
	@build-fuzz/picture_fuzz -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 -max_len=16384 -rss_limit_mb=4096 build-fuzz/corpus-picture tests/fuzz/seeds/picture

bench:
	@bash .ci/ensure-packages $(BENCH_PACKAGES)
	@cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELLUMIX_TESTS=OFF -DVELLUMIX_BENCH=ON >/dev/null
	@cmake --build build-bench -j $(JOBS) --target vellumix vellumix_bench echo_floor endoom picture_bench window_bench convert_bench
	@build-bench/bench/vellumix_bench build-bench/vellumix build-bench/bench/echo_floor /usr/bin/vim
	@build-bench/bench/picture_bench build-bench/endoom
	@build-bench/bench/window_bench
	@build-bench/bench/convert_bench build-bench/endoom

install:
	@bash .ci/ensure-packages $(BUILD_PACKAGES)
	@cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELLUMIX_TESTS=OFF >/dev/null
	@cmake --build $(RELEASE) -j $(JOBS)
	@$(MAKE) --no-print-directory install-files INSTALL_FROM=$(RELEASE)

install-files:
	@DESTDIR="$(DESTDIR)" cmake --install $(INSTALL_FROM) --prefix "$(PREFIX)"

uninstall:
	@DESTDIR="$(DESTDIR)" cmake -DPREFIX="$(PREFIX)" -P share/uninstall.cmake

# The package is built from a copy of the tree in DEB_OUT, so the checkout
# gains no build files and the package files land in DEB_OUT, not in the
# checkout's parent. Build folders (those with a CMakeCache.txt) and DEB_OUT
# itself are left out of the copy.
deb:
	@bash .ci/ensure-packages $(DEB_PACKAGES)
	@mkdir -p "$(DEB_OUT)" && touch "$(DEB_OUT)/.vellumix-deb"
	@rm -rf "$(DEB_OUT)/$(DEB_SOURCE)" "$(DEB_OUT)"/vellumix*_*
	@mkdir -p "$(DEB_OUT)/$(DEB_SOURCE)"
	@tar -c --exclude-vcs --exclude-tag-all=CMakeCache.txt --exclude-tag-all=.vellumix-deb . \
	  | tar -x -C "$(DEB_OUT)/$(DEB_SOURCE)"
	@cd "$(DEB_OUT)/$(DEB_SOURCE)" && dpkg-buildpackage -us -uc -j$(JOBS) >../build.log 2>&1 \
	  || { tail -n 40 ../build.log >&2; exit 1; }
	@rm -rf "$(DEB_OUT)/$(DEB_SOURCE)"
	@ls "$(DEB_OUT)"/*.deb "$(DEB_OUT)"/*.dsc

clean:
	rm -rf build build-sanitize build-fuzz build-bench build-release

# One-word entry points; CMake does the building.
#   make run [FILE=pic.bin]   build and start the editor
#   make test                 install what the tests need, build, run every test
#   make sanitize             the tests again under ASan and UBSan
#   make fuzz [FUZZ_SECONDS=60]  each tests/fuzz/*_fuzz.cpp under libFuzzer (clang)
#   make install [PREFIX=/usr/local] [DESTDIR=]   an optimised build, installed
#   make uninstall [PREFIX=/usr/local] [DESTDIR=] removes just what install put there
#   make install-files INSTALL_FROM=DIR   installs the build in DIR as it is

BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
DESTDIR ?=
RELEASE ?= build-release
INSTALL_FROM ?= $(RELEASE)

# Debian packages the editor and endoom need to build, and those the tests
# need too (seabios: the VGA font is checked against its VGA BIOS; groff-base
# and desktop-file-utils check the manual pages and the desktop entry).
BUILD_PACKAGES := cmake ninja-build g++ libsdl2-dev libpng-dev libgif-dev libjpeg-dev
PACKAGES := cmake ninja-build g++ clang libclang-rt-14-dev pkg-config libgtest-dev libvterm-dev libsdl2-dev \
            libpng-dev libgif-dev libjpeg-dev freedoom deutex python3-omg seabios groff-base desktop-file-utils ansilove \
            xvfb xdotool imagemagick
# What make bench sets endoom convert beside, and its pictures' sources.
BENCH_PACKAGES := chafa caca-utils imagemagick freedoom python3-omg

.PHONY: all build run test deps sanitize fuzz bench clean install install-files uninstall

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

clean:
	rm -rf build build-sanitize build-fuzz build-bench build-release

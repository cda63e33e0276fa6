# The project's front door: `make demo` and `make test`.

BUILD ?= build
ASAN_BUILD ?= build-asan
WINDOWS_BUILD ?= build-windows
WEB_BUILD ?= build-web
JOBS ?= $(shell nproc)

.PHONY: all deps build asan windows web demo test bench fuzz clean

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DZAN_WERROR=ON
	cmake --build $(BUILD) -j$(JOBS)

asan: deps
	cmake -S . -B $(ASAN_BUILD) -DZAN_WERROR=ON -DZAN_SANITIZE=ON -DZAN_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(ASAN_BUILD) -j$(JOBS)

# The build in one line (all it printed in $(BUILD)/build.log), then the
# tools at work.
demo: deps
	@mkdir -p $(BUILD)
	@echo "Building the programs in $(BUILD)/ (the build's own output goes to $(BUILD)/build.log)"
	@$(MAKE) --no-print-directory build >$(BUILD)/build.log 2>&1 || \
	  { tail -n 40 $(BUILD)/build.log; echo "The build failed: the end of $(BUILD)/build.log is above."; exit 1; }
	@bash scripts/demo.sh $(BUILD)

# The Windows programs, cross-built, and their zip; the font converter of the
# native build makes the font.
windows: build
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DZAN_WERROR=ON \
	  -DZAN_HOST_FONTC=$(abspath $(BUILD))/build-tools/zan_fontc
	cmake --build $(WINDOWS_BUILD) -j$(JOBS)
	cd $(WINDOWS_BUILD) && cpack -G ZIP -B package >/dev/null && ls package/*.zip

# The Debian package and the tarball of the native build, in
# $(BUILD)/package/ (the README's "Packages").
.PHONY: package
package: build
	cd $(BUILD) && cpack -B package >/dev/null && ls package/*.deb package/*.tar.gz

# The page's WebAssembly module (emscripten), $(WEB_BUILD)/module/zanthar.js
# and .wasm, and the libraries' suites for node; the font converter of the
# native build makes the font, and the native programs are what the module
# is compared with.
web: build
	cmake -S . -B $(WEB_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake -DCMAKE_BUILD_TYPE=MinSizeRel \
	  -DZAN_WERROR=ON -DZAN_HOST_FONTC=$(abspath $(BUILD))/build-tools/zan_fontc -DZAN_NATIVE_BUILD=$(abspath $(BUILD))
	cmake --build $(WEB_BUILD) -j$(JOBS)
	bash web/page/build-site.sh $(WEB_BUILD)

# Every test, in a normal build and again under AddressSanitizer and UBSan,
# the Windows build's under Wine (which fails loudly where Wine cannot
# start), the WebAssembly build's suites under node (which fails loudly
# where node cannot start the module), and the page in a headless Chromium.
# Each test runs once.
CTEST_FLAGS ?= --output-on-failure
test: build asan windows web
	ctest --test-dir $(BUILD) $(CTEST_FLAGS) -j$(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(ASAN_BUILD) $(CTEST_FLAGS) -j$(JOBS)
	ctest --test-dir $(WINDOWS_BUILD) $(CTEST_FLAGS) -j$(JOBS)
	ctest --test-dir $(WEB_BUILD) $(CTEST_FLAGS) -j$(JOBS)
	node tests/web/page_test.mjs $(WEB_BUILD)/site $(BUILD)
	node fuzz/zip_reader.mjs replay

# The page's zip reader fuzzed under node for FUZZ_SECONDS; what it finds
# goes to fuzz/regressions/zip_reader/, which `make test` replays.
FUZZ_SECONDS ?= 60
.PHONY: fuzz-page
fuzz-page: deps
	node fuzz/zip_reader.mjs fuzz $(FUZZ_SECONDS)

bench: build web
	ZAN_BENCH_SITE=$(abspath $(WEB_BUILD))/site bash bench/run.sh $(BUILD)

# The fuzz targets built with clang for libFuzzer (ASan and UBSan), each run
# for FUZZ_SECONDS from the seeds, JOBS of them at once; what fails is kept
# in fuzz/regressions/TARGET/.
# Then the page's zip reader (fuzz-page) for as long.
FUZZ_BUILD ?= build-fuzz
fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DZAN_FUZZ=ON -DZAN_BUILD_TESTS=OFF \
	  -DZAN_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(FUZZ_BUILD) -j$(JOBS)
	bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(JOBS)
	@$(MAKE) --no-print-directory fuzz-page FUZZ_SECONDS=$(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WINDOWS_BUILD) $(WEB_BUILD) $(FUZZ_BUILD)

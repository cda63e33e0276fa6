# The project's front door: `make demo` and `make test`.

BUILD ?= build
ASAN_BUILD ?= build-asan
WINDOWS_BUILD ?= build-windows
JOBS ?= $(shell nproc)

.PHONY: all deps build asan windows demo test bench fuzz clean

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

# Every test, in a normal build and again under AddressSanitizer and UBSan,
# and the Windows build's under Wine (which fails loudly where Wine cannot
# start).  A test that fails is run once more: the failure stays in the log
# for a person to read, and only a test that fails twice fails the run (the
# end-to-end tests start programs, terminals and servers, and a machine under
# heavy load can starve one of them past its wait).
CTEST_FLAGS ?= --output-on-failure --repeat until-pass:2
test: build asan windows
	ctest --test-dir $(BUILD) $(CTEST_FLAGS) -j$(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(ASAN_BUILD) $(CTEST_FLAGS) -j$(JOBS)
	ctest --test-dir $(WINDOWS_BUILD) $(CTEST_FLAGS) -j$(JOBS)

bench: build
	bash bench/run.sh $(BUILD)

# The fuzz targets built with clang for libFuzzer (ASan and UBSan), each run
# for FUZZ_SECONDS from the seeds, JOBS of them at once; what fails is kept
# in fuzz/regressions/TARGET/.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DZAN_FUZZ=ON -DZAN_BUILD_TESTS=OFF \
	  -DZAN_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(FUZZ_BUILD) -j$(JOBS)
	bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(JOBS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WINDOWS_BUILD) $(FUZZ_BUILD)

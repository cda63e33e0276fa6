# The project's front door: `make demo` and `make test`.

BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)

.PHONY: all deps build asan demo test bench clean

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

# Every test, in a normal build and again under AddressSanitizer and UBSan.
test: build asan
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j$(JOBS)

bench: build
	bash bench/run.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)

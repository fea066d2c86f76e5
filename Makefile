# The two commands a newcomer needs: `make run` and `make test`. Both install what is missing first.
BUILD ?= build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps configure build test run clean fuzz fuzz-regress sanitize install

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 180
	@$(MAKE) --no-print-directory fuzz-regress

run: build
	@if [ -x $(BUILD)/gesso ]; then \
	  exec $(BUILD)/gesso; \
	else \
	  echo "The editor is not built yet; built so far:"; \
	  find $(BUILD) -maxdepth 1 -type f -perm -u+x -printf '  %p\n' | sort; \
	fi

clean:
	rm -rf $(BUILD)

# Installs the editor and the tool with their desktop entry, icons, MIME types, manual and man page.
PREFIX ?= /usr/local
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

# The fuzz targets of fuzz/, built with clang under ASan and UBSan, and their seed corpora.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 3

fuzz: deps
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DGESSO_FUZZ=ON -DGESSO_BUILD_GUI=OFF -DGESSO_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) --target fuzz_targets gesso-fuzz-seeds -j $(JOBS)
	@fuzz/make-seeds $(FUZZ_BUILD)

# A few seconds of every target over its seeds and past findings, so that a regression shows.
fuzz-regress: fuzz
	@fuzz/run $(FUZZ_BUILD) $(FUZZ_SECONDS) $(JOBS)

# The whole test suite under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer.
SANITIZE_BUILD ?= build-sanitize
sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGESSO_SANITIZE=ON >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@cd $(SANITIZE_BUILD) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/fuzz/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 300

# The benchmarks of bench/ (built here only) and the whole-process comparison with ImageMagick and Pillow.
BENCH_ARGS ?=
.PHONY: bench
bench: configure
	@cmake --build $(BUILD) --target gesso_bench gesso-cli -j $(JOBS)
	@$(BUILD)/bench/gesso_bench $(BENCH_ARGS)
	@bench/compare.sh $(BUILD)/gesso-cli

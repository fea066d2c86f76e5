# The two commands a newcomer needs: `make run` and `make test`. Both install what is missing first.
BUILD ?= build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps configure build test run clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 600

run: build
	@if [ -x $(BUILD)/gesso ]; then \
	  exec $(BUILD)/gesso; \
	else \
	  echo "The editor is not built yet; built so far:"; \
	  find $(BUILD) -maxdepth 1 -type f -perm -u+x -printf '  %p\n' | sort; \
	fi

clean:
	rm -rf $(BUILD)

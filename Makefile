# Two commands do everything on a fresh Debian 12 machine:
#   make run    install what is missing, build Release, start the program
#   make test   install what is missing, build Debug with sanitizers, run every test
JOBS ?= $(shell nproc)
DEBUG_DIR := build/debug
RELEASE_DIR := build/release
# Leaks inside system libraries are not ours to fix; the tests' children
# inherit this.
LSAN_SUPPRESSIONS := $(CURDIR)/tools/lsan.supp

.PHONY: all deps run test build-debug build-release bench fuzz clean

all: build-release

deps:
	@bash tools/install-deps.sh

$(DEBUG_DIR)/build.ninja: | deps
	cmake -S . -B $(DEBUG_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOMBRIX_SANITIZE=ON -DOMBRIX_BENCH=OFF

$(RELEASE_DIR)/build.ninja: | deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DOMBRIX_TESTS=OFF

build-debug: deps $(DEBUG_DIR)/build.ninja
	cmake --build $(DEBUG_DIR) -j $(JOBS)

build-release: deps $(RELEASE_DIR)/build.ninja
	cmake --build $(RELEASE_DIR) -j $(JOBS)

test: build-debug
	cd $(DEBUG_DIR) && ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 \
	  LSAN_OPTIONS="suppressions='$(LSAN_SUPPRESSIONS)':print_suppressions=0" \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 QT_QPA_PLATFORM=offscreen \
	  ctest --output-on-failure -j $(JOBS)

run: build-release
	./$(RELEASE_DIR)/app/ombrix

bench: build-release
	./$(RELEASE_DIR)/bench/ombrix_bench

# Builds every fuzz target (and the libraries below them, nothing else) and
# runs each once over its seeds; fuzzing itself: build/fuzz/fuzz/fuzz_<name>.
FUZZ_TARGETS := $(basename $(notdir $(wildcard fuzz/fuzz_*.cpp)))

fuzz: deps
	cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_C_COMPILER=clang -DOMBRIX_FUZZ=ON -DOMBRIX_SANITIZE=ON -DOMBRIX_APP=OFF -DOMBRIX_BENCH=OFF \
	  -DOMBRIX_TESTS=OFF
	cmake --build build/fuzz -j $(JOBS) --target $(FUZZ_TARGETS)
	@set -e; for target in $(FUZZ_TARGETS); do \
	  seeds=fuzz/seeds/$${target#fuzz_}; \
	  echo "$$target: $$(ls $$seeds | wc -l) seeds"; \
	  ./build/fuzz/fuzz/$$target $$seeds/* > build/fuzz/$$target.log 2>&1 \
	    || { cat build/fuzz/$$target.log; exit 1; }; \
	done

clean:
	rm -rf build

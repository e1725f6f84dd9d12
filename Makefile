# The two commands of the README:
#   make run   install what is missing, build, assemble build/game/ and start the game there
#   make test  the same set-up, then every test suite
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)
XVFB = xvfb-run -a -s "-screen 0 1280x1024x24"
SUDO = $(shell [ "$$(id -u)" = 0 ] || echo sudo)
PACKAGES = $(shell grep -v '^\#' packages.txt)

.PHONY: all setup configure build run test asan fuzz fuzz-run bench format clean

all: build

setup:
	@missing=$$(for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y --no-install-recommends $$missing; \
	fi

configure: setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD)/game && ../quorvex2

test: build
	cd $(BUILD) && SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy ctest -L unit -j $(JOBS) --output-on-failure
	cd $(BUILD) && SDL_AUDIODRIVER=dummy $(XVFB) ctest -L gl --output-on-failure

# Unit suites under AddressSanitizer and UndefinedBehaviorSanitizer
asan:
	$(MAKE) BUILD=build-asan BUILD_TYPE=Debug CMAKE_FLAGS="-DQV_SANITIZE=ON -DQV_WERROR=ON" build
	cd build-asan && SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy ctest -L unit -j $(JOBS) --output-on-failure

# libFuzzer targets (clang); run one with build-fuzz/fuzz/fuzz_NAME -max_total_time=60
fuzz: setup
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS)

# Every fuzz target (or FUZZ_TARGETS) for FUZZ_TIME seconds (or FUZZ_COUNT executions) on
# FUZZ_JOBS workers, from the seed corpora; prints executions and findings per target
FUZZ_TIME ?= 60
FUZZ_JOBS ?= $(JOBS)
fuzz-run: fuzz
	fuzz/run -t $(FUZZ_TIME) $(if $(FUZZ_COUNT),-n $(FUZZ_COUNT)) -j $(FUZZ_JOBS) $(FUZZ_TARGETS)

# One process per benchmark, so that none pays for the start-up or the memory of another; the
# table's heading is printed once per program.
bench: build
	cd $(BUILD) && SDL_AUDIODRIVER=dummy $(XVFB) sh -c 'failed=0; \
	  for b in bench/bench_*; do [ -x "$$b" ] || continue; skip=0; \
	    for t in $$("./$$b" --benchmark_list_tests); do \
	      out=$$("./$$b" --benchmark_filter="^$$t\$$" 2>/dev/null) || failed=1; \
	      printf "%s\n" "$$out" | tail -n +$$((skip + 1)); skip=3; \
	    done; \
	  done; exit $$failed'

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build build-asan build-fuzz

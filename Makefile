# The two entry points: `make run` builds both programs (without the
# tests) and runs the shipped example scenario, showing its event log (the
# build's output only when the build fails); `make test` builds and runs
# every test, in a normal build and again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the test of runs on several threads at
# once under ThreadSanitizer (clang). Each first installs the Debian
# packages of tools/packages.txt that it needs and the machine lacks
# (tools/install-packages.sh: as root; otherwise it prints the apt-get line
# to run and stops).

BUILD       ?= build
PREFIX      ?= /usr/local
JOBS        ?= $(shell nproc 2>/dev/null || echo 2)
GENERATOR   := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
EXAMPLE     ?= examples/kadernictvo.inp
# The list of Debian packages that `make run` and `make test` install.
PACKAGES    ?= tools/packages.txt
# Further cmake options for every configure, such as
# -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON.
CMAKE_FLAGS ?=

.PHONY: all build program run test test-release test-sanitize test-thread bench fuzz mutate install clean screenshot rooms-picture

all: build

# configure DIR OPTIONS: configures the build directory DIR. A directory
# configured before keeps its generator (cmake refuses another), unless
# that generator's tool is gone, when the directory starts afresh.
define configure
	@dir=$(1); gen=$$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' $$dir/CMakeCache.txt 2>/dev/null); \
	if [ "$$gen" = Ninja ] && ! command -v ninja >/dev/null 2>&1; then \
	  rm -rf $$dir/CMakeCache.txt $$dir/CMakeFiles; gen=; \
	fi; \
	if [ -n "$$gen" ]; then set -x; cmake -S . -B $$dir $(2) $(CMAKE_FLAGS); \
	else set -x; cmake -S . -B $$dir $(GENERATOR) $(2) $(CMAKE_FLAGS); fi
endef

# Both programs, without the tests (and without GoogleTest): a build
# directory configured before keeps its options.
program:
	@if [ ! -f $(BUILD)/release/CMakeCache.txt ]; then \
	  $(MAKE) --no-print-directory configure-program; fi
	cmake --build $(BUILD)/release -j $(JOBS) --target zuv zuvlab

.PHONY: configure-program
configure-program:
	$(call configure,$(BUILD)/release,-DCMAKE_BUILD_TYPE=Release -DZUV_TESTS=OFF)

build:
	$(call configure,$(BUILD)/release,-DCMAKE_BUILD_TYPE=Release -DZUV_TESTS=ON)
	cmake --build $(BUILD)/release -j $(JOBS)

run:
	@bash tools/install-packages.sh run $(PACKAGES)
	@mkdir -p $(BUILD)/run
	@$(MAKE) --no-print-directory program > $(BUILD)/run/build.txt 2>&1 || \
	  { cat $(BUILD)/run/build.txt; exit 1; }
	@$(BUILD)/release/zuv $(EXAMPLE) $(BUILD)/run/udalosti.out
	@cat $(BUILD)/run/udalosti.out

test-release: build
	ctest --test-dir $(BUILD)/release --output-on-failure -j $(JOBS)

test-sanitize:
	$(call configure,$(BUILD)/sanitize,-DCMAKE_BUILD_TYPE=Debug -DZUV_SANITIZE=ON)
	cmake --build $(BUILD)/sanitize -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(BUILD)/sanitize --output-on-failure -j $(JOBS)

# The runs on several threads at once and the pool of replications, built
# with clang and ThreadSanitizer.
test-thread:
	$(call configure,$(BUILD)/tsan,-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DZUV_TSAN=ON)
	cmake --build $(BUILD)/tsan -j $(JOBS) --target zuv_threaded_runs_test zuv_threaded_pool_test
	TSAN_OPTIONS=halt_on_error=1 ctest --test-dir $(BUILD)/tsan -R '^threads[.]' --output-on-failure -j $(JOBS)

test:
	@bash tools/install-packages.sh test $(PACKAGES)
	@$(MAKE) --no-print-directory test-release test-sanitize test-thread

bench:
	BUILD=$(BUILD) JOBS=$(JOBS) bash bench/run.sh

fuzz:
	BUILD=$(BUILD) JOBS=$(JOBS) bash fuzz/run.sh

# The faults of tests/mutate/mutants.txt, one at a time, in a copy of the
# source under $(BUILD)/mutate: which of them the release tests catch.
mutate:
	python3 tests/mutate/mutate.py . $(BUILD)/mutate $(JOBS)

# The manual's screenshot of a report: the staffing question of the README
# (headless Chromium, Debian package chromium).
screenshot: build
	@mkdir -p $(BUILD)/screenshot
	$(BUILD)/release/zuvlab report examples/kadernictvo_poisson.inp \
	  --variants examples/kadernictvo_varianty.txt -n 200 -o $(BUILD)/screenshot/salon.html
	bash tests/report/screenshot.sh $(BUILD)/screenshot/salon.html docs/report.png

# The manual's picture of the rooms of src/, drawn from its source (Graphviz,
# Debian package graphviz); the layering test holds both against
# tests/layering/rooms.txt.
rooms-picture:
	dot -Tsvg docs/rooms.dot -o docs/rooms.svg

# Both programs, with their manual pages.
install:
	@if [ ! -f $(BUILD)/release/CMakeCache.txt ]; then \
	  $(MAKE) --no-print-directory configure-program; fi
	cmake --build $(BUILD)/release -j $(JOBS)
	cmake --install $(BUILD)/release --prefix $(PREFIX)

clean:
	rm -rf $(BUILD)

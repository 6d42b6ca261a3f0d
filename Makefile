# The two entry points: `make run` builds and runs the shipped example
# scenario and shows its event log; `make test` builds and runs every test,
# in a normal build and again under AddressSanitizer and
# UndefinedBehaviorSanitizer.

BUILD     ?= build
PREFIX    ?= /usr/local
JOBS      ?= $(shell nproc 2>/dev/null || echo 2)
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
EXAMPLE   ?= examples/kadernictvo.inp

.PHONY: all build run test test-release test-sanitize bench fuzz install clean screenshot

all: build

$(BUILD)/release/build.ninja $(BUILD)/release/Makefile:
	cmake -S . -B $(BUILD)/release $(GENERATOR) -DCMAKE_BUILD_TYPE=Release

build: $(BUILD)/release/$(if $(GENERATOR),build.ninja,Makefile)
	cmake --build $(BUILD)/release -j $(JOBS)

run: build
	@mkdir -p $(BUILD)/run
	$(BUILD)/release/zuv $(EXAMPLE) $(BUILD)/run/udalosti.out
	@cat $(BUILD)/run/udalosti.out

test-release: build
	ctest --test-dir $(BUILD)/release --output-on-failure -j $(JOBS)

test-sanitize:
	cmake -S . -B $(BUILD)/sanitize $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DZUV_SANITIZE=ON
	cmake --build $(BUILD)/sanitize -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(BUILD)/sanitize --output-on-failure -j $(JOBS)

test: test-release test-sanitize

bench:
	BUILD=$(BUILD) JOBS=$(JOBS) bash bench/run.sh

fuzz:
	BUILD=$(BUILD) JOBS=$(JOBS) bash fuzz/run.sh

# The README's screenshot of a report (headless Chromium, Debian package
# chromium), remade from the sample report.
screenshot: build
	@rm -rf $(BUILD)/screenshot
	$(BUILD)/release/tests/report/make_sample_report $(BUILD)/screenshot
	bash tests/report/screenshot.sh $(BUILD)/screenshot/sample.html docs/report.png

install: build
	cmake --install $(BUILD)/release --prefix $(PREFIX)

clean:
	rm -rf $(BUILD)

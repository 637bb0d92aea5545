# Entry points for players and contributors; each one installs what is missing first.
JOBS ?= $(shell nproc)
RELEASE_DIR := build/release
SANITIZE_DIR := build/sanitize

.PHONY: deps configure build play test bench bench-compare sanitize clean web web-serve web-test rerecord layer-doc

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(RELEASE_DIR) -j $(JOBS) -- --no-print-directory

play: build
	@$(RELEASE_DIR)/handhold $(ARGS)

sanitize: deps
	@cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DHANDHOLD_SANITIZE=ON -DHANDHOLD_BENCHMARKS=OFF >/dev/null
	@cmake --build $(SANITIZE_DIR) -j $(JOBS) -- --no-print-directory

test: build sanitize
	@cd $(RELEASE_DIR) && ctest --output-on-failure -j $(JOBS)
	@cd $(SANITIZE_DIR) && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j $(JOBS)

# After a change of behaviour that is meant: records the committed replays (Tests/Replays) again.
rerecord: build
	@bash scripts/record-replays.sh

# After a change of the include check's table: shows it again in docs/architecture.md.
layer-doc:
	@cmake -DSOURCE_DIR=$(CURDIR) -DMODE=write -P cmake/checks/LayerTableDoc.cmake

bench: build
	@$(RELEASE_DIR)/Bench/handhold_bench

# Ratios of this tree's benchmarks to those of BASE (a commit), run alternately: make bench-compare BASE=main
bench-compare: deps
	@JOBS=$(JOBS) bash scripts/bench-compare.sh $(or $(BASE),$(error BASE=commit is needed)) $(or $(ROUNDS),3) -- $(BENCH_ARGS)

# The browser build (build/web), a local server for it, and its tests (node suites, trace, page in Chromium).
web:
	@JOBS=$(JOBS) bash scripts/web-build.sh

web-serve: web
	@node web/test/serve-page.mjs build/web $(or $(PORT),8080)

web-test: build web
	@JOBS=$(JOBS) bash scripts/web-test.sh

clean:
	@rm -rf build

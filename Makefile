# Two entry points: `make run` plays the shipped default level, `make test` runs the whole suite.
JOBS ?= $(shell nproc)
TEST_DIR := build/test
RELEASE_DIR := build/release

.PHONY: deps test test-release run build-test build-release bench format clean

deps:
	@bash scripts/install-deps

$(TEST_DIR)/build.ninja: | deps
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLOOTRUN_SANITIZE=ON

$(RELEASE_DIR)/build.ninja: | deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release

build-test: deps $(TEST_DIR)/build.ninja
	cmake --build $(TEST_DIR) -j $(JOBS)

build-release: deps $(RELEASE_DIR)/build.ninja
	cmake --build $(RELEASE_DIR) -j $(JOBS)

test: build-test
	ctest --test-dir $(TEST_DIR) --output-on-failure -j $(JOBS)

# The same suite on the optimised build: faults that only the sanitizers' allocator hides show
# here, and a few tests (running out of memory) run only here.
test-release: build-release
	ctest --test-dir $(RELEASE_DIR) --output-on-failure -j $(JOBS)

run: build-release
	@bash scripts/run-default $(RELEASE_DIR)/app/lootrun

bench: build-release
	@for b in $(RELEASE_DIR)/bench/bench_*; do echo "== $$b"; $$b; done

format:
	@git ls-files '*.cpp' '*.hpp' | xargs clang-format -i

clean:
	rm -rf build

# Two entry points: `make run` plays the shipped default level, `make test` runs the whole suite.
JOBS ?= $(shell nproc)
TEST_DIR := build/test
RELEASE_DIR := build/release
# The WebAssembly build (Emscripten from Debian): the headless commands as a node program, and
# the browser game's page in build/web.
WASM_DIR := build/wasm
WEB_DIR := build/web
# emcc runs its own helpers in parallel besides ninja's jobs; keep the two within the machine.
export EMCC_CORES ?= 2
# Debian's emscripten finds its JavaScript tools (acorn) among Debian's node modules.
export NODE_PATH ?= /usr/share/nodejs

.PHONY: deps test test-release run build-test build-release build-wasm web web-serve bench format clean

deps:
	@bash scripts/install-deps

$(TEST_DIR)/build.ninja: | deps
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLOOTRUN_SANITIZE=ON \
		-DLOOTRUN_WASM_DIR=$(abspath $(WASM_DIR)) -DLOOTRUN_WEB_DIR=$(abspath $(WEB_DIR))

$(RELEASE_DIR)/build.ninja: | deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release

build-test: deps $(TEST_DIR)/build.ninja
	@cmake -B $(TEST_DIR) -DLOOTRUN_WASM_DIR=$(abspath $(WASM_DIR)) -DLOOTRUN_WEB_DIR=$(abspath $(WEB_DIR)) > /dev/null
	cmake --build $(TEST_DIR) -j $(JOBS)

build-release: deps $(RELEASE_DIR)/build.ninja
	cmake --build $(RELEASE_DIR) -j $(JOBS)

$(WASM_DIR)/build.ninja: | deps
	emcmake cmake -S . -B $(WASM_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DLOOTRUN_WEB_OUT=$(abspath $(WEB_DIR))

# The node program (headless commands) and the page.
build-wasm: deps $(WASM_DIR)/build.ninja
	@cmake -B $(WASM_DIR) -DLOOTRUN_WEB_OUT=$(abspath $(WEB_DIR)) > /dev/null
	cmake --build $(WASM_DIR) -j $(JOBS) --target lootrun lootrun_web

# The browser game in build/web: index.html, its loader index.js, index.wasm and the preloaded
# levels and font in index.data.
web: build-wasm

# Serves build/web on 127.0.0.1 and prints the address (PORT=8000 by default).
web-serve: web
	@python3 scripts/web-serve $(WEB_DIR) $(or $(PORT),8000)

test: build-test build-wasm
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

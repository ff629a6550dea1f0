# The two commands of the README: `make run` and `make test`. Both install what is missing first.
# `make run` plays the release build: optimised (-O2), its debug information in cardgames.debug.
.PHONY: deps build run test test-release test-asan test-tsan bench bench-peers fuzz clean

JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

deps:
	@scripts/install-deps

build: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

run: build
	./build/release/cardgames $(ARGS)

test-release: build
	ctest --preset release -j $(JOBS)

test-asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# The word engine's tests under ThreadSanitizer (its workers are the only threads of the game).
test-tsan: deps
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS)
	ctest --preset tsan -j $(JOBS)

test: test-release test-asan test-tsan

bench: build
	@for b in build/release/bench/*; do [ -x "$$b" ] && "$$b"; done

# The game beside two desktop card games under a private X server (see bench/compare_peers.sh).
bench-peers: build
	bench/compare_peers.sh build/release/cardgames

# Every libFuzzer target (fuzz/) for FUZZ_SECONDS each; not part of `make test`.
fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	FUZZ_SECONDS=$(FUZZ_SECONDS) fuzz/run

clean:
	rm -rf build

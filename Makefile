# The two commands of the README: `make run` and `make test`. Both install what is missing first.
.PHONY: deps build run test test-release test-asan bench fuzz clean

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

test: test-release test-asan

bench: build
	@for b in build/release/bench/*; do [ -x "$$b" ] && "$$b"; done

# Every libFuzzer target (fuzz/) for FUZZ_SECONDS each; not part of `make test`.
fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	FUZZ_SECONDS=$(FUZZ_SECONDS) fuzz/run

clean:
	rm -rf build

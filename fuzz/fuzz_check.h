#pragma once
// What every fuzz target shares: a broken invariant aborts with its reason, which libFuzzer
// reports as a crash (and the replay test as a failure).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#define FUZZ_CHECK(condition, reason)                                            \
    do {                                                                         \
        if (!(condition)) {                                                      \
            std::fprintf(stderr, "fuzz invariant broken: %s\n", std::string(reason).c_str()); \
            std::abort();                                                        \
        }                                                                        \
    } while (0)

inline std::string fuzzText(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

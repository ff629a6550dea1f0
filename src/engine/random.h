#pragma once
// Seedable random numbers (xoshiro256**, seeded through splitmix64). A seed gives the same sequence
// on every run and platform: the range arithmetic is our own, not the standard distributions'.
// `shared()` is the process-wide generator the game draws from; its state can be saved and restored.
#include <array>
#include <cstdint>
#include <optional>

namespace engine {

class Random {
public:
    struct State {
        std::array<std::uint64_t, 4> words{};
        bool operator==(const State&) const = default;
    };

    explicit Random(std::uint64_t seed);

    void seed(std::uint64_t seed);
    State state() const { return state_; }
    // An all-zero state would only ever produce zeros; it is replaced by the state of seed 0.
    void setState(const State& state);

    std::uint64_t next();
    // Uniform in [min, maxExclusive); min when maxExclusive <= min.
    int range(int min, int maxExclusive);
    // Uniform between min and max, both ends included (either order).
    float range(float min, float max);
    // Uniform in [0, 1], both ends included.
    float value();

    // The generator the running game shares. Seeded from the clock until someone seeds it.
    static Random& shared();
    // A fresh generator seeded from the clock.
    static Random fromClock();
    // The clock value mixed with a process-wide counter: two calls never return the same seed,
    // even within one tick of the clock.
    static std::uint64_t clockSeed();
    // A run started with a fixed seed (--seed) makes every clock seed after it a fixed sequence too,
    // so a whole run repeats; nullopt goes back to the clock.
    static void fixClockSeeds(std::optional<std::uint64_t> seed);

private:
    std::uint32_t below(std::uint32_t bound);  // uniform in [0, bound), bound > 0

    State state_;
};

}  // namespace engine

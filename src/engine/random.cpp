#include "engine/random.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace engine {
namespace {

constexpr std::uint64_t golden = 0x9E3779B97F4A7C15ull;

std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += golden);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// 2^24 + 1 evenly spaced floats cover [0, 1], both ends included, each exactly representable.
constexpr std::uint32_t unitSteps = 1u << 24;

}  // namespace

Random::Random(std::uint64_t seed) { this->seed(seed); }

void Random::seed(std::uint64_t seed) {
    // splitmix64 is a bijection of its counter, so distinct seeds give distinct first words.
    for (auto& word : state_.words) word = splitmix(seed);
}

void Random::setState(const State& state) {
    if (state == State{})
        seed(0);
    else
        state_ = state;
}

std::uint64_t Random::next() {
    auto& s = state_.words;
    const std::uint64_t result = rotl(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return result;
}

// Lemire's multiply-and-reject: unbiased, and a division only in the rare rejection case.
std::uint32_t Random::below(std::uint32_t bound) {
    std::uint64_t m = (next() >> 32) * bound;
    auto low = static_cast<std::uint32_t>(m);
    if (low < bound) {
        const std::uint32_t threshold = (0u - bound) % bound;
        while (low < threshold) {
            m = (next() >> 32) * bound;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<std::uint32_t>(m >> 32);
}

int Random::range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - min);
    return static_cast<int>(static_cast<std::int64_t>(min) + below(span));
}

float Random::value() {
    return static_cast<float>(below(unitSteps + 1)) / static_cast<float>(unitSteps);
}

float Random::range(float min, float max) {
    const double v = value();
    const auto result = static_cast<float>(min + v * (static_cast<double>(max) - min));
    // Rounding must not step past the ends.
    return std::clamp(result, std::min(min, max), std::max(min, max));
}

Random& Random::shared() {
    static Random generator(clockSeed());
    return generator;
}

Random Random::fromClock() { return Random(clockSeed()); }

namespace {
std::optional<std::uint64_t> fixedClockSeed;
std::atomic<std::uint64_t> fixedClockCalls{0};
}  // namespace

void Random::fixClockSeeds(std::optional<std::uint64_t> seed) {
    fixedClockSeed = seed;
    fixedClockCalls = 0;
}

std::uint64_t Random::clockSeed() {
    if (fixedClockSeed) return *fixedClockSeed + fixedClockCalls.fetch_add(1, std::memory_order_relaxed) * golden;
    static std::atomic<std::uint64_t> counter{0};
    const auto wall = static_cast<std::uint64_t>(
        std::chrono::system_clock::now().time_since_epoch().count());
    const auto steady = static_cast<std::uint64_t>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    // Multiplying the counter by an odd constant is a bijection, so calls within one tick differ.
    return (wall ^ rotl(steady, 32)) + counter.fetch_add(1, std::memory_order_relaxed) * golden;
}

}  // namespace engine

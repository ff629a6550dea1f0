// Every fuzz target's entry point, built into the normal test build, replays its seed corpus and
// every input that once broke it (tests/fuzz/regressions/<target>/). A broken invariant aborts.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#define FUZZ_TARGET(name) extern "C" int FuzzEntry_##name(const std::uint8_t*, std::size_t);
#include "fuzz_targets.inc"
#undef FUZZ_TARGET

namespace {

namespace fs = std::filesystem;

struct Target {
    const char* name;
    int (*entry)(const std::uint8_t*, std::size_t);
};

#define FUZZ_TARGET(name) {#name, &FuzzEntry_##name},
const Target kTargets[] = {
#include "fuzz_targets.inc"
};
#undef FUZZ_TARGET

int replay(const Target& target, const fs::path& folder) {
    int count = 0;
    if (!fs::is_directory(folder)) return count;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(file.string());
        target.entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        ++count;
    }
    return count;
}

TEST(FuzzReplay, CorporaAndRegressions) {
    const fs::path root(CARDGAMES_FUZZ_DATA);
    for (const Target& target : kTargets) {
        const int seeds = replay(target, root / "corpus" / target.name);
        replay(target, root / "regressions" / target.name);
        EXPECT_GT(seeds, 0) << target.name << " has no seed corpus";
        const std::uint8_t nothing = 0;
        target.entry(&nothing, 0);
    }
}

}  // namespace

// The stored achievement progress string on any bytes: the first bytes shape the list (how many
// achievements, their unlock counts and switches), the rest is the stored text. Counts always
// read 0 to 9, only enabled achievements complete, and what is written back reads back the same
// and cleanly.
#include "fuzz_check.h"
#include "scores/game_services.h"

#include <algorithm>

using GameServices::CAchievementData;
using Achievements = GameServices::CGameServices::CAchievements;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::size_t count = data[0] % 16;
    std::size_t at = 1;
    Achievements list;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t shape = at < size ? data[at++] : 0;
        CAchievementData a;
        a.m_UnlockCompletedCount = shape % 12;
        a.m_Enabled = (shape & 0x80) == 0;
        list.m_Data.push_back(a);
    }
    const std::string text = fuzzText(data + std::min(at, size), size - std::min(at, size));
    Achievements::ReadProgress(text, list.m_Data);
    for (const CAchievementData& a : list.m_Data) {
        FUZZ_CHECK(a.m_ActualCompletedCount >= 0 && a.m_ActualCompletedCount <= 9, "a count out of one digit");
        FUZZ_CHECK(!a.m_Completed || (a.m_Enabled && a.m_ActualCompletedCount >= a.m_UnlockCompletedCount),
                   "completed without its count");
    }
    const std::string written = list.ProgressText();
    FUZZ_CHECK(written.size() == list.m_Data.size(), "one digit per achievement");
    std::vector<CAchievementData> again = list.m_Data;
    FUZZ_CHECK(Achievements::ReadProgress(written, again), "the written string does not read cleanly");
    for (std::size_t i = 0; i < again.size(); ++i)
        FUZZ_CHECK(again[i].m_ActualCompletedCount == list.m_Data[i].m_ActualCompletedCount, "count changed");
    return 0;
}

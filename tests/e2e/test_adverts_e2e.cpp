// A real run with advert units configured the way a release gets them: encoded strings in the
// remote configuration, decoded with the app's key from the environment. Each fill mode of the
// simulated advertising SDK must bring the player to the title; what covers it on the way (the
// app-open advert) and what stays under it (the banner) follows the mode.
#include "run_game.h"
#include "support/help_seen.h"

#include "ads/ad_unit_codec.h"
#include "engine/image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr const char* kKey = "e2e-advert-key-7";
constexpr const char* kPublisher = "ca-app-pub-3940256099942544";

struct AdvertRun : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("cardgames-adverts-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        markHelpPagesSeen(dir / "data");
        ::setenv("ADS_XOR_KEY", kKey, 1);
        ::setenv("ADS_PUBLISHER_ID", kPublisher, 1);
        const std::string p = kPublisher;
        const std::string units = AdUnitCodec::Encode(
            kKey, AdUnitCodec::PlainText("Android:", {"B=" + p + "/9214589741", "F=" + p + "/1033173712",
                                                     "R=" + p + "/5224354917", "O=" + p + "/9257395921"}));
        std::ofstream(dir / "config.json") << R"({"AdUnitId_Android": ")" << units << "\"}";
    }
    void TearDown() override {
        ::unsetenv("ADS_XOR_KEY");
        ::unsetenv("ADS_PUBLISHER_ID");
        fs::remove_all(dir);
    }
    RunResult run(const std::string& fill, const fs::path& early, const fs::path& late) {
        std::ofstream(dir / "platform.json")
            << R"({"network":"online","consent":{"region":"other"},"remote_config":{"source":"file:)"
            << (dir / "config.json").string() << R"("},"ads":{"fill":")" << fill << R"(","show_seconds":3}})";
        return runGame({"--headless", "--seconds", "8", "--size", "540x960", "--platform",
                        (dir / "platform.json").string(), "--data-dir", (dir / "data").string(), "--screenshot",
                        early.string() + "@1.6", "--screenshot", late.string() + "@7.9"});
    }
};

struct Rgb {
    int r, g, b;
};
Rgb pixel(const engine::Image& img, int x, int yFromTop) {
    const auto* px = &img.rgba[static_cast<std::size_t>((yFromTop * img.width + x) * 4)];
    return {px[0], px[1], px[2]};
}
// The Klondike button's green, 80 pixels above the middle and left of its caption, and the banner strip's light paper
// along the bottom edge.
bool titleButton(const engine::Image& img) {
    const Rgb p = pixel(img, 180, 400);
    return p.g > 150 && p.r < 150;
}
bool bannerStrip(const engine::Image& img) {
    const Rgb p = pixel(img, 40, 945);
    return p.r > 200 && p.g > 200 && p.b > 200;
}

}  // namespace

TEST_F(AdvertRun, EveryFillModeReachesTheTitle) {
    struct Case {
        const char* fill;
        bool appOpenAtStart;  // the app-open advert covers the title 1.6 s in
        bool banner;          // the banner strip is under the title at the end
        const char* line;     // a line the run must log
    };
    const Case cases[] = {
        {"always", true, true, "[ ADMOB: AppOpenAd ]"},
        {"never", false, false, "[ ADMOB: LoadOpenAtStart ]"},
        {"fail_to_show", false, true, "[ ADMOB: LoadOpenAtStart ]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fill);
        const fs::path early = dir / (std::string(c.fill) + "-early.png"), late = dir / (std::string(c.fill) + ".png");
        RunResult r = run(c.fill, early, late);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find("Set AddUnitId: ( Android : OpenAtStart )"), std::string::npos) << "the units were decoded";
        EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out.substr(0, 6000);
        EXPECT_EQ(r.err.find("ERROR"), std::string::npos) << r.err;
        auto first = engine::Image::load(early.string());
        auto last = engine::Image::load(late.string());
        ASSERT_TRUE(first && last);
        EXPECT_EQ(titleButton(*first), !c.appOpenAtStart);
        EXPECT_TRUE(titleButton(*last)) << "the title is in front at the end";
        EXPECT_EQ(bannerStrip(*last), c.banner);
    }
}

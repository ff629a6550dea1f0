#include "engine/links.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class LinksTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLinkOpenerForTests([this](std::string_view url) {
            opened_.emplace_back(url);
            return true;
        });
    }
    void TearDown() override { engine::setLinkOpenerForTests({}); }
    std::vector<std::string> opened_;
};

TEST_F(LinksTest, OpensWebAndMailLinksOnly) {
    struct Case {
        std::string url;
        bool opens;
    };
    const Case cases[] = {
        {"https://example.org/privacy", true},
        {"http://example.org/?a=1&b=2;rm -rf ~", true},  // handed over as one argument, never to a shell
        {"HTTPS://EXAMPLE.ORG/", true},
        {"mailto:help@example.org?subject=Cards", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org/", false},
        {"--help", false},
        {"example.org", false},
        {"", false},
        {"https", false},
        {"https://example.org/\nsecond line", false},
    };
    for (const auto& c : cases) {
        opened_.clear();
        testing::internal::CaptureStderr();
        const bool result = engine::openLink(c.url);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, c.opens) << c.url;
        if (c.opens) {
            EXPECT_EQ(opened_, std::vector<std::string>{c.url});
            EXPECT_EQ(log, "");
        } else {
            EXPECT_TRUE(opened_.empty()) << c.url;
            EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
            EXPECT_NE(log.find("refused"), std::string::npos) << log;
        }
    }
}

TEST_F(LinksTest, ReportsTheOpenersAnswer) {
    engine::setLinkOpenerForTests([](std::string_view) { return false; });
    EXPECT_FALSE(engine::openLink("https://example.org/"));
}

}  // namespace

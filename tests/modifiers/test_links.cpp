// Links: e-mail links with escaped subject and body, the build store's entries, the default
// address, store pages built from the product settings, and the safe opener underneath.
#include "fixtures/anchoring/screen_fixture.h"

#include "modifiers/links.h"

#include "engine/message.h"

#include <nlohmann/json.hpp>

namespace {

using S = COpenURL::_StoreId;

class Links : public ScreenTest {
protected:
    COpenURL* makeLink() { return makeObject("Link")->addComponent<COpenURL>(); }
};

TEST_F(Links, EscapingWritesSpacesAsPercentTwentyAndKeepsPlusEscaped) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {{"Hi there", "Hi%20there"},
                          {"1+1", "1%2B1"},
                          {"a&b=c?d", "a%26b%3Dc%3Fd"},
                          {"caf\xC3\xA9", "caf%C3%A9"},
                          {"line\nbreak", "line%0Abreak"},
                          {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(COpenURL::MyEscapeURL(c.text), c.expected) << c.text;
}

TEST_F(Links, EmailLinkEscapesSubjectAndBody) {
    COpenURL* link = makeLink();
    link->m_EmailData = {true, "a@b.com", "Hi there", "1+1"};
    link->m_DefaultURL = "https://example.org";
    link->OpenURL();
    EXPECT_EQ(links, std::vector<std::string>{"mailto:a@b.com?subject=Hi%20there&body=1%2B1"});
}

TEST_F(Links, StoreEntriesOfTheBuildOpenInOrderElseTheDefault) {
    struct Case {
        std::vector<COpenURL::CURLData> entries;
        bool enabled;
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {{{S::Google, "https://g/1"}, {S::Apple, "https://a/1"}, {S::Google, "https://g/2"}},
         true,
         {"https://g/1", "https://g/2"}},
        {{{S::Android, "https://droid"}}, true, {"https://droid"}},
        {{{S::Apple, "https://a/1"}, {S::Amazon, "https://amz"}}, true, {"https://default"}},
        {{}, true, {"https://default"}},
        {{{S::Google, "https://g/1"}}, false, {}},
    };
    for (const Case& c : cases) {
        links.clear();
        COpenURL* link = makeLink();
        link->m_UrlData = c.entries;
        link->m_URLEnabled = c.enabled;
        link->m_DefaultURL = "https://default";
        engine::sendMessage(link->object(), "OpenURL", static_cast<engine::SceneObject*>(nullptr));
        EXPECT_EQ(links, c.opened);
    }
}

TEST_F(Links, OnlySafeSchemesReachTheOpener) {
    COpenURL* link = makeLink();
    for (const char* url : {"", "javascript:alert(1)", "file:///etc/passwd", "https://x\n; rm -rf /", "market://x"}) {
        link->SetURL(url);
        link->OpenURL();
    }
    EXPECT_TRUE(links.empty());
    link->SetURL("HTTPS://example.org/$(id)");
    link->OpenURL();
    EXPECT_EQ(links, std::vector<std::string>{"HTTPS://example.org/$(id)"});  // handed over as one argument
}

TEST_F(Links, SetStoreURLChangesTheFirstEntryOfThatStore) {
    COpenURL* link = makeLink();
    link->m_UrlData = {{S::Apple, "a"}, {S::Google, "g1"}, {S::Google, "g2"}};
    link->SetStoreURL(S::Google, "https://new");
    link->SetStoreURL(S::Samsung, "https://none");
    EXPECT_EQ(link->m_UrlData[0].m_URL, "a");
    EXPECT_EQ(link->m_UrlData[1].m_URL, "https://new");
    EXPECT_EQ(link->m_UrlData[2].m_URL, "g2");
    EXPECT_EQ(link->m_UrlData.size(), 3u);
}

TEST_F(Links, StorePagesComeFromTheProductSettings) {
    makeGame(540, 960);
    game->m_ProductSettings.m_PackageName = "com.example.cards";
    game->m_ProductSettings.m_ProductName = "Card Games Deluxe";
    game->m_ProductSettings.m_AppleAppStoreId = "123456789";
    COpenURL* link = makeLink();
    link->m_UrlData = {{S::Google, ""}, {S::Apple, ""}, {S::Android, ""}, {S::Amazon, "https://amazon/keep"}};
    link->BuildStoreURLs();
    EXPECT_EQ(link->m_UrlData[0].m_URL, "https://play.google.com/store/apps/details?id=com.example.cards");
    EXPECT_EQ(link->m_UrlData[1].m_URL, "https://apps.apple.com/app/card-games-deluxe/id123456789");
    EXPECT_EQ(link->m_UrlData[2].m_URL, link->m_UrlData[0].m_URL);
    EXPECT_EQ(link->m_UrlData[3].m_URL, "https://amazon/keep");

    // Parts of the settings cannot change what the address does.
    game->m_ProductSettings.m_PackageName = "x&id=evil#frag";
    EXPECT_EQ(COpenURL::StoreURL(S::Google, game->m_ProductSettings),
              "https://play.google.com/store/apps/details?id=x%26id%3Devil%23frag");
    EXPECT_EQ(COpenURL::StoreURL(S::WP8, game->m_ProductSettings), "");

    link->OpenURL();
    EXPECT_EQ(links, (std::vector<std::string>{link->m_UrlData[0].m_URL, link->m_UrlData[2].m_URL}));
}

TEST_F(Links, SceneDataNamesTheFields) {
    const auto doc = nlohmann::json::parse(R"({"objects": [
        {"name": "Rate", "components": [{"type": "COpenURL", "m_URLEnabled": true, "m_DefaultURL": "https://d",
            "m_UrlData": [{"m_StoreId": "Android", "m_URL": "https://droid"}, {"m_StoreId": "Samsung", "m_URL": ""}],
            "m_EmailData": {"m_Enabled": false, "m_Address": "", "m_Subject": "", "m_Body": ""}}]}
    ]})");
    runtime->loadSceneFromJson(doc, "links.json", "links");
    engine::sendMessage(*runtime->find("Rate"), "OpenURL", static_cast<engine::SceneObject*>(nullptr));
    EXPECT_EQ(links, std::vector<std::string>{"https://droid"});
}

}  // namespace

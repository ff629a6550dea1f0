// The stand-ins' settings file: defaults, every field, and errors that name the file and field.
#include "platform/platform_settings.h"

#include <gtest/gtest.h>

using engine::PlatformSettings;
using engine::PlatformSettingsError;

TEST(PlatformSettings, EmptyObjectKeepsTheDefaults) {
    // The second argument is only the name that error messages carry; no file is opened.
    PlatformSettings s = PlatformSettings::parse("{}", "p.json");
    EXPECT_EQ(s.platform, "Android");
    EXPECT_EQ(s.network, PlatformSettings::Network::Auto);
    EXPECT_EQ(s.consentRegion, PlatformSettings::Region::Eea);
    EXPECT_EQ(s.consentAnswer, PlatformSettings::Answer::Ask);
    EXPECT_EQ(s.remoteConfigSource, "none");
    EXPECT_EQ(s.adsFill, PlatformSettings::Fill::Always);
    EXPECT_DOUBLE_EQ(s.adsShowSeconds, 3);
    EXPECT_EQ(s.geolocationUrl, "");
}

TEST(PlatformSettings, ReadsEveryField) {
    // The values differ from the defaults checked above, so a field that is skipped shows up. The
    // two latencies, 8 and 2, differ as well, which catches one being read into the other's
    // member.
    PlatformSettings s = PlatformSettings::parse(
        R"({"platform":"iOS","network":"offline","consent":{"region":"us","answer":"refuse"},
            "remote_config":{"source":"url:https://example.org/config.json","latency_seconds":8},"ads":{"fill":"never","show_seconds":1.5,
            "latency_seconds":2},"localization":{"geolocation_url":"https://example.org/geo.csv"},
            "social":{"graph_url":"https://graph.example.org/"}})",
        "p.json");
    EXPECT_FALSE(s.onAndroid());
    EXPECT_EQ(s.network, PlatformSettings::Network::Offline);
    EXPECT_EQ(s.consentRegion, PlatformSettings::Region::Us);
    EXPECT_EQ(s.consentAnswer, PlatformSettings::Answer::Refuse);
    EXPECT_EQ(s.remoteConfigSource, "url:https://example.org/config.json");
    EXPECT_DOUBLE_EQ(s.remoteConfigLatencySeconds, 8);
    EXPECT_EQ(s.adsFill, PlatformSettings::Fill::Never);
    EXPECT_DOUBLE_EQ(s.adsShowSeconds, 1.5);
    EXPECT_DOUBLE_EQ(s.adsLatencySeconds, 2);
    EXPECT_EQ(s.geolocationUrl, "https://example.org/geo.csv");
    EXPECT_EQ(s.socialGraphUrl, "https://graph.example.org/");
}

TEST(PlatformSettings, ErrorsNameTheFileAndTheField) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Each text breaks one rule, and the expected string is a part of the message. Where it ends
    // at the colon, only the place is pinned and the wording may change. Nested fields are named
    // with a dot, as in consent.answer. Unknown names are errors at both levels, so a misspelt
    // "netwrok" can't silently leave the default in force. Plain http addresses fail where the
    // https ones above pass, a number given as text is not converted, and a latency of 601 is over
    // the limit.
    const Case cases[] = {
        {"not json", "p.json: (file): not valid JSON"},
        {"[1]", "p.json: (file): wants a JSON object"},
        {R"({"netwrok":"online"})", "p.json: netwrok: unknown field"},
        {R"({"network":"wifi"})", "p.json: network: \"wifi\" is not one of online | carrier | offline | auto"},
        {R"({"network":1})", "p.json: network: wants one of"},
        {R"({"consent":"eea"})", "p.json: consent: wants an object"},
        {R"({"consent":{"answer":"maybe"}})", "p.json: consent.answer: \"maybe\""},
        {R"({"consent":{"colour":"red"}})", "p.json: consent.colour: unknown field"},
        {R"({"remote_config":{"source":"url:http://example.org"}})", "p.json: remote_config.source:"},
        {R"({"remote_config":{"source":"file:"}})", "p.json: remote_config.source:"},
        {R"({"remote_config":{"latency_seconds":-1}})", "p.json: remote_config.latency_seconds:"},
        {R"({"remote_config":{"latency":1}})", "p.json: remote_config.latency: unknown field"},
        {R"({"ads":{"show_seconds":-1}})", "p.json: ads.show_seconds:"},
        {R"({"ads":{"show_seconds":"3"}})", "p.json: ads.show_seconds:"},
        {R"({"ads":{"latency_seconds":601}})", "p.json: ads.latency_seconds:"},
        {R"({"localization":{"geolocation_url":"http://example.org/geo"}})", "p.json: localization.geolocation_url:"},
        {R"({"localization":{"geolocation_url":3}})", "p.json: localization.geolocation_url: wants text"},
        {R"({"localization":{"flag":"fr"}})", "p.json: localization.flag: unknown field"},
        {R"({"social":{"graph_url":"http://graph.example.org/"}})", "p.json: social.graph_url:"},
        {R"({"social":{"app_id":"1"}})", "p.json: social.app_id: unknown field"},
    };
    for (const auto& c : cases) {
        try {
            // Reaching the next line means that the text was accepted. An exception of another
            // type isn't caught here and fails the test as well.
            PlatformSettings::parse(c.text, "p.json");
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const PlatformSettingsError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

TEST(PlatformSettings, UnreadableFileIsNamed) {
    try {
        PlatformSettings::load("/nonexistent/platform.json");
        ADD_FAILURE();
    } catch (const PlatformSettingsError& e) {
        // There is no field to name when the file can't be read, so the message holds just the
        // path and the reason, and is compared in full.
        EXPECT_STREQ(e.what(), "/nonexistent/platform.json: cannot be read");
    }
}

TEST(PlatformSettings, BundledFileIsValid) {
    // Loading throws on a bad or unknown field, so a mistake in the bundled file fails here. The
    // path is joined by literal concatenation, which requires the macro to expand to a string
    // literal.
    PlatformSettings s = PlatformSettings::load(CARDGAMES_SOURCE_ASSETS "/platform.json");
    // The bundled file has to leave the consent question to the player; a preset answer would skip
    // the dialog.
    EXPECT_EQ(s.consentAnswer, PlatformSettings::Answer::Ask);
}

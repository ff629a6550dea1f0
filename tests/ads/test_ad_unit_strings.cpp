// Encoded ad-unit strings: the encoder's strings decode to what went in, valid strings fill the
// back-end's records and are kept for the next start, and every invalid one changes nothing.
#include "ad_unit_encoder.h"
#include "consent_fixture.h"

#include "engine/crypto.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace adunit_fixture;

namespace {

// The front door as the ad-unit strings see it: it hands out its back-end's records.
class UnitRecordsFrontDoor : public engine::Component, public IAdvertUnitRecordsHolder {
public:
    static void describe(engine::ClassInfo&) {}
    // Hands out a pointer to the member below, so what the consent code writes is at once visible
    // to the tests through the records() helper.
    CAdvertUnitRecords* AdvertUnitRecords() override { return &records; }
    CAdvertUnitRecords records;
};

}  // namespace

ENGINE_COMPONENT(UnitRecordsFrontDoor, void)

TEST(AdUnitCrypto, Base64IsStrictAndSha256MatchesKnownDigest) {
    EXPECT_EQ(engine::sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(engine::base64Encode("any carnal pleas"), "YW55IGNhcm5hbCBwbGVhcw==");
    // The "?" fallback makes a failed decode show up as a wrong value, so failure cannot be
    // mistaken for a decoded text.
    EXPECT_EQ(engine::base64Decode("YW55IGNhcm5hbCBwbGVhcw==").value_or("?"), "any carnal pleas");
    EXPECT_EQ(engine::base64Decode("").value_or("?"), "");
    struct Case { const char* text; bool ok; };
    // Strict means canonical. In "YQ==" the Q is 010000, whose four unused low bits are zero, but
    // the R of "YR==" is 010001 and leaves a bit set, so it is refused. "YWK=" fails likewise on
    // its two unused bits. The others break the length, the alphabet or the place of the padding,
    // as in "YWJjYQ==YWJj", where padding is followed by more data.
    const Case cases[] = {{"YWJj", true},      {"YWI=", true},      {"YQ==", true},     {"YWJ", false},
                          {"YW Jj", false},    {"YWJj\n", false},   {"Y===", false},    {"YQ=A", false},
                          {"YR==", false},     {"YWK=", false},     {"YW-j", false},    {"=WJj", false},
                          {"YWJjYQ==YWJj", false}};
    for (const auto& c : cases) EXPECT_EQ(engine::base64Decode(c.text).has_value(), c.ok) << c.text;
}

TEST(AdUnitCrypto, Utf8CheckRefusesMalformedText) {
    struct Case { std::string text; bool ok; };
    // The refused texts are, in order, a lone continuation byte, an overlong form of "/", a
    // surrogate (U+D800), a value above U+10FFFF, a sequence cut short and a byte that UTF-8 does
    // not use. The accepted ones have one, three and four bytes to a character.
    const Case cases[] = {{"plain", true},          {"\xe2\x80\x93", true},  {"\xf0\x9f\x82\xa1", true},
                          {"\x80", false},          {"\xc0\xaf", false},     {"\xed\xa0\x80", false},
                          {"\xf4\x90\x80\x80", false}, {"\xe2\x80", false},  {"\xff", false}};
    for (const auto& c : cases) EXPECT_EQ(engine::isValidUtf8(c.text), c.ok) << c.text;
}

// The published vectors, made again by the encoder.
TEST(AdUnitCodecTest, EncoderMakesTheKnownVectors) {
    const std::string four = encode("Android:", kFourItems);
    // The sizes follow from the format: 171 bytes make 57 groups of three, so 228 Base64
    // characters, and a colon with eight check digits brings the string to 237.
    EXPECT_EQ(plain("Android:", kFourItems).size(), 171u);
    EXPECT_EQ(four.size(), 237u);
    EXPECT_EQ(four.substr(four.size() - 9), ":97f1722a");
    // rfind with a start position of 0 can match only at the very beginning, so this is a
    // starts-with test.
    EXPECT_EQ(four.rfind("FQsXBiAHCEMJWBpMeQQDBGIeGRtm", 0), 0u);
    const std::string two = encode("Android:", kTwoItems);
    EXPECT_EQ(two.size(), 129u);
    EXPECT_EQ(two.substr(two.size() - 9), ":f112d638");
    const std::string filler = encode("Android:", kTwoItemsAndFiller);
    EXPECT_EQ(filler.size(), 185u);
    EXPECT_EQ(filler.substr(filler.size() - 9), ":46ef8afa");

    EXPECT_EQ(AdUnitCodec::Decode(key(), four), plain("Android:", kFourItems));
    // At 129 characters the string is under the length limit, and Decode answers that with an
    // empty result, not with an exception as for its other refusals. A caller has to handle both.
    EXPECT_EQ(AdUnitCodec::Decode(key(), two), "");  // too short to be decoded at all
    // The scrambling takes key bytes at an index modulo the key's length, so an empty key cannot
    // be used and is refused.
    EXPECT_THROW(AdUnitCodec::Encode("", "Android:x"), std::invalid_argument);
}

TEST(AdUnitCodecTest, DecodeRefusalsSayWhy) {
    const std::string good = encode("Android:", kFourItems);
    const std::string payload = good.substr(0, good.find(':'));
    std::string upper = good;
    // Only the check digits after the colon are raised, turning 97f1722a into 97F1722A. The
    // payload is untouched, so the refusal shows that the check is compared with case.
    for (std::size_t i = good.find(':') + 1; i < upper.size(); ++i) upper[i] = static_cast<char>(std::toupper(upper[i]));
    std::string badBase64 = good;
    // The star is outside the Base64 alphabet, and replacing a character keeps the length and the
    // colon, so the string gets as far as the Base64 step.
    badBase64[5] = '*';
    // A payload whose bytes are not UTF-8 once unscrambled, with the check of those bytes.
    std::string notUtf8Bytes(120, 'a');
    // 120 bytes encode to 160 characters, 169 with the colon and check, which is long enough not
    // to be turned away for its length.
    notUtf8Bytes[50] = '\xff';
    std::string scrambled = notUtf8Bytes;
    // XOR with the repeated key is its own inverse, so unscrambling with the same key gives back
    // exactly notUtf8Bytes.
    for (std::size_t i = 0; i < scrambled.size(); ++i) scrambled[i] = static_cast<char>(scrambled[i] ^ key()[i % key().size()]);
    // The check is computed over the plain bytes and is therefore right. What refuses this string
    // is the UTF-8 test, although it is reported with the checksum message.
    const std::string notUtf8 = engine::base64Encode(scrambled) + ":" + AdUnitCodec::Check(notUtf8Bytes);

    struct Case { std::string text; std::string key; const char* message; };
    // A colon too many and a missing colon are both format errors. A wrong key is noticed only
    // through the check, since any key unscrambles a payload to some bytes.
    const Case cases[] = {
        {upper, key(), AdUnitCodec::kChecksumMismatch},
        {payload + ":97f1722a:x", key(), AdUnitCodec::kInvalidFormat},
        {payload + "97f1722a", key(), AdUnitCodec::kInvalidFormat},
        {badBase64, key(), "Invalid Base64 payload"},
        {good, adunit_fixture::key("OtherKey-"), AdUnitCodec::kChecksumMismatch},
        {notUtf8, key(), AdUnitCodec::kChecksumMismatch},
        {good, "", "No key"},
    };
    for (const auto& c : cases) {
        try {
            AdUnitCodec::Decode(c.key, c.text);
            // Reached whenever Decode returns at all, so an empty result counts as a failure here
            // just as a decoded text does.
            ADD_FAILURE() << "decoded: " << c.text;
        } catch (const AdUnitCodec::DecodeError& e) {
            EXPECT_STREQ(e.what(), c.message) << c.text;
        }
    }
    // The cases above compare against the constant and would follow it if it changed. This line
    // pins the words themselves, with the dash written as its three UTF-8 bytes.
    EXPECT_EQ(std::string(AdUnitCodec::kChecksumMismatch), "Checksum mismatch \xe2\x80\x93 data may be tampered with");
}

// Drives ProcessDataString directly on a consent component whose object is switched off. Decoding
// uses the current AdUnitSettings, accepted strings go to the preferences, and the ids land in the
// records of the small front door above.
class AdUnitStringsTest : public ConsentFixture {
protected:
    void SetUp() override {
        ConsentFixture::SetUp();
        // The settings are shared by the whole process, so TearDown resets them. A test that
        // changes the key or publisher need not put it back.
        AdUnitSettings::setCurrent(settings());
        engine::SceneObject* doorObject = runtime->createObject("FrontDoor");
        door = doorObject->addComponent<UnitRecordsFrontDoor>();
        engine::SceneObject* obj = runtime->createObject("Consent");
        obj->setActive(false);  // the consent flow does not run
        consent = obj->addComponent<GDPRConsent>();
        // The reference is a plain Component and this door is not a CAdMediationServer, so the
        // records have to be reached through the IAdvertUnitRecordsHolder interface.
        consent->m_AdvertMediationServerComp = engine::Ref<engine::Component>(door);
        // Ids that a scene might already hold. Finding them unchanged later proves that a string
        // left those records alone, which an empty field could not show as clearly.
        door->records.m_RewardedVideoDetails.m_AndroidAppID = "scene-rewarded";
        door->records.m_OpenAtStartDetails.m_AndroidAppID = "scene-open";
        runtime->stepFrame(1, 0.02f);  // Game starts: its log settings are reachable
    }
    void TearDown() override {
        AdUnitSettings::reset();
        ConsentFixture::TearDown();
    }
    CAdvertUnitRecords& records() { return door->records; }

    UnitRecordsFrontDoor* door = nullptr;
    GDPRConsent* consent = nullptr;
};

TEST_F(AdUnitStringsTest, FourItemsFillEveryAndroidRecordAndAreKept) {
    const std::string s = encode("Android:", kFourItems);
    consent->ProcessDataString(GDPRConsent::_Platform::Android, s);
    EXPECT_EQ(records().m_BannerDetails.m_AndroidAppID, unit("9214589741"));
    EXPECT_EQ(records().m_FullscreenDetails.m_AndroidAppID, unit("1033173712"));
    EXPECT_EQ(records().m_RewardedVideoDetails.m_AndroidAppID, unit("5224354917"));
    EXPECT_EQ(records().m_OpenAtStartDetails.m_AndroidAppID, unit("9257395921"));
    // The platform argument picks the field that is written, so an Android string leaves the iOS
    // ids as they were.
    EXPECT_EQ(records().m_BannerDetails.m_IOSAppID, "");
    // What is kept is the encoded string as it came in, not the decoded ids, so it has to pass
    // every check again when it is next used.
    EXPECT_EQ(prefs->getString("appUnitId_ANDROID"), s);
    EXPECT_FALSE(prefs->hasKey("appUnitId_IOS"));
    for (const char* line : {"Set AddUnitId: ( Android : Banner ) ca-app-pub-3940256099942544/9214589741",
                             "Set AddUnitId: ( Android : Fullscreen ) ca-app-pub-3940256099942544/1033173712",
                             "Set AddUnitId: ( Android : Rewarded ) ca-app-pub-3940256099942544/5224354917",
                             "Set AddUnitId: ( Android : OpenAtStart ) ca-app-pub-3940256099942544/9257395921"})
        EXPECT_TRUE(logged(line)) << line;
}

TEST_F(AdUnitStringsTest, FillerLetsTwoItemsThroughAndTheOthersKeepTheirIds) {
    // The same two items without the filler come to 129 characters and are too short. With it they
    // reach 185 and are decoded, and the filler itself changes no record.
    consent->ProcessDataString(GDPRConsent::_Platform::Android, encode("Android:", kTwoItemsAndFiller));
    EXPECT_EQ(records().m_BannerDetails.m_AndroidAppID, unit("9214589741"));
    EXPECT_EQ(records().m_FullscreenDetails.m_AndroidAppID, unit("1033173712"));
    EXPECT_EQ(records().m_RewardedVideoDetails.m_AndroidAppID, "scene-rewarded");
    EXPECT_EQ(records().m_OpenAtStartDetails.m_AndroidAppID, "scene-open");
}

TEST_F(AdUnitStringsTest, TagOfAnyCaseIsStrippedAndItemsTrimmed) {
    // iOS string with an odd-case tag and blanks around the items; the iOS ids are set.
    const std::vector<std::string> items = {" B=" + unit("1111111111"), "F=" + unit("2222222222") + " ",
                                            "  R=" + unit("3333333333"), "o=" + unit("4444444444")};
    consent->ProcessDataString(GDPRConsent::_Platform::iOS, encode("IoS:", items));
    EXPECT_EQ(records().m_BannerDetails.m_IOSAppID, unit("1111111111"));
    EXPECT_EQ(records().m_FullscreenDetails.m_IOSAppID, unit("2222222222"));
    EXPECT_EQ(records().m_RewardedVideoDetails.m_IOSAppID, unit("3333333333"));
    EXPECT_EQ(records().m_OpenAtStartDetails.m_IOSAppID, unit("4444444444"));
    EXPECT_EQ(records().m_BannerDetails.m_AndroidAppID, "");

    consent->ProcessDataString(GDPRConsent::_Platform::Android, encode("android:", kFourItems));
    EXPECT_EQ(records().m_BannerDetails.m_AndroidAppID, unit("9214589741"));
    // The two ids alone give 8 + 40 + 1 + 40 = 89 bytes, or 129 characters encoded. The "X=" item
    // adds 32 bytes, for 173 characters, which clears the length limit without touching a record.
    // The new ids replace those set by the call before.
    consent->ProcessDataString(GDPRConsent::_Platform::Android,
                               encode("AnDroid:", {"B=" + unit("5555555555"), "F=" + unit("6666666666"), "X=" + unit("0")}));
    EXPECT_EQ(records().m_BannerDetails.m_AndroidAppID, unit("5555555555"));  // not "Droid:B=..."
}

TEST_F(AdUnitStringsTest, InvalidStringsChangeNothing) {
    const std::string good = encode("Android:", kFourItems);
    std::string upperCheck = good;
    for (std::size_t i = good.find(':') + 1; i < upperCheck.size(); ++i)
        upperCheck[i] = static_cast<char>(std::toupper(upperCheck[i]));
    std::string badBase64 = good;
    // As with the star in the codec test, the length and colon stay right, so Base64 decoding is
    // the step that fails.
    badBase64[3] = '!';
    const std::string payload = good.substr(0, good.find(':'));
    std::vector<std::string> otherPublisher;
    // These items are as long as the real ones and are encoded with the right key and check. Only
    // the publisher id differs, so only that check can refuse them.
    for (const char* n : {"9214589741", "1033173712", "5224354917", "9257395921"})
        otherPublisher.push_back(std::string("B=ca-app-pub-1111111111111111/") + n);
    // A string of 150 characters is still too short, so more than 150 are needed. The cut also
    // loses the colon and the check, yet the length is what gets reported, because it is tested
    // first.
    std::string exactly150 = encode("Android:", kFourItems).substr(0, 150);

    using P = GDPRConsent::_Platform;
    // `line` is the start of the console message, which the string itself and " ]" complete.
    // `reason` is the codec's own explanation, or null where the string was refused outside the
    // codec and there is none to log.
    struct Case { const char* name; P platform; std::string text; std::string line; const char* reason; };
    const Case cases[] = {
        {"two items", P::Android, encode("Android:", kTwoItems), "[ String is Invalid ( Too Short ): ", nullptr},
        {"150 characters", P::Android, exactly150, "[ String is Invalid ( Too Short ): ", nullptr},
        {"upper-case check", P::Android, upperCheck, "[ String is Invalid: ", AdUnitCodec::kChecksumMismatch},
        {"two colons", P::Android, payload + ":97f1722a:00", "[ String is Invalid: ", AdUnitCodec::kInvalidFormat},
        {"bad Base64", P::Android, badBase64, "[ String is Invalid: ", "Invalid Base64 payload"},
        {"wrong publisher", P::Android, encode("Android:", otherPublisher), "[ String is Invalid: ", nullptr},
        {"iOS string for Android", P::Android, encode("iOS:", kFourItems), "[ String is Invalid ( No Android ): ", nullptr},
        {"Android string for iOS", P::iOS, good, "[ String is Invalid ( No iOS ): ", nullptr},
    };
    for (const auto& c : cases) {
        // Without this, a line logged for an earlier case could satisfy or spoil the checks of the
        // present one.
        engine::Console::clearCaptured();
        consent->ProcessDataString(c.platform, c.text);
        EXPECT_TRUE(logged(c.line + c.text + " ]")) << c.name;
        if (c.reason) {
            EXPECT_TRUE(logged(std::string("[ Ad-unit string: ") + c.reason + " ]")) << c.name;
        }
        EXPECT_FALSE(logged("Set AddUnitId")) << c.name;
        // The preferences and records are not reset between the cases, so something written by one
        // of them would also fail those after it.
        EXPECT_FALSE(prefs->hasKey("appUnitId_ANDROID")) << c.name;
        EXPECT_FALSE(prefs->hasKey("appUnitId_IOS")) << c.name;
        EXPECT_EQ(records().m_BannerDetails.m_AndroidAppID, "") << c.name;
        EXPECT_EQ(records().m_RewardedVideoDetails.m_AndroidAppID, "scene-rewarded") << c.name;
    }
}

TEST_F(AdUnitStringsTest, EmptyKeyRefusesToDecodeWithAnError) {
    // Only the key is emptied and the publisher id stays, so the missing key is the one thing left
    // to stop the string.
    AdUnitSettings::setCurrent(AdUnitSettings{"", kPublisher});
    const std::string s = encode("Android:", kFourItems);
    consent->ProcessDataString(GDPRConsent::_Platform::Android, s);
    EXPECT_TRUE(logged("[ Ad-unit strings: no key is set ( ADS_XOR_KEY or "));
    EXPECT_TRUE(logged("[ String is Invalid: " + s + " ]"));
    EXPECT_EQ(records().m_BannerDetails.m_AndroidAppID, "");
    // The message about the key may name where it comes from but must not print it, so the
    // captured lines are searched for the fixture's key.
    for (const std::string& line : engine::Console::captured()) EXPECT_EQ(line.find(key()), std::string::npos) << line;
}

TEST_F(AdUnitStringsTest, ABackEndWithoutRecordsIsLoggedNotFilled) {
    // The string is valid, so this is no refusal: it is accepted and stored, and only the filling
    // of the records is left out, with a log line to say so.
    consent->m_AdvertMediationServerComp = {};
    consent->ProcessDataString(GDPRConsent::_Platform::Android, encode("Android:", kFourItems));
    EXPECT_TRUE(logged("[ SetAddUnitId: the advert back-end takes no ad-unit ids ]"));
    EXPECT_TRUE(prefs->hasKey("appUnitId_ANDROID"));
}

TEST_F(AdUnitStringsTest, HashAndPublisherCheck) {
    EXPECT_EQ(consent->GetHash("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_TRUE(consent->IsStringAllowed("B=" + unit("1")));
    // The publisher id is matched with case, although tags and item prefixes are not.
    EXPECT_FALSE(consent->IsStringAllowed("B=CA-APP-PUB-3940256099942544/1"));
    // Searching for an empty text succeeds in every string, so a missing publisher id needs a
    // refusal of its own. Without one, this setting would let everything through.
    AdUnitSettings::setCurrent(AdUnitSettings{key(), ""});
    EXPECT_FALSE(consent->IsStringAllowed("anything"));  // no publisher id configured: nothing passes
}

// A string kept by one run and a key changed before the next: the next start logs the kept string
// invalid, leaves it and the ids alone, and the consent flow still reaches its outcome.
TEST_F(AdUnitStringsTest, KeyChangeBetweenRunsIsLoggedAtTheNextStartAndStartUpGoesOn) {
    // The process id in the name keeps test runs on one machine apart, and the removal below
    // clears what a broken-off run may have left.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("adunit-key-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string s = encode("Android:", kFourItems);
    {
        // The inner block ends the first run: firstRun is destroyed at its closing brace, which
        // releases the database before the second run opens the same file.
        auto firstRun = engine::Preferences::open(folder / "preferences.db");
        engine::Preferences::setCurrent(firstRun.get());
        consent->ProcessDataString(GDPRConsent::_Platform::Android, s);
        // Put back while firstRun still exists, because the current preferences are held as a
        // plain pointer.
        engine::Preferences::setCurrent(prefs.get());
    }
    // Shows that the string was good under the first key, so the later refusal can come only from
    // the changed key.
    EXPECT_TRUE(logged("Set AddUnitId: ( Android : Banner ) "));

    // The next start, with another key and nothing applied yet.
    records() = CAdvertUnitRecords{};
    // The first run has logged "Set AddUnitId" lines, which would otherwise fail the check that
    // the second run logs none.
    engine::Console::clearCaptured();
    AdUnitSettings::setCurrent(settings(adunit_fixture::key("ChangedKey-")));
    auto secondRun = engine::Preferences::open(folder / "preferences.db");
    engine::Preferences::setCurrent(secondRun.get());
    // The consent SDK's answer must be in place before start(), which sets the flow going.
    sdk->updateOk(engine::ConsentStatus::NotRequired, false);
    GDPRConsent* flow = start();
    if (secondRun->hasKey("appUnitId_ANDROID"))  // what the start-up gate does on its first step
        flow->ProcessDataString(GDPRConsent::_Platform::Android, secondRun->getString("appUnitId_ANDROID"));
    run(0.5);

    EXPECT_TRUE(logged("[ String is Invalid: " + s + " ]"));
    EXPECT_TRUE(logged(std::string("[ Ad-unit string: ") + AdUnitCodec::kChecksumMismatch + " ]"));
    EXPECT_FALSE(logged("Set AddUnitId"));
    // The kept string is not deleted when it fails, so going back to the first key would make it
    // valid again.
    EXPECT_EQ(secondRun->getString("appUnitId_ANDROID"), s);
    EXPECT_EQ(records().m_BannerDetails.m_AndroidAppID, "");
    EXPECT_EQ(flow->ConsentOutcomes().size(), 1u);
    EXPECT_TRUE(logged("[ SetConsent: True ]"));
    // The order matters: the current pointer leaves secondRun first, then the database is closed,
    // and only then is its folder removed.
    engine::Preferences::setCurrent(prefs.get());
    secondRun.reset();
    std::filesystem::remove_all(folder);
}

// The settings come from the environment first, else from the owner-only file; a file others can
// read is refused by name, and no value ever shows in the reason.
TEST(AdUnitSettingsTest, EnvironmentThenOwnerOnlyFile) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("adunit-config-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "cardgames");
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    // setenv may invalidate the pointer that getenv returned, so the text is copied here. After
    // this line oldConfig only tells whether the variable was set.
    const std::string savedConfig = oldConfig ? oldConfig : "";
    ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    ::unsetenv("ADS_XOR_KEY");
    ::unsetenv("ADS_PUBLISHER_ID");
    const std::filesystem::path file = folder / "cardgames" / "ads.json";
    {
        // The inner block closes the stream, so the text is on disk before load() reads it.
        std::ofstream out(file);
        out << R"({"xor_key": "file-key-value", "publisher_id": "ca-app-pub-42"})";
    }
    std::vector<std::string> problems;

    // Read permission for the group and others makes mode 444, and the file is refused although
    // its content is valid.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    AdUnitSettings s = AdUnitSettings::load(problems);
    EXPECT_EQ(s.m_Key, "");
    // An assertion that stops the test, because the next lines index the first problem.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("chmod 600"), std::string::npos);
    EXPECT_EQ(problems[0].find("file-key-value"), std::string::npos);

    problems.clear();
    // Mode 600, the same file with the access the message asked for, is now read without a
    // complaint.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    s = AdUnitSettings::load(problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(s.m_Key, "file-key-value");
    EXPECT_EQ(s.m_PublisherId, "ca-app-pub-42");

    ::setenv("ADS_XOR_KEY", "env-key", 1);
    s = AdUnitSettings::load(problems);
    // The sources are combined value by value: the key comes from the environment while the
    // publisher id still comes from the file.
    EXPECT_EQ(s.m_Key, "env-key");
    EXPECT_EQ(s.m_PublisherId, "ca-app-pub-42");

    {
        // Opening the existing file again replaces its text but keeps mode 600, so the refusal
        // that follows is about the content and not the permissions.
        std::ofstream out(file);
        out << "not json";
    }
    ::unsetenv("ADS_XOR_KEY");
    s = AdUnitSettings::load(problems);
    EXPECT_EQ(s.m_Key, "");
    // The list has not been cleared since the last load, so the newest problem is taken from its
    // end.
    EXPECT_NE(problems.back().find("is not a JSON object"), std::string::npos);

    if (oldConfig) ::setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(folder);
}

#ifdef CARDGAMES_ADUNIT_ENCODER
// The developer's tool prints the same string the tests make, and refuses what the game would.
TEST(AdUnitEncoderTool, PrintsTheHelpersStringAndRefusesShortOnes) {
    // Runs the tool through the shell, collects its standard output in `out` and returns the
    // status from pclose, or -1 when the pipe could not be opened. Error text is discarded, so
    // `out` holds nothing but the printed string.
    auto runTool = [](const std::string& arguments, std::string& out) {
        // The two settings are given in front of the command and so apply to that one process, not
        // to the test's own environment. The quotes keep the item arguments whole.
        const std::string command = "ADS_XOR_KEY='" + key() + "' ADS_PUBLISHER_ID='" + kPublisher + "' '" +
                                    CARDGAMES_ADUNIT_ENCODER + "' " + arguments + " 2>/dev/null";
        FILE* pipe = ::popen(command.c_str(), "r");
        out.clear();
        // fgets stops when the buffer is full or at a newline, and the loop appends each piece, so
        // longer output is still collected complete.
        char buffer[512];
        while (pipe && std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        return pipe ? ::pclose(pipe) : -1;
    };
    std::string out;
    std::string arguments = "Android";
    for (const std::string& item : kFourItems) arguments += " '" + item + "'";
    EXPECT_EQ(runTool(arguments, out), 0);
    EXPECT_EQ(out, encode("Android:", kFourItems) + "\n");
    arguments = "Android";
    for (const std::string& item : kTwoItems) arguments += " '" + item + "'";
    EXPECT_NE(runTool(arguments, out), 0);
    // A refusal must leave standard output empty as well as fail, or a script reading the output
    // could pick up an unusable string.
    EXPECT_EQ(out, "");
    // Four items of 16 characters with the tag and three separators make 75 bytes, which encode to
    // 100 characters, 109 with the check. That is below the limit, and the ids also carry another
    // publisher's number.
    EXPECT_NE(runTool("Android 'B=ca-app-pub-1/2' 'F=ca-app-pub-1/3' 'R=ca-app-pub-1/4' 'O=ca-app-pub-1/5'", out), 0);
}
#endif

// Prefixes count anywhere in an item, but an id cut so that it lost the publisher id is not applied.
TEST_F(AdUnitStringsTest, AnIdThatLostThePublisherIdIsNotApplied) {
    // In the first item "B=" stands at the end, so the text after it is empty and holds no
    // publisher id. The string as a whole passes, since the publisher id is in it, and the "F="
    // item is applied as usual.
    consent->ProcessDataString(GDPRConsent::_Platform::Android,
                               encode("Android:", {unit("1111111111") + "B=", "F=" + unit("2222222222"), "X=" + unit("0")}));
    EXPECT_EQ(records().m_BannerDetails.m_AndroidAppID, "");
    EXPECT_EQ(records().m_FullscreenDetails.m_AndroidAppID, unit("2222222222"));
}

// The remote advert switches (which types are off, the banner refresh items) and the TCF dump.
#include "ads/iab_data_access.h"
#include "consent_fixture.h"

#include <vector>

namespace {

// Exercises two remote and stored inputs of the advert code. The first test writes switch texts
// into the consent component and asks about each advert type in turn, while this front door
// records the banner times that reach it as a side effect of the same walk. The second fills the
// shared preferences file and reads it back as a text dump, first on Android and then on another
// platform.
class RecordingFrontDoor : public IAdvertBannerTimer {
public:
    void SetBannerTimer(float seconds) override { timers.push_back(seconds); }
    std::vector<float> timers;
};

}  // namespace

class AdvertSwitchesTest : public ConsentFixture {};

// Platform names and items match in any case. A walk stops at its own item: for "f,BT30" the
// fullscreen walk ends at f, so only the banner and rewarded walks reach BT30 and the timers are
// 30, 30.
TEST_F(AdvertSwitchesTest, IsAdvertDisabledReadsTheLastAndroidSegment) {
    struct Case {
        const char* text;
        bool banner, fullscreen, rewarded, openAtStart;
        std::vector<float> timers;  // after the banner, fullscreen and rewarded walks, in that order
        bool parseError;
    };
    const Case cases[] = {
        {"iOS,b|Android,f,BT30", false, true, false, false, {30, 30}, false},
        {"Android,BT10", false, false, false, false, {}, false},
        {"Android,BTx", false, false, false, false, {}, true},
        {"Android, f", false, false, false, false, {}, false},  // items are not trimmed
        {"Android,B,R,O", true, false, true, true, {}, false},
        {"Android,f|android,b", true, false, false, false, {}, false},  // the last one counts
        {"iOS,b,f", false, false, false, false, {}, false},
        {"", false, false, false, false, {}, false},
        {"Android,BT 20", false, false, false, false, {20, 20, 20}, false},
    };
    RecordingFrontDoor frontDoor;
    IAdvertBannerTimer::RegisterFrontDoor(&frontDoor);
    GDPRConsent* consent = start();
    run(0.02);  // the root's log settings are in force from its first step
    for (const auto& c : cases) {
        // Timers and captured log are emptied for each text, so a parse error cannot carry over
        // into the next case.
        frontDoor.timers.clear();
        engine::Console::clearCaptured();
        consent->m_AdvertsDisabled = c.text;
        EXPECT_EQ(consent->IsAdvertDisabled(_AdvertType::Banner), c.banner) << c.text;
        EXPECT_EQ(consent->IsAdvertDisabled(_AdvertType::Fullscreen), c.fullscreen) << c.text;
        EXPECT_EQ(consent->IsAdvertDisabled(_AdvertType::Rewarded), c.rewarded) << c.text;
        // Keeps at most one timer more than expected, enough for a surplus to fail the comparison.
        frontDoor.timers.resize(std::min(frontDoor.timers.size(), c.timers.size() + 1));
        EXPECT_EQ(frontDoor.timers, c.timers) << c.text;
        // Asked after the timers are compared, because this walk may set the timer too.
        EXPECT_EQ(consent->IsAdvertDisabled(_AdvertType::OpenAtStart), c.openAtStart) << c.text;
        EXPECT_EQ(logged("[ ERROR: Parsing Banner Timer From Remote Config ( 'AdvertTypesDisabled' ) ]"), c.parseError)
            << c.text;
    }
    // The front door lives on this test's stack, so the registration must not outlast it.
    IAdvertBannerTimer::RegisterFrontDoor(nullptr);
}

TEST_F(AdvertSwitchesTest, TcfDumpShowsDefaultsOffAndroidAndStoredValuesOnIt) {
    const std::string defaults =
        "IABTCF_CmpSdkID: -1\nIABTCF_CmpSdkVersion: -1\nIABTCF_PolicyVersion: -1\nIABTCF_gdprApplies: -1\n"
        "IABTCF_PublisherCC: AA\nIABTCF_PurposeOneTreatment: 0\nIABTCF_UseNonStandardTexts: 0\nIABTCF_TCString: \n"
        "IABTCF_VendorConsents: \nIABTCF_VendorLegitimateInterests: \nIABTCF_PurposeConsents: \n"
        "IABTCF_PurposeLegitimateInterests: \nIABTCF_SpecialFeaturesOptIns: \nIABTCF_PublisherRestrictions: \n"
        "IABTCF_PublisherConsent: \nIABTCF_PublisherLegitimateInterests: \nIABTCF_PublisherCustomPurposesConsents: \n"
        "IABTCF_PublisherCustomPurposesLegitimateInterests: \n";
    // No consent platform has run: the defaults, on Android too.
    EXPECT_EQ(IABDataAccess::GetHumanReadableTCString(), defaults);

    // Restrictions are stored under a key that ends in the publisher's number; the dump shows
    // number 0, and the getter reaches the others.
    store->defaultFile()
        .edit()
        .putInt("IABTCF_gdprApplies", 1)
        .putString("IABTCF_TCString", "CPxyz")
        .putString("IABTCF_PublisherRestrictions0", "r0")
        .putString("IABTCF_PublisherRestrictions7", "r7")
        .putString("IABTCF_CmpSdkID", "not an int")
        .commit();
    const std::string dump = IABDataAccess::GetHumanReadableTCString();
    EXPECT_NE(dump.find("IABTCF_gdprApplies: 1\n"), std::string::npos);
    EXPECT_NE(dump.find("IABTCF_TCString: CPxyz\n"), std::string::npos);
    EXPECT_NE(dump.find("IABTCF_PublisherRestrictions: r0\n"), std::string::npos);
    EXPECT_NE(dump.find("IABTCF_CmpSdkID: -1\n"), std::string::npos) << "a value of another type reads as the default";
    EXPECT_EQ(IABDataAccess::GetPublisherRestrictions(7), "r7");

    // The stored values are still there, so getting the defaults back shows that the platform
    // decides and not an empty file.
    engine::PlatformSettings linux;
    linux.platform = "Linux";
    engine::PlatformSettings::setCurrent(linux);
    EXPECT_EQ(IABDataAccess::GetHumanReadableTCString(), defaults);
    EXPECT_EQ(IABDataAccess::GetPublisherRestrictions(7), "");
}

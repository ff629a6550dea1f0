// Encoded ad-unit strings (stored preferences and the remote configuration): any text either
// decodes to UTF-8 that re-encodes to exactly that text, or is refused with a DecodeError; and
// ProcessDataString keeps a string only when it decoded, carries the publisher id, and fills the
// records with ids that carry it too.
//
// The first byte picks the platform (bit 0) and whether the rest is an encoded string or a text
// that is encoded first with the fuzzing key (bit 1), so the tag and item rules are reached too.
#include "ads/ad_unit_codec.h"
#include "ads/ad_unit_settings.h"
#include "ads/gdpr_consent.h"
#include "engine/crypto.h"
#include "engine/preferences.h"
#include "fuzz_check.h"
#include "fuzz_world.h"

namespace {

const std::string kKey = "FuzzOnlyKey-FuzzOnlyKey-FuzzOnlyKey-FuzzOnlyKey-FuzzOnlyKey-FuzzOnlyKey-FuzzOnlyKey-Fu";
const std::string kPublisher = "ca-app-pub-3940256099942544";

class FuzzUnitRecords : public engine::Component, public IAdvertUnitRecordsHolder {
public:
    static void describe(engine::ClassInfo&) {}
    CAdvertUnitRecords* AdvertUnitRecords() override { return &records; }
    CAdvertUnitRecords records;
};

struct World {
    std::unique_ptr<engine::Preferences> prefs = engine::Preferences::inMemory();
    FuzzUnitRecords* door = nullptr;
    GDPRConsent* consent = nullptr;
    World() {
        FuzzWorld& world = FuzzWorld::get();
        engine::Preferences::setCurrent(prefs.get());
        AdUnitSettings::setCurrent(AdUnitSettings{kKey, kPublisher});
        door = world.runtime.createObject("FrontDoor")->addComponent<FuzzUnitRecords>();
        engine::SceneObject* obj = world.runtime.createObject("Consent");
        obj->setActive(false);
        consent = obj->addComponent<GDPRConsent>();
        consent->m_AdvertMediationServerComp = engine::Ref<engine::Component>(door);
    }
};

World& world() {
    static World* w = new World;  // lives to the end of the process, like the runtime it uses
    return *w;
}

void checkRecord(const CAdUnitRecord& record) {
    FUZZ_CHECK(record.m_AndroidAppID.empty() || record.m_AndroidAppID.find(kPublisher) != std::string::npos,
               "an Android id without the publisher id");
    FUZZ_CHECK(record.m_IOSAppID.empty() || record.m_IOSAppID.find(kPublisher) != std::string::npos,
               "an iOS id without the publisher id");
}

}  // namespace

ENGINE_COMPONENT(FuzzUnitRecords, void)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    World& w = world();
    const auto platform = (data[0] & 1) ? GDPRConsent::_Platform::iOS : GDPRConsent::_Platform::Android;
    std::string text = fuzzText(data + 1, size - 1);
    if (data[0] & 2) text = AdUnitCodec::Encode(kKey, text);

    try {
        const std::string decoded = AdUnitCodec::Decode(kKey, text);
        if (text.size() <= AdUnitCodec::kLongestIgnored) {
            FUZZ_CHECK(decoded.empty(), "a short string decoded");
        } else {
            FUZZ_CHECK(engine::isValidUtf8(decoded), "decoded text is not UTF-8");
            FUZZ_CHECK(AdUnitCodec::Encode(kKey, decoded) == text, "a decoded string does not re-encode to itself");
        }
    } catch (const AdUnitCodec::DecodeError&) {
    }

    const char* key = platform == GDPRConsent::_Platform::iOS ? "appUnitId_IOS" : "appUnitId_ANDROID";
    w.prefs->deleteAll();
    w.door->records = CAdvertUnitRecords{};
    w.consent->ProcessDataString(platform, text);
    if (w.prefs->hasKey(key)) {
        FUZZ_CHECK(w.prefs->getString(key) == text, "the kept string is not the one received");
        FUZZ_CHECK(!AdUnitCodec::Decode(kKey, text).empty(), "a kept string that does not decode");  // throws if not
    } else {
        const CAdvertUnitRecords& r = w.door->records;
        FUZZ_CHECK(r.m_BannerDetails.m_AndroidAppID.empty() && r.m_BannerDetails.m_IOSAppID.empty() &&
                       r.m_FullscreenDetails.m_AndroidAppID.empty() && r.m_RewardedVideoDetails.m_AndroidAppID.empty() &&
                       r.m_OpenAtStartDetails.m_AndroidAppID.empty(),
                   "a refused string changed an id");
    }
    checkRecord(w.door->records.m_BannerDetails);
    checkRecord(w.door->records.m_FullscreenDetails);
    checkRecord(w.door->records.m_RewardedVideoDetails);
    checkRecord(w.door->records.m_OpenAtStartDetails);
    return 0;
}

// GDPRConsent's ad-unit strings: decode and check an encoded string, keep it for the next start and
// write its ids into the advert back-end's records. An invalid string changes nothing.
#include "ads/ad_unit_codec.h"
#include "ads/ad_unit_settings.h"
#include "ads/gdpr_consent.h"
#include "core/util.h"
#include "engine/crypto.h"
#include "engine/log.h"
#include "engine/preferences.h"

#include <cctype>
#include <exception>

namespace {

// The casts matter because isspace is undefined for negative char values. Text that is all white
// space gives an empty string.
std::string trimmed(const std::string& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
    return text.substr(first, last - first);
}

// Removes every occurrence of `tag`, whatever its letter case.
std::string withoutTag(std::string text, const std::string& tag) {
    const std::string lowerTag = Util::ToLower(tag);
    std::string lower = Util::ToLower(text);
    // Matches are found in the lower-case copy and cut from both strings, which keeps their
    // positions in step. The search goes on from the cut, so a tag that closes up there is removed
    // as well.
    for (std::size_t at = lower.find(lowerTag); at != std::string::npos; at = lower.find(lowerTag, at)) {
        text.erase(at, tag.size());
        lower.erase(at, tag.size());
    }
    return text;
}

}  // namespace

// Reports a missing key on the console and still calls the codec, which throws for it. Short
// strings give "" without needing a key.
std::string GDPRConsent::Decode(const std::string& encodedWithChecksum) {
    if (encodedWithChecksum.size() > AdUnitCodec::kLongestIgnored && AdUnitSettings::current().m_Key.empty())
        engine::Console::error("[ Ad-unit strings: no key is set ( ADS_XOR_KEY or " + AdUnitSettings::configFile().string() +
                               " ), so the string cannot be decoded ]");
    return AdUnitCodec::Decode(AdUnitSettings::current().m_Key, encodedWithChecksum);
}

std::string GDPRConsent::GetHash(const std::string& input) { return engine::sha256Hex(input); }

// An empty publisher id must refuse everything, because searching for an empty text would succeed
// in any string.
bool GDPRConsent::IsStringAllowed(const std::string& text) {
    const std::string& publisher = AdUnitSettings::current().m_PublisherId;
    return !publisher.empty() && text.find(publisher) != std::string::npos;
}

// The tests run from length through decoding and platform tag to publisher id, and each failure
// returns before anything is stored or applied.
void GDPRConsent::ProcessDataString(_Platform platform, const std::string& text) {
    // Strings of this length are never made: one is damaged or cut off, and says so.
    if (text.size() <= AdUnitCodec::kLongestIgnored) {
        log("[ String is Invalid ( Too Short ): " + text + " ]");
        return;
    }
    std::string decoded;
    try {
        decoded = Decode(text);
    } catch (const std::exception& e) {
        log("[ String is Invalid: " + text + " ]");
        log(std::string("[ Ad-unit string: ") + e.what() + " ]");
        return;
    }
    const bool iOS = platform == _Platform::iOS;
    if (Util::ToLower(decoded).find(iOS ? "ios:" : "android:") == std::string::npos) {
        log(std::string(iOS ? "[ String is Invalid ( No iOS ): " : "[ String is Invalid ( No Android ): ") + text + " ]");
        return;
    }
    // Both tags go, whichever platform was asked for, so the items start directly with their
    // prefixes.
    const std::string rest = withoutTag(withoutTag(decoded, "iOS:"), "Android:");
    if (!IsStringAllowed(rest)) {
        log("[ String is Invalid: " + text + " ]");
        return;
    }
    if (engine::Preferences* prefs = engine::Preferences::current()) {
        // The encoded text is stored, not the ids, so the next start has to decode and check it
        // again.
        prefs->setString(iOS ? "appUnitId_IOS" : "appUnitId_ANDROID", text);
        try {
            prefs->save();
        } catch (const std::exception& e) {
            // A failed save is reported, but the ids are still applied for this run.
            engine::Console::error(std::string("[ GDPRConsent: cannot save the preferences ] ") + e.what());
        }
    }
    static constexpr std::pair<const char*, _AdType> kPrefixes[] = {
        {"b=", _AdType::Banner}, {"f=", _AdType::Fullscreen}, {"r=", _AdType::Rewarded}, {"o=", _AdType::OpenAtStart}};
    // For Android, "B=ca-app-pub-1/2,F=ca-app-pub-1/3" gives two items; the first matches "b=" and
    // sets the banner id to "ca-app-pub-1/2".
    for (const std::string& raw : Util::Split(rest, ',')) {
        // Trimming comes first because SetAddUnitId drops exactly two characters, and a leading
        // space would use up one of them.
        const std::string item = trimmed(raw);
        const std::string lower = Util::ToLower(item);
        for (const auto& [prefix, type] : kPrefixes)
            if (lower.find(prefix) != std::string::npos) SetAddUnitId(platform, type, item);
    }
}

// Writes one id into the record for its advert type. A platform other than iOS goes to the Android
// field.
void GDPRConsent::SetAddUnitId(_Platform platform, _AdType type, const std::string& text) {
    if (!IsStringAllowed(text)) return;
    const std::string id = text.substr(2);
    // An item whose prefix is not at its start loses part of the id with the two characters; an id
    // that no longer carries the publisher id is never applied.
    if (!IsStringAllowed(id)) return;
    log("Set AddUnitId: ( " + std::string(engine::enumName(platform)) + " : " + std::string(engine::enumName(type)) + " ) " + id);
    CAdvertUnitRecords* records = advertUnitRecords();
    // By now ProcessDataString may have saved the string, so this gives up the ids for this run
    // but keeps the stored text.
    if (!records) {
        log("[ SetAddUnitId: the advert back-end takes no ad-unit ids ]");
        return;
    }
    CAdUnitRecord* record = nullptr;
    switch (type) {
    case _AdType::Banner: record = &records->m_BannerDetails; break;
    case _AdType::Fullscreen: record = &records->m_FullscreenDetails; break;
    case _AdType::Rewarded: record = &records->m_RewardedVideoDetails; break;
    case _AdType::OpenAtStart: record = &records->m_OpenAtStartDetails; break;
    }
    (platform == _Platform::iOS ? record->m_IOSAppID : record->m_AndroidAppID) = id;
}

// Asks the mediation component, which may pass the question on to its back-end, so null can come
// from either of them.
CAdvertUnitRecords* GDPRConsent::advertUnitRecords() {
    auto* holder = dynamic_cast<IAdvertUnitRecordsHolder*>(m_AdvertMediationServerComp.get());
    return holder ? holder->AdvertUnitRecords() : nullptr;
}

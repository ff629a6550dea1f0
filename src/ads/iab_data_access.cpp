/*
 * Serves the stored consent values through three typed readers, GetInt, GetFloat and GetString;
 * the named getters are thin layers over them that fix a key and a default. Each read asks for the
 * preferences file again and nothing is cached here. Where there is no file the caller's default
 * comes back, so a missing file and a missing key look the same from outside. UsePackageOfGame
 * affects which file is read, so it belongs before the first read.
 */
#include "ads/iab_data_access.h"

#include "core/game.h"
#include "platform/platform.h"

ENGINE_COMPONENT(IABDataAccess, void)

namespace {

// Every read opens the default file as the phone's bridge does; off Android there is none.
engine::SharedPreferences* defaultFile() {
    // Null stands for "no file"; the typed readers turn it into the caller's default, so users of
    // the getters need no platform check of their own.
    if (!engine::PlatformSettings::current().onAndroid()) return nullptr;
    return &engine::Platform::sharedPreferences().defaultFile();
}

}  // namespace

void IABDataAccess::UsePackageOfGame() {
    // With no Game, or an empty package name in its settings, the name already set in the
    // preferences layer stays as it was instead of being overwritten with an empty one.
    if (Game* game = Game::Instance()) {
        if (!game->m_ProductSettings.m_PackageName.empty())
            engine::Platform::sharedPreferences().setPackageName(game->m_ProductSettings.m_PackageName);
    }
}

int IABDataAccess::GetInt(const std::string& key, int defaultValue) {
    engine::SharedPreferences* file = defaultFile();
    return file ? file->getInt(key, defaultValue) : defaultValue;
}

float IABDataAccess::GetFloat(const std::string& key, float defaultValue) {
    engine::SharedPreferences* file = defaultFile();
    return file ? file->getFloat(key, defaultValue) : defaultValue;
}

std::string IABDataAccess::GetString(const std::string& key, const std::string& defaultValue) {
    engine::SharedPreferences* file = defaultFile();
    return file ? file->getString(key, defaultValue) : defaultValue;
}

int IABDataAccess::GetCmpSdkID() { return GetInt("IABTCF_CmpSdkID", -1); }
int IABDataAccess::GetCmpSdkVersion() { return GetInt("IABTCF_CmpSdkVersion", -1); }
int IABDataAccess::GetPolicyVersion() { return GetInt("IABTCF_PolicyVersion", -1); }
// Three answers are possible: 1 when GDPR applies, 0 when it does not, and -1 while nothing is
// stored. Testing the result as a plain boolean would take -1 for yes.
int IABDataAccess::GetGDPRApplicability() { return GetInt("IABTCF_gdprApplies", -1); }
// "AA" is the code TCF uses for an unknown country.
std::string IABDataAccess::GetPublisherCC() { return GetString("IABTCF_PublisherCC", "AA"); }
int IABDataAccess::GetPurposeOneTreatment() { return GetInt("IABTCF_PurposeOneTreatment", 0); }
int IABDataAccess::GetUseNonStandardTexts() { return GetInt("IABTCF_UseNonStandardTexts", 0); }
std::string IABDataAccess::GetTCString() { return GetString("IABTCF_TCString", ""); }
std::string IABDataAccess::GetVendorConsents() { return GetString("IABTCF_VendorConsents", ""); }
std::string IABDataAccess::GetVendorLegitimateInterests() { return GetString("IABTCF_VendorLegitimateInterests", ""); }
std::string IABDataAccess::GetPurposeConsents() { return GetString("IABTCF_PurposeConsents", ""); }
std::string IABDataAccess::GetPurposeLegitimateInterests() { return GetString("IABTCF_PurposeLegitimateInterests", ""); }
std::string IABDataAccess::GetSpecialFeaturesOptIns() { return GetString("IABTCF_SpecialFeaturesOptIns", ""); }
std::string IABDataAccess::GetPublisherRestrictions(int id) {
    // The id becomes the end of the key, so 2 reads IABTCF_PublisherRestrictions2. It is not
    // range-checked; an id with no entry gives an empty string.
    return GetString("IABTCF_PublisherRestrictions" + std::to_string(id), "");
}
std::string IABDataAccess::GetPublisherConsent() { return GetString("IABTCF_PublisherConsent", ""); }
std::string IABDataAccess::GetPublisherLegitimateInterests() { return GetString("IABTCF_PublisherLegitimateInterests", ""); }
std::string IABDataAccess::GetPublisherCustomPurposesConsents() {
    return GetString("IABTCF_PublisherCustomPurposesConsents", "");
}
std::string IABDataAccess::GetPublisherCustomPurposesLegitimateInterests() {
    return GetString("IABTCF_PublisherCustomPurposesLegitimateInterests", "");
}

std::string IABDataAccess::GetHumanReadableTCString() {
    std::string out;
    // Absent values get a line too: with nothing stored, the first reads "IABTCF_CmpSdkID: -1",
    // and an empty string leaves nothing after the colon and space.
    auto line = [&out](const char* key, const std::string& value) { out += std::string(key) + ": " + value + "\n"; };
    line("IABTCF_CmpSdkID", std::to_string(GetCmpSdkID()));
    line("IABTCF_CmpSdkVersion", std::to_string(GetCmpSdkVersion()));
    line("IABTCF_PolicyVersion", std::to_string(GetPolicyVersion()));
    line("IABTCF_gdprApplies", std::to_string(GetGDPRApplicability()));
    line("IABTCF_PublisherCC", GetPublisherCC());
    line("IABTCF_PurposeOneTreatment", std::to_string(GetPurposeOneTreatment()));
    line("IABTCF_UseNonStandardTexts", std::to_string(GetUseNonStandardTexts()));
    line("IABTCF_TCString", GetTCString());
    line("IABTCF_VendorConsents", GetVendorConsents());
    line("IABTCF_VendorLegitimateInterests", GetVendorLegitimateInterests());
    line("IABTCF_PurposeConsents", GetPurposeConsents());
    line("IABTCF_PurposeLegitimateInterests", GetPurposeLegitimateInterests());
    line("IABTCF_SpecialFeaturesOptIns", GetSpecialFeaturesOptIns());
    // Only the restrictions of id 0 go into the dump, and the label drops the id from the key
    // really read, IABTCF_PublisherRestrictions0.
    line("IABTCF_PublisherRestrictions", GetPublisherRestrictions(0));
    line("IABTCF_PublisherConsent", GetPublisherConsent());
    line("IABTCF_PublisherLegitimateInterests", GetPublisherLegitimateInterests());
    line("IABTCF_PublisherCustomPurposesConsents", GetPublisherCustomPurposesConsents());
    line("IABTCF_PublisherCustomPurposesLegitimateInterests", GetPublisherCustomPurposesLegitimateInterests());
    return out;
}

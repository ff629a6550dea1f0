#pragma once
// IABDataAccess: reads the IAB TCF version 2 values that the consent SDK leaves in the app's
// default shared preferences, and builds a readable dump of them for the log. On any platform but
// Android every value is its default.
#include "engine/object.h"
#include "engine/registry.h"

#include <string>

class IABDataAccess : public engine::Behaviour {
public:
    static void describe(engine::ClassInfo&) {}

    static int GetCmpSdkID();
    static int GetCmpSdkVersion();
    static int GetPolicyVersion();
    static int GetGDPRApplicability();
    static std::string GetPublisherCC();
    static int GetPurposeOneTreatment();
    static int GetUseNonStandardTexts();
    static std::string GetTCString();
    static std::string GetVendorConsents();
    static std::string GetVendorLegitimateInterests();
    static std::string GetPurposeConsents();
    static std::string GetPurposeLegitimateInterests();
    static std::string GetSpecialFeaturesOptIns();
    static std::string GetPublisherRestrictions(int id);
    static std::string GetPublisherConsent();
    static std::string GetPublisherLegitimateInterests();
    static std::string GetPublisherCustomPurposesConsents();
    static std::string GetPublisherCustomPurposesLegitimateInterests();

    static int GetInt(const std::string& key, int defaultValue);
    static float GetFloat(const std::string& key, float defaultValue);
    static std::string GetString(const std::string& key, const std::string& defaultValue);

    // One "key: value" line per value, each ended by a line break, 18 lines.
    static std::string GetHumanReadableTCString();

    // The default file is named after the package in Game's product settings.
    static void UsePackageOfGame();
};

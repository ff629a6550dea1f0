#pragma once
// Localisation: the singleton that turns string ids into text of the current language. It reads
// one XML string table on its first physics step, keeps the chosen language code in the player
// preferences ("localizationId"), switches per-language groups of scene objects and a flag
// picture, and looks up the device's country once over HTTP. Texts whose configured text starts
// with "@" wait for DataLoaded() and then ask Get() for their string.
#include "core/bases.h"
#include "core/messages.h"

#include "engine/components.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/routine.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The languages a device can report, by the names the string table uses for them.
enum class SystemLanguage {
    Unknown = 0,
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    ChineseSimplified,
    ChineseTraditional,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hindi,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
};

ENGINE_ENUM(SystemLanguage, {"Unknown", 0}, {"Afrikaans", 1}, {"Arabic", 2}, {"Basque", 3}, {"Belarusian", 4},
            {"Bulgarian", 5}, {"Catalan", 6}, {"Chinese", 7}, {"ChineseSimplified", 8}, {"ChineseTraditional", 9},
            {"Czech", 10}, {"Danish", 11}, {"Dutch", 12}, {"English", 13}, {"Estonian", 14}, {"Faroese", 15},
            {"Finnish", 16}, {"French", 17}, {"German", 18}, {"Greek", 19}, {"Hebrew", 20}, {"Hindi", 21},
            {"Hungarian", 22}, {"Icelandic", 23}, {"Indonesian", 24}, {"Italian", 25}, {"Japanese", 26},
            {"Korean", 27}, {"Latvian", 28}, {"Lithuanian", 29}, {"Norwegian", 30}, {"Polish", 31},
            {"Portuguese", 32}, {"Romanian", 33}, {"Russian", 34}, {"SerboCroatian", 35}, {"Slovak", 36},
            {"Slovenian", 37}, {"Spanish", 38}, {"Swedish", 39}, {"Thai", 40}, {"Turkish", 41}, {"Ukrainian", 42},
            {"Vietnamese", 43})

class CLocalizedObjects;

class CLocalization : public CSingleton<CLocalization> {
public:
    struct CLanguages {
        std::string m_Abbreviation;          // "en_UK"
        std::string m_ISO3166Code;           // the part after the first "_": "UK"
        std::string m_ActualLanguageString;  // a system-language name: "English"

        static void describe(engine::ClassInfo& info);
    };

    struct CLocalisedText {
        std::string m_DefaultText;   // the translated text
        std::string m_Abbreviation;  // the code of the translation's language

        static void describe(engine::ClassInfo& info);
    };

    struct CTextString {
        std::string m_StringName;
        std::string m_DefaultText;
        std::vector<CLocalisedText> m_Strings;

        static void describe(engine::ClassInfo& info);
    };

    struct CFlagCountryData {
        std::string m_Abbreviation;
        std::string m_Texture;  // resource path of the flag picture

        static void describe(engine::ClassInfo& info);
    };

    struct CFlagSettings {
        engine::Ref<engine::MeshRenderer> m_FlagMaterial;  // the renderer whose material shows the flag
        std::vector<CFlagCountryData> m_FlagMaterialData;

        static void describe(engine::ClassInfo& info);
    };

    SystemLanguage m_ForcedLanguage = SystemLanguage::Unknown;
    std::string m_LocalizationData;  // resource path of the string table ("localization/strings")
    std::string m_PlayerPrefVar = "localizationId";
    std::vector<CLanguages> m_Languages;
    std::vector<CTextString> m_Strings;
    CFlagSettings m_FlagSettings;
    std::vector<engine::Ref<CLocalizedObjects>> m_LocalizedObjectComps;
    std::string m_ForcedLanguageString;
    std::string m_ActualSystemLanguage;
    std::string m_GEOLocationISOCode;
    MessageList m_OnGEOLocationReceivedMessages;
    std::string m_SystemUnknown;
    std::vector<std::string> m_GeoData;
    bool m_DataLoaded = false;
    // The country lookup's address; it answers one line of ","-separated values whose third field
    // is the country code. Empty: the platform settings' address ("localization.geolocation_url"),
    // and with none there either, no lookup.
    std::string m_GEOLocationURL;

    static void describe(engine::ClassInfo& info);

    // The text of the id in the current language; an id without a string returns itself.
    std::string Get(const std::string& id) const;
    // The forced language's name when one is forced, else the device's language.
    std::string GetCurrentLanguage() const;
    // The code of the first language whose name contains `name` ignoring case; "" when none.
    std::string GetAbbreviationCodeFromLanguage(const std::string& name) const;
    // Message target: chooses the language with exactly that code, stores it and refreshes.
    void SetLanguageCode(std::string code);
    // True for an empty list; else whether an item equals the country-based code ignoring case.
    bool IsCurrentLanguageWithinList(const std::string& list) const;
    // The code of the language's table entry split on ","; empty when the table has none.
    std::vector<std::string> LanguagesCode(SystemLanguage language) const;
    // The system language of that name; empty when the name is not one.
    static std::optional<SystemLanguage> GetLanguageFromString(const std::string& text);
    static const char* LanguageName(SystemLanguage language);
    bool DataLoaded() const { return m_DataLoaded; }

    // Regenerates every text in the scene after a language change. Texts live in the graphics
    // layer; until its font registry is there, this does nothing.
    static void RefreshSceneTexts();
    // Run after every language change, once the texts are regenerated: the graphics layer hooks in
    // here so that per-language images switch at once too.
    static void AddLanguageChangedHook(std::function<void()> hook);
    // The code of the language the device's language picks in the table ("" when none).
    std::string DeviceLanguageCode() const;

    void Start() override;
    void FixedUpdate() override;

private:
    // False when the table or the stored language is unusable (logged).
    bool Load();
    bool ReadTable(const std::string& text, std::string& error);
    void RefreshFlag();
    void Force(SystemLanguage language);
    engine::Routine LookUpCountry();
    void log(const std::string& text, bool error) const;

    // The table that failed to load: it is not read again unless another one is set.
    std::optional<std::string> m_FailedTable;
};

// Shows the group of scene objects that belongs to the current language.
class CLocalizedObjects : public engine::Behaviour {
public:
    struct CLocaleGroup {
        std::string m_ISOCode;  // ","-separated language codes, or "default"
        std::vector<engine::Ref<engine::SceneObject>> m_Objects;

        static void describe(engine::ClassInfo& info);
    };

    bool m_IsEnabled = true;
    std::vector<CLocaleGroup> m_Groups;
    bool m_IsInitialised = false;

    static void describe(engine::ClassInfo& info);

    // Shows the current language's group (or the default one) and regenerates the texts.
    void CheckAndUpdateLocalizedObjects();
    void HideAllLocalizedObjects();
    void ShowGroup(CLocaleGroup& group);
    void HideDefaultGroup();
    // Whether a group lists an item that contains the code ignoring case.
    bool DoWeHaveLanguageSetup(const std::string& code) const;

    void FixedUpdate() override;

private:
    friend class CLocalization;
    void Refresh(bool refreshTexts);
    CLocaleGroup* GroupFor(const std::string& code);
};

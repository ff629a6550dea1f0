#include "core/localization.h"

#include "core/util.h"

#include "engine/device.h"
#include "engine/http.h"
#include "engine/log.h"
#include "engine/message.h"
#include "engine/preferences.h"
#include "engine/render/texture.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "platform/platform_settings.h"

#include <pugixml.hpp>

#include <cctype>

namespace {

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool equalsIgnoringCase(const std::string& a, const std::string& b) { return lower(a) == lower(b); }

bool containsIgnoringCase(const std::string& text, const std::string& part) {
    return lower(text).find(lower(part)) != std::string::npos;
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> out;
    std::string::size_type start = 0;
    for (;;) {
        const auto at = text.find(separator, start);
        out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return out;
}

std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The table writes a line break as the two characters backslash and "n".
std::string withLineBreaks(std::string text) {
    for (std::string::size_type at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1))
        text.replace(at, 2, "\n");
    return text;
}

// Attributes are read by position, whatever their names.
std::string attribute(const pugi::xml_node& node, int index) {
    pugi::xml_attribute a = node.first_attribute();
    for (int i = 0; i < index && a; ++i) a = a.next_attribute();
    return a ? a.value() : "";
}

}  // namespace

// ---- registration ------------------------------------------------------------------------------

void CLocalization::CLanguages::describe(engine::ClassInfo& info) {
    info.field("m_Abbreviation", &CLanguages::m_Abbreviation);
    info.field("m_ISO3166Code", &CLanguages::m_ISO3166Code);
    info.field("m_ActualLanguageString", &CLanguages::m_ActualLanguageString);
}

void CLocalization::CLocalisedText::describe(engine::ClassInfo& info) {
    info.field("m_DefaultText", &CLocalisedText::m_DefaultText);
    info.field("m_Abbreviation", &CLocalisedText::m_Abbreviation);
}

void CLocalization::CTextString::describe(engine::ClassInfo& info) {
    info.field("m_StringName", &CTextString::m_StringName);
    info.field("m_DefaultText", &CTextString::m_DefaultText);
    info.field("m_Strings", &CTextString::m_Strings);
}

void CLocalization::CFlagCountryData::describe(engine::ClassInfo& info) {
    info.field("m_Abbreviation", &CFlagCountryData::m_Abbreviation);
    info.field("m_Texture", &CFlagCountryData::m_Texture);
}

void CLocalization::CFlagSettings::describe(engine::ClassInfo& info) {
    info.field("m_FlagMaterial", &CFlagSettings::m_FlagMaterial);
    info.field("m_FlagMaterialData", &CFlagSettings::m_FlagMaterialData);
}

void CLocalization::describe(engine::ClassInfo& info) {
    info.field("m_ForcedLanguage", &CLocalization::m_ForcedLanguage);
    info.field("m_LocalizationData", &CLocalization::m_LocalizationData);
    info.field("m_PlayerPrefVar", &CLocalization::m_PlayerPrefVar);
    info.field("m_Languages", &CLocalization::m_Languages);
    info.field("m_Strings", &CLocalization::m_Strings);
    info.field("m_FlagSettings", &CLocalization::m_FlagSettings);
    info.field("m_LocalizedObjectComps", &CLocalization::m_LocalizedObjectComps);
    info.field("m_ForcedLanguageString", &CLocalization::m_ForcedLanguageString);
    info.field("m_ActualSystemLanguage", &CLocalization::m_ActualSystemLanguage);
    info.field("m_GEOLocationISOCode", &CLocalization::m_GEOLocationISOCode);
    info.field("m_OnGEOLocationReceivedMessages", &CLocalization::m_OnGEOLocationReceivedMessages);
    info.field("m_SystemUnknown", &CLocalization::m_SystemUnknown);
    info.field("m_GeoData", &CLocalization::m_GeoData);
    info.field("m_DataLoaded", &CLocalization::m_DataLoaded);
    info.field("m_GEOLocationURL", &CLocalization::m_GEOLocationURL);
    info.target("SetLanguageCode", &CLocalization::SetLanguageCode);
}

void CLocalizedObjects::CLocaleGroup::describe(engine::ClassInfo& info) {
    info.field("m_ISOCode", &CLocaleGroup::m_ISOCode);
    info.field("m_Objects", &CLocaleGroup::m_Objects);
}

void CLocalizedObjects::describe(engine::ClassInfo& info) {
    info.field("m_IsEnabled", &CLocalizedObjects::m_IsEnabled);
    info.field("m_Groups", &CLocalizedObjects::m_Groups);
    info.field("m_IsInitialised", &CLocalizedObjects::m_IsInitialised);
    info.target("CheckAndUpdateLocalizedObjects", &CLocalizedObjects::CheckAndUpdateLocalizedObjects);
    info.target("HideAllLocalizedObjects", &CLocalizedObjects::HideAllLocalizedObjects);
    info.target("HideDefaultGroup", &CLocalizedObjects::HideDefaultGroup);
}

ENGINE_RECORD_NAMED(CLocalization::CLanguages, "CLocalization.CLanguages")
ENGINE_RECORD_NAMED(CLocalization::CLocalisedText, "CLocalization.CLocalisedText")
ENGINE_RECORD_NAMED(CLocalization::CTextString, "CLocalization.CTextString")
ENGINE_RECORD_NAMED(CLocalization::CFlagCountryData, "CLocalization.CFlagCountryData")
ENGINE_RECORD_NAMED(CLocalization::CFlagSettings, "CLocalization.CFlagSettings")
ENGINE_COMPONENT(CLocalization, void)
ENGINE_RECORD_NAMED(CLocalizedObjects::CLocaleGroup, "CLocalizedObjects.CLocaleGroup")
ENGINE_COMPONENT(CLocalizedObjects, void)

// ---- languages -----------------------------------------------------------------------------------

const char* CLocalization::LanguageName(SystemLanguage language) { return engine::enumName(language); }

std::optional<SystemLanguage> CLocalization::GetLanguageFromString(const std::string& text) {
    return engine::enumFromName<SystemLanguage>(text);
}

std::string CLocalization::GetCurrentLanguage() const {
    if (m_ForcedLanguage != SystemLanguage::Unknown) return LanguageName(m_ForcedLanguage);
    return m_ActualSystemLanguage;
}

std::string CLocalization::GetAbbreviationCodeFromLanguage(const std::string& name) const {
    for (const auto& language : m_Languages)
        if (containsIgnoringCase(language.m_ActualLanguageString, name)) return language.m_Abbreviation;
    return "";
}

std::string CLocalization::DeviceLanguageCode() const {
    for (const auto& language : m_Languages)
        if (language.m_ActualLanguageString == m_ActualSystemLanguage) return language.m_Abbreviation;
    return "";
}

std::vector<std::string> CLocalization::LanguagesCode(SystemLanguage language) const {
    const std::string name = LanguageName(language);
    for (const auto& entry : m_Languages)
        if (entry.m_ActualLanguageString == name) return split(entry.m_Abbreviation, ',');
    return {};
}

bool CLocalization::IsCurrentLanguageWithinList(const std::string& list) const {
    if (list.empty()) return true;
    for (const auto& item : split(list, ','))
        if (equalsIgnoringCase(item, m_GEOLocationISOCode)) return true;
    return false;
}

void CLocalization::Force(SystemLanguage language) {
    m_ForcedLanguage = language;
    m_ForcedLanguageString = LanguageName(language);
}

// ---- strings ---------------------------------------------------------------------------------------

std::string CLocalization::Get(const std::string& id) const {
    const CTextString* found = nullptr;
    for (const auto& s : m_Strings)
        if (equalsIgnoringCase(s.m_StringName, id)) {
            found = &s;
            break;
        }
    if (!found) return id;

    std::string text = found->m_DefaultText;
    const std::string current = GetCurrentLanguage();
    for (const auto& language : m_Languages) {
        if (language.m_ActualLanguageString != current) continue;
        for (const auto& translation : found->m_Strings)
            if (translation.m_Abbreviation == language.m_Abbreviation) text = translation.m_DefaultText;
        break;
    }
    if (text.empty()) text = found->m_DefaultText;
    return withLineBreaks(text);
}

// ---- loading ---------------------------------------------------------------------------------------

void CLocalization::log(const std::string& text, bool error) const {
    Util::Log(this, text, &object(), error ? Logging::_LogType::Error : Logging::_LogType::Localization);
}

bool CLocalization::ReadTable(const std::string& text, std::string& error) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_string(text.c_str());
    if (!parsed) log(std::string("[ Localized string table is not valid XML: ") + parsed.description() + " ]", true);
    if (!document.first_child()) return true;  // nothing to read: no languages, no strings

    const pugi::xml_node root = document.child("localization");
    const pugi::xml_node languages = root.child("languages");
    if (!languages) {
        error = "the table has no \"localization/languages\" section";
        return false;
    }
    m_Languages.clear();
    for (const pugi::xml_node& node : languages.children()) {
        if (node.type() != pugi::node_element) continue;
        CLanguages language;
        language.m_Abbreviation = attribute(node, 0);
        language.m_ActualLanguageString = attribute(node, 1);
        if (const auto cut = language.m_Abbreviation.find('_'); cut != std::string::npos)
            language.m_ISO3166Code = language.m_Abbreviation.substr(cut + 1);
        m_Languages.push_back(language);
    }

    const pugi::xml_node strings = root.child("strings");
    if (!strings) return true;
    for (const pugi::xml_node& node : strings.children()) {
        if (node.type() != pugi::node_element) continue;  // comments and stray text
        CTextString entry;
        entry.m_StringName = attribute(node, 0);
        entry.m_DefaultText = attribute(node, 1);
        for (const pugi::xml_node& child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            const std::string languageName = attribute(child, 0);
            const CLanguages* language = nullptr;
            for (const auto& l : m_Languages)
                if (l.m_ActualLanguageString == languageName) {
                    language = &l;
                    break;
                }
            if (!language) {
                error = "the string \"" + entry.m_StringName + "\" has a translation for \"" + languageName +
                        "\", which is not in the language list";
                return false;
            }
            entry.m_Strings.push_back({attribute(child, 1), language->m_Abbreviation});
        }
        m_Strings.push_back(std::move(entry));
    }
    return true;
}

bool CLocalization::Load() {
    std::string error;
    if (!m_LocalizationData.empty()) {
        m_Strings.clear();
        log("[ Import Localized String Data ]", false);
        const auto text = engine::Resources::readText(m_LocalizationData, {".xml", ".txt"});
        if (!text) {
            error = "the table \"" + m_LocalizationData + "\" was not found";
        } else if (!ReadTable(*text, error)) {
            m_Strings.clear();
        }
    }

    auto* prefs = engine::Preferences::current();
    if (error.empty() && prefs) {
        if (!prefs->hasKey(m_PlayerPrefVar)) {
            // The first run starts in the device's language when the table has it, else in
            // English, and keeps that as the choice until the player makes another.
            const std::string device = DeviceLanguageCode();
            prefs->setString(m_PlayerPrefVar, device.empty() ? "en_UK" : device);
            try {
                prefs->save();
            } catch (const std::exception& e) {
                log(std::string("[ Language choice could not be saved: ") + e.what() + " ]", true);
            }
        }
        if (m_ForcedLanguage == SystemLanguage::Unknown) {
            const std::string stored = prefs->getString(m_PlayerPrefVar, "");
            for (const auto& language : m_Languages) {
                if (language.m_Abbreviation != stored) continue;
                if (auto system = GetLanguageFromString(language.m_ActualLanguageString)) Force(*system);
                else error = "the stored language \"" + language.m_ActualLanguageString + "\" is not a system language";
                break;
            }
        }
    }
    if (!error.empty()) {
        log("[ Localized string table could not be loaded: " + error + " ]", true);
        return false;
    }
    RefreshFlag();
    m_DataLoaded = true;
    return true;
}

void CLocalization::Start() {
    m_ForcedLanguageString = LanguageName(m_ForcedLanguage);
    m_ActualSystemLanguage = engine::Device::systemLanguage();
    m_SystemUnknown = "Unknown";
    if (m_GEOLocationURL.empty()) m_GEOLocationURL = engine::PlatformSettings::current().geolocationUrl;
    if (auto* runtime = engine::Runtime::current()) runtime->startRoutine(*this, LookUpCountry());
    CSingleton<CLocalization>::Start();
}

void CLocalization::FixedUpdate() {
    if (m_DataLoaded) return;
    // A table that cannot be read will not read better on the next step: it is tried again only
    // when another table is set.
    if (m_FailedTable && *m_FailedTable == m_LocalizationData) return;
    if (Load()) m_FailedTable.reset();
    else m_FailedTable = m_LocalizationData;
}

namespace {
std::vector<std::function<void()>>& languageChangedHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}
}  // namespace

void CLocalization::AddLanguageChangedHook(std::function<void()> hook) {
    languageChangedHooks().push_back(std::move(hook));
}

// ---- language choice -------------------------------------------------------------------------------

void CLocalization::SetLanguageCode(std::string code) {
    const CLanguages* chosen = nullptr;
    for (const auto& language : m_Languages)
        if (language.m_Abbreviation == code) {
            chosen = &language;
            break;
        }
    if (!chosen) return;
    const auto system = GetLanguageFromString(chosen->m_ActualLanguageString);
    if (!system) {
        log("[ Language \"" + chosen->m_ActualLanguageString + "\" is not a system language ]", true);
        return;
    }
    Force(*system);
    if (auto* prefs = engine::Preferences::current()) {
        prefs->setString(m_PlayerPrefVar, code);
        try {
            prefs->save();
        } catch (const std::exception& e) {
            log(std::string("[ Language choice could not be saved: ") + e.what() + " ]", true);
        }
    }
    for (const auto& ref : m_LocalizedObjectComps)
        if (CLocalizedObjects* objects = ref.get()) objects->Refresh(false);
    RefreshFlag();
    // Once for the whole change, whether or not object groups are registered.
    RefreshSceneTexts();
    for (const auto& hook : languageChangedHooks()) hook();
}

void CLocalization::RefreshFlag() {
    engine::MeshRenderer* renderer = m_FlagSettings.m_FlagMaterial.get();
    const auto& flags = m_FlagSettings.m_FlagMaterialData;
    if (!renderer || flags.empty()) return;
    const std::string code = GetAbbreviationCodeFromLanguage(GetCurrentLanguage());
    const CFlagCountryData* picked = &flags.front();
    for (const auto& flag : flags)
        if (flag.m_Abbreviation == code) {
            picked = &flag;
            break;
        }
    if (!renderer->material) renderer->material = std::make_shared<engine::Material>();
    renderer->material->mainTexture = engine::TextureCache::shared().load(picked->m_Texture);
}

void CLocalization::RefreshSceneTexts() {
    // ---- Call point for the font registry (graphics layer) ----
    // Every text regenerates through CFontManager.RefreshSceneObjects. Until a class of that name
    // is registered, no text exists that could need it, and this does nothing.
    const engine::ClassInfo* fontManager = engine::Registry::find("CFontManager");
    auto* runtime = engine::Runtime::current();
    if (!fontManager || !runtime) return;
    std::vector<engine::Ref<engine::SceneObject>> holders;
    runtime->forEachObject(
        [&](engine::SceneObject& obj) {
            for (std::size_t i = 0; i < obj.componentCount(); ++i) {
                const engine::ClassInfo* info = obj.component(i)->classInfo();
                if (info && info->isA(*fontManager)) {
                    holders.push_back(&obj);
                    return;
                }
            }
        },
        true);
    for (const auto& holder : holders) {
        if (!holder) continue;
        try {
            engine::sendMessage(*holder, "RefreshSceneObjects");
        } catch (const std::exception& e) {
            engine::Console::error(std::string("[ Texts could not be refreshed: ") + e.what() + " ]");
        }
    }
}

// ---- country lookup --------------------------------------------------------------------------------

engine::Routine CLocalization::LookUpCountry() {
    if (m_GEOLocationURL.empty()) co_return;
    log("[ Get Current Localized GEO Location ]", false);
    auto request = engine::Http::shared().get(m_GEOLocationURL);
    co_await engine::waitFor(request);
    if (!request->succeeded()) {
        log("[ GEO location lookup failed: " + request->error() + " ]", false);
        co_return;
    }
    std::string answer = request->text();
    answer = answer.substr(0, answer.find_first_of("\r\n"));  // one line
    m_GeoData = split(answer, ',');
    if (m_GeoData.size() < 3) {
        log("[ GEO location answer has no country field ]", false);
        co_return;
    }
    // An empty field would match every language; it names no country, so nothing changes.
    const std::string country = trim(m_GeoData[2]);
    if (!country.empty()) {
        for (const auto& language : m_Languages)
            if (containsIgnoringCase(language.m_ISO3166Code, country)) {
                m_GEOLocationISOCode = language.m_Abbreviation;
                break;
            }
    }
    Util::ProcessMessages(m_OnGEOLocationReceivedMessages, nullptr);
}

// ---- per-language object groups ----------------------------------------------------------------

CLocalizedObjects::CLocaleGroup* CLocalizedObjects::GroupFor(const std::string& code) {
    for (auto& group : m_Groups)
        for (const auto& item : split(group.m_ISOCode, ','))
            if (containsIgnoringCase(item, code)) return &group;
    for (auto& group : m_Groups)
        for (const auto& item : split(group.m_ISOCode, ','))
            if (containsIgnoringCase(item, "default")) return &group;
    return nullptr;
}

bool CLocalizedObjects::DoWeHaveLanguageSetup(const std::string& code) const {
    for (const auto& group : m_Groups)
        for (const auto& item : split(group.m_ISOCode, ','))
            if (containsIgnoringCase(item, code)) return true;
    return false;
}

void CLocalizedObjects::Refresh(bool refreshTexts) {
    if (!m_IsEnabled) return;
    CLocalization* localization = CLocalization::Instance();
    if (!localization) return;
    const std::string code = localization->GetAbbreviationCodeFromLanguage(localization->GetCurrentLanguage());
    if (CLocaleGroup* group = GroupFor(code)) {
        HideAllLocalizedObjects();
        ShowGroup(*group);
    }
    if (refreshTexts) CLocalization::RefreshSceneTexts();
}

void CLocalizedObjects::CheckAndUpdateLocalizedObjects() { Refresh(true); }

void CLocalizedObjects::HideAllLocalizedObjects() {
    for (auto& group : m_Groups)
        for (auto& obj : group.m_Objects)
            if (obj) obj->setActive(false);
}

void CLocalizedObjects::ShowGroup(CLocaleGroup& group) {
    for (auto& obj : group.m_Objects)
        if (obj) obj->setActive(true);
}

void CLocalizedObjects::HideDefaultGroup() {
    for (auto& group : m_Groups) {
        if (!group.m_ISOCode.empty() && !containsIgnoringCase(group.m_ISOCode, "default")) continue;
        for (auto& obj : group.m_Objects)
            if (obj) obj->setActive(false);
        return;
    }
}

void CLocalizedObjects::FixedUpdate() {
    if (m_IsInitialised) return;
    CLocalization* localization = CLocalization::Instance();
    if (!localization || !localization->DataLoaded()) return;
    CheckAndUpdateLocalizedObjects();
    m_IsInitialised = true;
}

#include "engine/device.h"

#include "build_version.h"
#include "engine/data_folder.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>

namespace engine {

namespace {

constexpr std::string_view kIdentifierFile = "device-id";
constexpr std::size_t kIdentifierLength = 32;

bool isIdentifier(std::string_view text) {
    if (text.size() != kIdentifierLength) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string trimmed(std::string text) {
    const auto end = text.find_last_not_of(" \t\r\n");
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

std::string freshIdentifier() {
    static constexpr char hex[] = "0123456789abcdef";
    std::random_device source;  // the kernel's random source on Linux
    std::string id;
    while (id.size() < kIdentifierLength) {
        unsigned int word = source();
        for (int i = 0; i < 8 && id.size() < kIdentifierLength; ++i, word >>= 4) id += hex[word & 0x0f];
    }
    return id;
}

struct LanguageName {
    std::string_view code;
    std::string_view name;
};

// ISO 639 codes (old ones included) by the names the game's language tables use.
constexpr LanguageName kLanguages[] = {
    {"af", "Afrikaans"},  {"ar", "Arabic"},     {"eu", "Basque"},      {"be", "Belarusian"},
    {"bg", "Bulgarian"},  {"ca", "Catalan"},    {"cs", "Czech"},       {"da", "Danish"},
    {"nl", "Dutch"},      {"en", "English"},    {"et", "Estonian"},    {"fo", "Faroese"},
    {"fi", "Finnish"},    {"fr", "French"},     {"de", "German"},      {"el", "Greek"},
    {"he", "Hebrew"},     {"iw", "Hebrew"},     {"hu", "Hungarian"},   {"is", "Icelandic"},
    {"id", "Indonesian"}, {"in", "Indonesian"}, {"it", "Italian"},     {"ja", "Japanese"},
    {"ko", "Korean"},     {"lv", "Latvian"},    {"lt", "Lithuanian"},  {"no", "Norwegian"},
    {"nb", "Norwegian"},  {"nn", "Norwegian"},  {"pl", "Polish"},      {"pt", "Portuguese"},
    {"ro", "Romanian"},   {"ru", "Russian"},    {"sh", "SerboCroatian"}, {"sr", "SerboCroatian"},
    {"hr", "SerboCroatian"}, {"bs", "SerboCroatian"}, {"sk", "Slovak"}, {"sl", "Slovenian"},
    {"es", "Spanish"},    {"sv", "Swedish"},    {"th", "Thai"},        {"tr", "Turkish"},
    {"uk", "Ukrainian"},  {"vi", "Vietnamese"}, {"hi", "Hindi"},
};

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

std::string Device::uniqueIdentifier() {
    // Cached per data folder, so a run that moves its data folder picks up that folder's identifier.
    static std::optional<std::filesystem::path> cachedRoot;
    static std::string cached;
    const auto& root = DataFolder::root();
    if (cachedRoot && *cachedRoot == root) return cached;

    std::string id;
    if (auto stored = DataFolder::read(kIdentifierFile)) id = trimmed(*stored);
    if (!isIdentifier(id)) {
        id = freshIdentifier();
        // When the folder is not writable the identifier still holds for this run.
        DataFolder::write(kIdentifierFile, id + "\n");
    }
    cachedRoot = root;
    cached = id;
    return id;
}

std::string Device::languageFromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    const auto end = locale.find_first_of(".@");
    locale = locale.substr(0, end);
    const auto separator = locale.find_first_of("_-");
    const std::string language = lower(locale.substr(0, separator));
    const std::string territory =
        separator == std::string_view::npos ? std::string() : lower(locale.substr(separator + 1));

    if (language == "zh") {
        // "zh_TW", "zh_HK", "zh_MO" and script tags such as "zh-Hant-TW" write traditional characters.
        std::string_view rest = territory;
        while (!rest.empty()) {
            const auto cut = rest.find_first_of("_-");
            const auto part = rest.substr(0, cut);
            if (part == "tw" || part == "hk" || part == "mo" || part == "hant") return "ChineseTraditional";
            if (cut == std::string_view::npos) break;
            rest.remove_prefix(cut + 1);
        }
        return "ChineseSimplified";
    }
    for (const auto& entry : kLanguages)
        if (entry.code == language) return std::string(entry.name);
    return "Unknown";
}

std::string Device::systemLanguage() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && value[0] != '\0') return languageFromLocale(value);
    }
    return "Unknown";
}

std::string Device::appVersion() { return CARDGAMES_APP_VERSION; }

std::string Device::platform() { return "Linux"; }

}  // namespace engine

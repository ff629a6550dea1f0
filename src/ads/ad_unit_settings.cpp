/*
 * Finds the ad-unit key and publisher id, from the environment first and then from a private JSON
 * file, and keeps them for the run. Loading collects problems instead of failing, so a refused
 * source leaves a value empty, and current() reports the reasons once per load.
 */
#include "ads/ad_unit_settings.h"

#include "engine/log.h"

#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

namespace {

constexpr const char* kKeyVariable = "ADS_XOR_KEY";
constexpr const char* kPublisherVariable = "ADS_PUBLISHER_ID";

// An empty optional means "not loaded yet", which differs from settings that were loaded and found
// empty.
std::optional<AdUnitSettings>& slot() {
    static std::optional<AdUnitSettings> settings;
    return settings;
}

// An unset variable and an empty one give the same result, so either lets the file supply the
// value.
std::string fromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// The file's two values, when it exists, is private to its owner and reads as the expected JSON.
void readFile(AdUnitSettings& settings, std::vector<std::string>& problems) {
    const std::filesystem::path file = AdUnitSettings::configFile();
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return;  // no file: nothing configured there
    if (!S_ISREG(info.st_mode)) {
        problems.push_back(file.string() + " is not a file; it is ignored");
        return;
    }
    // Any group or other permission bit refuses the file: mode 0644 fails, 0600 passes.
    if (info.st_uid != ::geteuid() || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        problems.push_back(file.string() + " may be read or changed by others; it is ignored until only its owner can "
                                           "(chmod 600)");
        return;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, bad JSON gives a discarded value, which the next test catches.
    const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (!in || doc.is_discarded() || !doc.is_object()) {
        problems.push_back(file.string() + " is not a JSON object; it is ignored");
        return;
    }
    auto take = [&](const char* field, std::string& out) {
        auto it = doc.find(field);
        if (it == doc.end()) return;
        if (!it->is_string()) {
            problems.push_back(file.string() + ": " + field + " is not a text; it is ignored");
            return;
        }
        // A value from the environment wins; the file fills just the gaps, field by field.
        if (out.empty()) out = it->get<std::string>();
    };
    take("xor_key", settings.m_Key);
    take("publisher_id", settings.m_PublisherId);
}

}  // namespace

std::filesystem::path AdUnitSettings::configFile() {
    // A relative XDG_CONFIG_HOME is passed over in favour of HOME. With neither usable the path is
    // empty, and load() then skips the file.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return std::filesystem::path(xdg) / "cardgames" / "ads.json";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return std::filesystem::path(home) / ".config" / "cardgames" / "ads.json";
    return {};
}

AdUnitSettings AdUnitSettings::load(std::vector<std::string>& problems) {
    AdUnitSettings settings;
    settings.m_Key = fromEnvironment(kKeyVariable);
    settings.m_PublisherId = fromEnvironment(kPublisherVariable);
    // When both variables are set the file is not opened, so its problems go unreported.
    if ((settings.m_Key.empty() || settings.m_PublisherId.empty()) && !configFile().empty())
        readFile(settings, problems);
    return settings;
}

// The reference points into the shared slot, so it must not be kept across reset().
const AdUnitSettings& AdUnitSettings::current() {
    auto& settings = slot();
    if (!settings) {
        std::vector<std::string> problems;
        settings = load(problems);
        for (const std::string& problem : problems) engine::Console::error("[ Ad-unit settings: " + problem + " ]");
    }
    return *settings;
}

void AdUnitSettings::setCurrent(AdUnitSettings settings) { slot() = std::move(settings); }

void AdUnitSettings::reset() { slot().reset(); }

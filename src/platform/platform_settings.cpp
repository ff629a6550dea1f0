/*
 * Turns JSON text into a PlatformSettings value, or throws at the first thing it does not accept.
 * load reads a file and hands its bytes to parse, which starts from the struct's defaults and
 * overwrites just the fields the document holds. Each section has its member names checked before
 * its values are read, and the helpers above parse report through fail. Parsing does not touch the
 * shared settings: the caller passes the result to setCurrent, and current hands it out from then
 * on.
 */
#include "platform/platform_settings.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace engine {

namespace {

using Json = nlohmann::json;

PlatformSettings g_current;

// Being [[noreturn]], it lets choice end in a call to it without returning a value.
[[noreturn]] void fail(const std::string& label, const std::string& field, const std::string& problem) {
    throw PlatformSettingsError(label + ": " + field + ": " + problem);
}

// The comparison is exact, so "android" does not match "Android". Callers name E themselves, as it
// cannot be deduced from a braced list.
template <class E>
E choice(const Json& value, const std::string& label, const std::string& field,
         const std::vector<std::pair<const char*, E>>& choices) {
    std::string names;
    for (const auto& [name, e] : choices) names += (names.empty() ? "" : " | ") + std::string(name);
    // get_ref throws the library's own type error on anything but a string, so the kind is checked
    // first.
    if (!value.is_string()) fail(label, field, "wants one of " + names);
    const auto& text = value.get_ref<const std::string&>();
    for (const auto& [name, e] : choices)
        if (text == name) return e;
    fail(label, field, "\"" + text + "\" is not one of " + names);
}

// Every member must be one the caller knows.
void onlyKnown(const Json& object, const std::string& label, const std::string& prefix,
               std::initializer_list<const char*> known) {
    for (const auto& [key, value] : object.items()) {
        bool ok = false;
        for (const char* k : known) ok = ok || key == k;
        // The prefix brings its own dot: a stray "foo" inside ads is reported as "ads.foo".
        if (!ok) fail(label, prefix + key, "unknown field");
    }
}

// The key must be present, or at throws the library's own exception; parse tests contains first.
// The result refers into parent and lives no longer than it.
const Json& object(const Json& parent, const char* key, const std::string& label) {
    const Json& value = parent.at(key);
    if (!value.is_object()) fail(label, key, "wants an object");
    return value;
}

}  // namespace

PlatformSettings PlatformSettings::parse(std::string_view text, const std::string& label) {
    // The last argument turns exceptions off, so bad or empty text gives a discarded value, which
    // the next line reports.
    Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) fail(label, "(file)", "not valid JSON");
    // Without this check, null or [] would pass as a document with no members and give all the
    // defaults.
    if (!doc.is_object()) fail(label, "(file)", "wants a JSON object");
    PlatformSettings s;
    onlyKnown(doc, label, "", {"platform", "network", "consent", "remote_config", "ads", "localization", "social"});
    if (doc.contains("platform")) {
        s.platform = choice<std::string>(doc["platform"], label, "platform",
                                         {{"Android", "Android"}, {"iOS", "iOS"}, {"Linux", "Linux"}});
    }
    if (doc.contains("network")) {
        s.network = choice<Network>(doc["network"], label, "network",
                                    {{"online", Network::Online}, {"carrier", Network::Carrier},
                                     {"offline", Network::Offline}, {"auto", Network::Auto}});
    }
    if (doc.contains("consent")) {
        const Json& c = object(doc, "consent", label);
        onlyKnown(c, label, "consent.", {"region", "answer"});
        // operator[] on a const object needs an existing key, so each read of a section's member
        // stands behind contains.
        if (c.contains("region"))
            s.consentRegion = choice<Region>(c["region"], label, "consent.region",
                                             {{"eea", Region::Eea}, {"us", Region::Us}, {"other", Region::Other}});
        if (c.contains("answer"))
            s.consentAnswer = choice<Answer>(c["answer"], label, "consent.answer",
                                             {{"accept", Answer::Accept}, {"refuse", Answer::Refuse},
                                              {"dismiss", Answer::Dismiss}, {"ask", Answer::Ask}});
    }
    if (doc.contains("remote_config")) {
        const Json& r = object(doc, "remote_config", label);
        onlyKnown(r, label, "remote_config.", {"source", "latency_seconds"});
        if (r.contains("source")) {
            if (!r["source"].is_string()) fail(label, "remote_config.source", "wants text");
            const std::string source = r["source"].get<std::string>();
            // Only a verified HTTPS address may be fetched from; a file is read as data.
            const bool ok = source == "none" || (source.rfind("file:", 0) == 0 && source.size() > 5) ||
                            (source.rfind("url:https://", 0) == 0 && source.size() > 12);
            // The size tests refuse a bare prefix: "file:" has 5 characters, so "file:a" with 6
            // passes. The prefix is stored too, because HttpRemoteConfig uses it to tell a file
            // from an address.
            if (!ok) fail(label, "remote_config.source", "\"" + source + "\" is not none, file:<path> or url:https://...");
            s.remoteConfigSource = source;
        }
        if (r.contains("latency_seconds")) {
            const Json& v = r["latency_seconds"];
            // Both ends are allowed: 0 and 600 pass, -1 and 600.5 do not. Writing !(x >= 0) would
            // refuse NaN as well.
            if (!v.is_number() || !(v.get<double>() >= 0) || v.get<double>() > 600)
                fail(label, "remote_config.latency_seconds", "wants a number of seconds from 0 to 600");
            s.remoteConfigLatencySeconds = v.get<double>();
        }
    }
    if (doc.contains("ads")) {
        const Json& a = object(doc, "ads", label);
        onlyKnown(a, label, "ads.", {"fill", "latency_seconds", "show_seconds"});
        if (a.contains("fill"))
            s.adsFill = choice<Fill>(a["fill"], label, "ads.fill", {{"always", Fill::Always}, {"never", Fill::Never}, {"fail_to_show", Fill::FailToShow}});
        // A missing key leaves `out` at its default; `key` is the name inside ads, `field` the
        // full name for the message.
        auto seconds = [&](const char* key, const char* field, double& out) {
            if (!a.contains(key)) return;
            const Json& v = a[key];
            if (!v.is_number() || !(v.get<double>() >= 0) || v.get<double>() > 600)
                fail(label, field, "wants a number of seconds from 0 to 600");
            out = v.get<double>();
        };
        seconds("show_seconds", "ads.show_seconds", s.adsShowSeconds);
        seconds("latency_seconds", "ads.latency_seconds", s.adsLatencySeconds);
    }
    if (doc.contains("localization")) {
        const Json& l = object(doc, "localization", label);
        onlyKnown(l, label, "localization.", {"geolocation_url"});
        if (l.contains("geolocation_url")) {
            if (!l["geolocation_url"].is_string()) fail(label, "localization.geolocation_url", "wants text");
            const std::string url = l["geolocation_url"].get<std::string>();
            // The answer picks a language code; only a verified HTTPS address is asked.
            if (!url.empty() && !(url.rfind("https://", 0) == 0 && url.size() > 8))
                fail(label, "localization.geolocation_url", "\"" + url + "\" is not \"\" or https://...");
            s.geolocationUrl = url;
        }
    }
    if (doc.contains("social")) {
        const Json& so = object(doc, "social", label);
        onlyKnown(so, label, "social.", {"graph_url"});
        if (so.contains("graph_url")) {
            if (!so["graph_url"].is_string()) fail(label, "social.graph_url", "wants text");
            const std::string url = so["graph_url"].get<std::string>();
            // Pictures are decoded from what this address sends: only a verified HTTPS one is asked.
            if (!url.empty() && !(url.rfind("https://", 0) == 0 && url.size() > 8))
                fail(label, "social.graph_url", "\"" + url + "\" is not \"\" or https://...");
            s.socialGraphUrl = url;
        }
    }
    // Settings leave only after every check has passed, so a caller never receives a half-read
    // set.
    return s;
}

PlatformSettings PlatformSettings::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw PlatformSettingsError(file.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file is no read error: it gives empty text, which parse refuses as invalid JSON.
    if (in.bad()) throw PlatformSettingsError(file.string() + ": cannot be read");
    return parse(text.str(), file.string());
}

// Returns the shared object itself, so a kept reference shows the new values after setCurrent.
const PlatformSettings& PlatformSettings::current() { return g_current; }
void PlatformSettings::setCurrent(const PlatformSettings& settings) { g_current = settings; }

}  // namespace engine

#pragma once
// How the stand-ins for the phone services behave in this run: assets/platform.json, or the file
// given with --platform. Every field is optional (the defaults below); an unknown field, a value of
// the wrong kind or outside its choices is an error naming the file and the field, so a typo never
// silently changes what the run simulates.
//
//   {"platform": "Android",                 the device platform the game believes it runs on
//    "network": "auto",                     online | carrier | offline | auto (the host's interfaces)
//    "consent": {"region": "eea",           eea | us | other (where the simulated device is)
//                "answer": "ask"},          accept | refuse | dismiss | ask (a dialog in a window)
//    "remote_config": {"source": "none",    none (the bundled remote_config.json) | file:<path> | url:https://...
//                      "latency_seconds": 0},  how long the configuration takes to arrive
//    "ads": {"fill": "always",              always | never | fail_to_show (full-screen adverts load but never show)
//            "latency_seconds": 0.5,        how long an advert takes to load
//            "show_seconds": 3},            how long a full-screen advert stays up
//    "localization": {"geolocation_url": ""},  https://... answering "ip,...,country,..."; "" = no lookup
//    "social": {"graph_url": ""}}           https://... before "<user id>/picture?..."; "" = no pictures
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class PlatformSettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PlatformSettings {
    enum class Network { Online, Carrier, Offline, Auto };
    enum class Region { Eea, Us, Other };
    enum class Answer { Accept, Refuse, Dismiss, Ask };
    enum class Fill { Always, Never, FailToShow };

    std::string platform = "Android";
    Network network = Network::Auto;
    Region consentRegion = Region::Eea;
    Answer consentAnswer = Answer::Ask;
    std::string remoteConfigSource = "none";
    double remoteConfigLatencySeconds = 0;
    Fill adsFill = Fill::Always;
    double adsShowSeconds = 3;
    double adsLatencySeconds = 0.5;
    // The country lookup's address; empty: no lookup (it tells a third party the device's address).
    std::string geolocationUrl;
    // The social network's graph endpoint that profile pictures are asked from; empty: none are.
    std::string socialGraphUrl;

    bool onAndroid() const { return platform == "Android"; }

    // Throws PlatformSettingsError "<label>: <field>: <problem>".
    static PlatformSettings parse(std::string_view text, const std::string& label);
    // Reads and parses a file; an unreadable file is an error naming it.
    static PlatformSettings load(const std::filesystem::path& file);

    // The settings of the run (the defaults until set).
    static const PlatformSettings& current();
    static void setCurrent(const PlatformSettings& settings);
};

}  // namespace engine

#pragma once
// The app's advert configuration that never goes into the repository, scene data, logs or
// preferences: the key of the ad-unit strings and the publisher id every ad-unit id must carry.
// Each is read from the environment (ADS_XOR_KEY, ADS_PUBLISHER_ID) or else from the owner-only
// file <config>/cardgames/ads.json ({"xor_key": "...", "publisher_id": "..."}), where <config> is
// $XDG_CONFIG_HOME or ~/.config. A file that others may read, or that someone else owns, is ignored.
#include <filesystem>
#include <string>
#include <vector>

struct AdUnitSettings {
    std::string m_Key;
    std::string m_PublisherId;

    // Reads both settings; each reason a source was refused goes into `problems` (never a value).
    static AdUnitSettings load(std::vector<std::string>& problems);
    static std::filesystem::path configFile();

    // The settings of this run: loaded on first use, the reasons written to the console as errors.
    static const AdUnitSettings& current();
    // Tests install their own; reset makes the next current() load again.
    static void setCurrent(AdUnitSettings settings);
    static void reset();
};

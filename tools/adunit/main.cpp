// adunit_encode: makes the encoded ad-unit string the remote configuration serves.
//
//   ADS_XOR_KEY=... ADS_PUBLISHER_ID=ca-app-pub-... adunit_encode Android B=<id> F=<id> R=<id> O=<id>
//
// The key and the publisher id are read the way the game reads them (the environment, else the
// owner-only <config>/cardgames/ads.json) and are never printed. The string goes to standard
// output; anything the game would refuse (an item without the publisher id, a string too short to
// be decoded) is an error on standard error and a non-zero exit.
#include "ads/ad_unit_codec.h"
#include "ads/ad_unit_settings.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3 || (std::string(argv[1]) != "Android" && std::string(argv[1]) != "iOS")) {
        std::cerr << "usage: adunit_encode Android|iOS ITEM...   (ITEM: B=<id>, F=<id>, R=<id> or O=<id>)\n";
        return 2;
    }
    std::vector<std::string> problems;
    const AdUnitSettings settings = AdUnitSettings::load(problems);
    for (const std::string& problem : problems) std::cerr << "adunit_encode: " << problem << "\n";
    if (settings.m_Key.empty() || settings.m_PublisherId.empty()) {
        std::cerr << "adunit_encode: set ADS_XOR_KEY and ADS_PUBLISHER_ID, or xor_key and publisher_id in "
                  << AdUnitSettings::configFile().string() << "\n";
        return 1;
    }
    const std::vector<std::string> items(argv + 2, argv + argc);
    for (const std::string& item : items) {
        if (item.find(settings.m_PublisherId) == std::string::npos) {
            std::cerr << "adunit_encode: \"" << item << "\" does not carry the publisher id; the game ignores it\n";
            return 1;
        }
        if (item.find(',') != std::string::npos) {
            std::cerr << "adunit_encode: \"" << item << "\" holds a \",\", which separates items\n";
            return 1;
        }
    }
    const std::string encoded = AdUnitCodec::Encode(settings.m_Key, AdUnitCodec::PlainText(std::string(argv[1]) + ":", items));
    if (encoded.size() <= AdUnitCodec::kLongestIgnored) {
        std::cerr << "adunit_encode: the string has " << encoded.size() << " characters; the game decodes only longer "
                  << "than " << AdUnitCodec::kLongestIgnored << ". Add a filler item such as X=" << settings.m_PublisherId
                  << "/0000000000\n";
        return 1;
    }
    std::cout << encoded << "\n";
    return 0;
}

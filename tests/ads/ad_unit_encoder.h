#pragma once
// Ad-unit strings for the tests, made by the encoder tool's own code with the tests' own key and
// the publisher id of the advertising SDK's public test units. The real key never appears here.
#include "ads/ad_unit_codec.h"
#include "ads/ad_unit_settings.h"

#include <string>
#include <vector>

namespace adunit_fixture {

inline const std::string kPublisher = "ca-app-pub-3940256099942544";

// "TestOnlyKey-" repeated and cut to 86 characters.
inline std::string key(const std::string& word = "TestOnlyKey-") {
    std::string k;
    while (k.size() < 86) k += word;
    k.resize(86);
    return k;
}

inline AdUnitSettings settings(const std::string& k = key()) { return AdUnitSettings{k, kPublisher}; }

inline std::string plain(const std::string& tag, const std::vector<std::string>& items) {
    return AdUnitCodec::PlainText(tag, items);
}

inline std::string encode(const std::string& tag, const std::vector<std::string>& items, const std::string& k = key()) {
    return AdUnitCodec::Encode(k, plain(tag, items));
}

inline std::string unit(const std::string& number) { return kPublisher + "/" + number; }

inline const std::vector<std::string> kFourItems = {"B=" + unit("9214589741"), "F=" + unit("1033173712"),
                                                    "R=" + unit("5224354917"), "O=" + unit("9257395921")};
inline const std::vector<std::string> kTwoItems = {"B=" + unit("9214589741"), "F=" + unit("1033173712")};
inline const std::vector<std::string> kTwoItemsAndFiller = {"B=" + unit("9214589741"), "F=" + unit("1033173712"),
                                                            "X=" + unit("0000000000")};

}  // namespace adunit_fixture

#pragma once
// Facts about the machine and the build that the game reports or keys its data by.
#include <string>
#include <string_view>

namespace engine {

struct Device {
    // 32 lowercase hex digits, made once from a random source and kept in the data folder's
    // "device-id" file, so later calls and later runs read the same value back.
    static std::string uniqueIdentifier();
    // The user's language by English name ("English", "French", "ChineseSimplified", ... or "Unknown"),
    // from LC_ALL, then LC_MESSAGES, then LANG.
    static std::string systemLanguage();
    // The same naming for one locale text such as "pt_BR.UTF-8" or "de".
    static std::string languageFromLocale(std::string_view locale);
    static std::string appVersion();
    static std::string platform();
};

}  // namespace engine

#pragma once
// The bridge to the phone's shared preferences that the cookie-consent rule needs: presence test
// and removal of a key in the advertising SDK's own file (never a file named by outside input).
#include <string>

class AndroidPreferences {
public:
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
};

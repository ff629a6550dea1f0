/*
 * Both calls go through mediationFile to one fixed preferences file, and a removal ends with
 * commit, Android's synchronous write, before DeleteKey returns.
 */
#include "ads/android_preferences.h"

#include "platform/platform.h"

namespace {

engine::SharedPreferences& mediationFile() {
    return engine::Platform::sharedPreferences().open(engine::kMediationPreferencesFile, 0);
}

}  // namespace

bool AndroidPreferences::HasKey(const std::string& key) { return mediationFile().contains(key); }

void AndroidPreferences::DeleteKey(const std::string& key) { mediationFile().edit().remove(key).commit(); }

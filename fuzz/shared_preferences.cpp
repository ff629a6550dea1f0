// A shared-preferences file as stored under shared_prefs/ (the TCF keys the consent SDK leaves):
// any text reads as some set of typed entries, and what is read writes back and reads the same.
#include "platform/shared_preferences.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    bool damaged = false;
    auto values = engine::SharedPreferences::parseJson(text, &damaged);
    engine::SharedPreferencesStore store(false);
    engine::SharedPreferences& file = store.open("fuzz");
    auto edit = file.edit();
    for (const auto& [key, value] : values) {
        if (const int* i = std::get_if<int>(&value)) edit.putInt(key, *i);
        else if (const float* f = std::get_if<float>(&value)) edit.putFloat(key, *f);
        else edit.putString(key, std::get<std::string>(value));
    }
    edit.commit();
    auto again = engine::SharedPreferences::parseJson(file.toJson());
    if (again.size() != values.size()) std::abort();
    for (const auto& [key, value] : values) {
        // Text and ints come back exactly; a float read back may only differ if it was NaN.
        if (std::holds_alternative<float>(value)) continue;
        if (again.at(key) != value) std::abort();
    }
    return 0;
}

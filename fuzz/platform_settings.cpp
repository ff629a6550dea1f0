// The stand-ins' settings file (assets/platform.json or --platform FILE): any text either parses
// or is refused with a PlatformSettingsError, never anything else.
#include "platform/platform_settings.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        engine::PlatformSettings s = engine::PlatformSettings::parse(text, "fuzz.json");
        (void)s.onAndroid();
    } catch (const engine::PlatformSettingsError&) {
    }
    return 0;
}

// The localised string table on any text, read the way the game reads it (a resource the
// localisation loads on its physics step): it loads or logs why not, and every string it read
// answers a lookup.
#include "core/localization.h"
#include "fuzz_check.h"
#include "fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzWorld& world = FuzzWorld::get();
    world.writeAsset("fuzz/strings.xml", fuzzText(data, size));
    engine::SceneObject* object = world.runtime.createObject("Localization");
    auto* localization = object->addComponent<CLocalization>();
    localization->m_LocalizationData = "fuzz/strings";
    localization->FixedUpdate();
    for (const auto& entry : localization->m_Strings) localization->Get(entry.m_StringName);
    world.runtime.destroy(object);
    world.flush();
    return 0;
}

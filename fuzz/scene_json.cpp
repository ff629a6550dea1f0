// Scene files on any text: either not JSON, or a scene that stages (read and checked through the
// registry) or a SceneError naming what is wrong; the live world is never touched.
#include "engine/runtime.h"
#include "engine/scene.h"
#include "fuzz_check.h"
#include "fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Runtime& runtime = FuzzWorld::get().runtime;
    engine::Json document;
    try {
        document = engine::Json::parse(fuzzText(data, size));
    } catch (const engine::Json::exception&) {
        return 0;
    }
    try {
        std::unique_ptr<engine::Scene> staged = runtime.stageSceneFromJson(document, "fuzz.json", "fuzz");
    } catch (const engine::SceneError& e) {
        FUZZ_CHECK(std::string(e.what()).find("fuzz.json") != std::string::npos, "a scene error without the file");
    }
    FUZZ_CHECK(runtime.findScene("fuzz") == nullptr, "staging touched the live world");
    return 0;
}

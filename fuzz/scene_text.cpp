// Scene file text: the JSON reader with its nesting and duplicate-key checks, then the scene reader.
#include "engine/runtime.h"
#include "engine/scene.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Never destroyed: the handle table it uses is a static that may go first at exit.
    static engine::Runtime& runtime = *new engine::Runtime(engine::RuntimeOptions{0.02f, 8});
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const engine::Json document = engine::parseSceneText(text, "fuzz.json");
        runtime.stageSceneFromJson(document, "fuzz.json", "fuzz");
    } catch (const std::exception&) {
    }
    return 0;
}

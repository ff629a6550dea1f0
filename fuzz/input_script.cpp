// The input-script reader (--input FILE) on any text: a script or a line-numbered error, never
// both, and a parsed script feeds to the end without trouble.
#include "engine/input.h"
#include "engine/input_script.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    engine::InputScript script = engine::InputScript::parse(fuzzText(data, size), error);
    if (!error.empty()) {
        FUZZ_CHECK(script.size() == 0, "a failed script kept events");
        FUZZ_CHECK(error.rfind("line ", 0) == 0, "the error names no line: " + error);
        return 0;
    }
    engine::Input input;
    engine::ScriptEvents events;
    for (int frame = 0; frame < 64 && !script.finished(); ++frame) script.feed(frame * 1000.0, input, events);
    return 0;
}

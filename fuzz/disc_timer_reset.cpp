// The disc timer's reset text (comma-separated items such as "values:30:60"), which scene data
// and message records carry: any text either resets the timer or fails with a parse error.
#include "core/util.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "widgets/timers_bars.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Never destroyed: the handle table it uses is a static that may go first at exit.
    static engine::Runtime* runtime = [] {
        engine::Console::setEcho(false);
        return new engine::Runtime();
    }();
    static CDiscTimer* disc = runtime->createObject("Disc")->addComponent<CDiscTimer>();
    disc->m_TimerSettings = {};
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        disc->ResetTimer(text);
    } catch (const ParseError&) {
        return 0;
    }
    return 0;
}

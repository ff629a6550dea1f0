#pragma once
// How the extras report a request they refuse (a missing reference, text that does not parse, an
// index with no entry): one console error line naming the component, and the request is dropped.
#include "engine/log.h"
#include "engine/object.h"

#include <string>

namespace extras {

inline void refuse(const char* component, const std::string& what) {
    engine::Console::error(std::string("[ ") + component + " ] " + what);
}

}  // namespace extras

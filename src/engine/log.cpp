#include "engine/log.h"

#include <cstdio>

namespace engine {

namespace {
struct ConsoleState {
    bool capturing = false;
    bool echo = true;
    std::vector<std::string> lines;
};
ConsoleState& state() {
    static ConsoleState s;
    return s;
}
}  // namespace

void Console::write(std::string_view line) {
    auto& s = state();
    if (s.echo) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    if (s.capturing) s.lines.emplace_back(line);
}

void Console::error(std::string_view line) {
    auto& s = state();
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    if (s.capturing) s.lines.emplace_back(line);
}

void Console::startCapture() { state().capturing = true; }
void Console::stopCapture() { state().capturing = false; }
const std::vector<std::string>& Console::captured() { return state().lines; }
void Console::clearCaptured() { state().lines.clear(); }
bool Console::contains(std::string_view fragment) {
    for (const auto& l : state().lines)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}
void Console::setEcho(bool echo) { state().echo = echo; }

}  // namespace engine

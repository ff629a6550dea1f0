#pragma once
// The console: every log line goes to standard output and, while a capture is on, into memory
// so that tests and the headless stepper can read what was printed.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Console {
public:
    static void write(std::string_view line);
    static void error(std::string_view line);  // standard error, also captured

    static void startCapture();
    static void stopCapture();
    static const std::vector<std::string>& captured();
    static void clearCaptured();
    static bool contains(std::string_view fragment);  // any captured line contains it

    static void setEcho(bool echo);  // false keeps lines out of stdout (quiet tests)
};

}  // namespace engine

#pragma once
// Runs the cardgames executable with an argument vector and collects what it printed.
#include <string>
#include <vector>

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

RunResult runGame(const std::vector<std::string>& args);

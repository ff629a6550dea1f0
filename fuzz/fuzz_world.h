#pragma once
// A quiet headless world for targets that feed a component: one runtime, console echo off, and
// the asset roots pointed at a private folder so that an input naming a file finds nothing real.
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/runtime.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

class FuzzWorld {
public:
    // Made once and never destroyed: the runtime outlives every input, and nothing at exit
    // depends on the order in which other statics go. Only its folder is removed.
    static FuzzWorld& get() {
        static FuzzWorld* world = [] {
            auto* made = new FuzzWorld;
            std::atexit([] {
                std::error_code ignored;
                std::filesystem::remove_all(get().assets, ignored);
            });
            return made;
        }();
        return *world;
    }
    engine::Runtime runtime;
    std::filesystem::path assets;

    // Writes a resource under the private asset root.
    void writeAsset(const std::string& relativePath, const std::string& content) const {
        const std::filesystem::path file = assets / relativePath;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
    }
    // Ends the frame: destroyed objects go.
    void flush() { runtime.stepFrame(0); }

private:
    FuzzWorld() {
        engine::Console::setEcho(false);
        assets = std::filesystem::temp_directory_path() / ("cardgames-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(assets);
        engine::Resources::setRoots({assets});
    }
};

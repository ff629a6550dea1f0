// atlaspack: packs the images a list names, from a staging folder, into the sheets and the
// description of one atlas.
//
//   atlaspack --input <staging> --list <staging>/cards.txt --atlas cards --output <assets>
//             [--sheets 1] [--max-size 2048] [--extrude 2] [--one-per-sheet] [--no-trim]
//             [--source-prefix ../art/]
//
// A list has one image name per line, relative to the staging folder; "<name> untrimmed" keeps
// that image's transparent border. Output: <output>/textures/<atlas>_<n>.png and
// <output>/atlases/<atlas>.xml.
#include "packer.h"

#include <CLI/CLI.hpp>
#include <stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct ListEntry {
    std::string name;
    bool trim = true;
};

// Names come from a file, so they must stay inside the staging folder.
bool safeName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
    for (const auto& part : fs::path(name))
        if (part == ".." || part == ".") return false;
    return true;
}

std::vector<ListEntry> readList(const fs::path& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::vector<ListEntry> entries;
    std::set<std::string> seen;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::istringstream words(line);
        ListEntry entry;
        std::string flag, extra;
        if (!(words >> entry.name)) continue;  // blank line
        if (words >> flag) {
            if (flag != "untrimmed" || (words >> extra))
                throw std::runtime_error(path.string() + ":" + std::to_string(number) + ": unexpected \"" + line + "\"");
            entry.trim = false;
        }
        if (!safeName(entry.name))
            throw std::runtime_error(path.string() + ":" + std::to_string(number) + ": bad image name \"" + entry.name + "\"");
        if (!seen.insert(entry.name).second)
            throw std::runtime_error(path.string() + ":" + std::to_string(number) + ": " + entry.name + " listed twice");
        entries.push_back(entry);
    }
    return entries;
}

// Writes through a temporary file and a rename, so an interrupted run never leaves a half file
// that looks up to date.
void replaceFile(const fs::path& path, const std::function<bool(const fs::path&)>& write) {
    fs::create_directories(path.parent_path());
    const fs::path temporary = path.string() + ".tmp";
    if (!write(temporary)) throw std::runtime_error("cannot write " + temporary.string());
    fs::rename(temporary, path);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Packs staged images into atlas sheets and their description."};
    std::string input, listFile, atlas, output, sourcePrefix;
    int expectedSheets = -1;
    bool noTrim = false;
    atlaspack::PackOptions options;
    app.add_option("--input", input, "staging folder holding the images")->required();
    app.add_option("--list", listFile, "file naming the images of this atlas, one a line")->required();
    app.add_option("--atlas", atlas, "atlas name")->required();
    app.add_option("--output", output, "assets folder receiving textures/ and atlases/")->required();
    app.add_option("--sheets", expectedSheets, "fail unless the atlas packs into exactly this many sheets");
    app.add_option("--max-size", options.maxSize, "largest sheet side, a power of two")->check(CLI::Range(16, 8192));
    app.add_option("--extrude", options.extrude, "edge pixels repeated round every image")->check(CLI::Range(1, 64));
    app.add_flag("--one-per-sheet", options.onePerSheet, "put every image on its own sheet");
    app.add_flag("--no-trim", noTrim, "keep every image's transparent border");
    app.add_option("--source-prefix", sourcePrefix, "prefix of each image's source attribute");
    CLI11_PARSE(app, argc, argv);

    try {
        if ((options.maxSize & (options.maxSize - 1)) != 0) throw std::runtime_error("--max-size must be a power of two");
        if (atlas.empty() || !safeName(atlas) || atlas.find('/') != std::string::npos)
            throw std::runtime_error("bad atlas name \"" + atlas + "\"");

        std::vector<atlaspack::SourceImage> images;
        for (const ListEntry& entry : readList(listFile))
            images.push_back(atlaspack::loadImage((fs::path(input) / entry.name).string(), entry.name, entry.trim && !noTrim));
        if (images.empty()) throw std::runtime_error(listFile + " names no image");

        const std::vector<atlaspack::Sheet> sheets = atlaspack::pack(images, options);
        if (expectedSheets >= 0 && static_cast<int>(sheets.size()) != expectedSheets)
            throw std::runtime_error("atlas " + atlas + " packs into " + std::to_string(sheets.size()) +
                                     " sheets but the build expects " + std::to_string(expectedSheets) +
                                     "; update the sheet count where the atlas is declared");

        // Sheets are compressed in parallel: PNG compression dominates the run for full-screen sheets.
        std::vector<std::future<void>> writes;
        for (std::size_t s = 0; s < sheets.size(); ++s)
            writes.push_back(std::async(std::launch::async, [&, s] {
                const atlaspack::Sheet& sheet = sheets[s];
                const std::vector<std::uint8_t> pixels = atlaspack::composeSheet(sheet, images, options.extrude);
                replaceFile(fs::path(output) / atlaspack::sheetPath(atlas, s), [&](const fs::path& path) {
                    return stbi_write_png(path.c_str(), sheet.width, sheet.height, 4, pixels.data(), sheet.width * 4) != 0;
                });
            }));
        for (auto& write : writes) write.get();  // rethrows the first failure
        for (std::size_t s = 0; s < sheets.size(); ++s)
            std::printf("atlaspack: %s sheet %zu: %dx%d, %zu images\n", atlas.c_str(), s, sheets[s].width,
                        sheets[s].height, sheets[s].placements.size());
        // The description goes last: it names only sheets that are already in place.
        const std::string description = atlaspack::describe(atlas, sheets, images, sourcePrefix);
        replaceFile(fs::path(output) / "atlases" / (atlas + ".xml"), [&](const fs::path& path) {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << description;
            return static_cast<bool>(out);
        });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "atlaspack: %s\n", e.what());
        return 1;
    }
    return 0;
}

// artgen: draws one family of the game's art into a staging folder, one PNG per sprite name, and
// the list of those images for the atlas the family fills.
//
//   artgen <staging-folder> cards|ui|backgrounds|promo|icon
#include "families.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>

int main(int argc, char** argv) {
    struct Family {
        const char* atlas;
        void (*draw)(artgen::ArtWriter&);
    };
    const Family families[] = {
        {"cards", artgen::drawCards},
        {"ui", artgen::drawInterface},
        {"backgrounds", artgen::drawBackgrounds},
        {"promo", artgen::drawPromo},
        {"icon", artgen::drawIcon},
    };
    const Family* family = nullptr;
    if (argc == 3)
        for (const Family& f : families)
            if (std::strcmp(argv[2], f.atlas) == 0) family = &f;
    if (!family) {
        std::fprintf(stderr, "usage: artgen <staging-folder> cards|ui|backgrounds|promo|icon\n");
        return 2;
    }
    try {
        const std::filesystem::path root = argv[1];
        std::filesystem::create_directories(root);
        artgen::ArtWriter out(root, family->atlas);
        family->draw(out);
        out.finish();
        std::printf("artgen: %d %s images in %s\n", out.count(), family->atlas, root.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "artgen: %s\n", e.what());
        return 1;
    }
    return 0;
}

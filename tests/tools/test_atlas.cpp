// The packed atlases: each description must read by position the way the atlas manager reads it,
// agree with its sheets, and every image on a sheet must be exactly its trimmed source, padded
// apart from its neighbours with extruded edges. The packer itself is also run on small fixtures
// for trimming, fully transparent images, sheet overflow and refused input.

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <stb_image.h>
#include <stb_image_write.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const char* const kAtlases[] = {"cards", "ui", "backgrounds"};

struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;

    bool load(const std::string& path) {
        int channels = 0;
        stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
        if (!data) return false;
        rgba.assign(data, data + static_cast<std::size_t>(width) * height * 4);
        stbi_image_free(data);
        return true;
    }
    const std::uint8_t* at(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

// Strict parsers for the fixed "." notation the descriptions use: any other text fails.
std::optional<std::vector<int>> ints(const std::string& text, std::size_t count) {
    std::vector<int> values;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end || values.size() < count) {
        int v = 0;
        const auto r = std::from_chars(p, end, v);
        if (r.ec != std::errc()) return std::nullopt;
        values.push_back(v);
        p = r.ptr;
        if (p == end) break;
        if (*p++ != ',') return std::nullopt;
    }
    if (values.size() != count) return std::nullopt;
    return values;
}

std::optional<std::vector<double>> fixedNumbers(const std::string& text, std::size_t count) {
    std::vector<double> values;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        double v = 0;
        const auto r = std::from_chars(p, end, v, std::chars_format::fixed);
        if (r.ec != std::errc()) return std::nullopt;
        values.push_back(v);
        p = r.ptr;
        if (p == end) break;
        if (*p++ != ',') return std::nullopt;
    }
    if (values.size() != count) return std::nullopt;
    return values;
}

struct Image {
    std::string name, src;
    int sheet = 0;
    int width = 0, height = 0;    // untrimmed
    int trimW = 0, trimH = 0;
    int trim[4] = {0, 0, 0, 0};   // min x, min y, max x, max y; rows from the bottom
    int rotation = -1;
    int x = 0, y = 0;             // on the sheet, from the top
    double uv[4] = {0, 0, 0, 0};
    int attributeCount = 0;
};

struct Atlas {
    std::string name;
    int declaredSheets = -1;
    std::vector<std::string> sheetPaths;
    std::vector<Image> images;
    std::vector<std::string> errors;  // anything that did not read as the atlas manager expects
};

pugi::xml_attribute attributeAt(pugi::xml_node node, int index) {
    pugi::xml_attribute a = node.first_attribute();
    for (int i = 0; i < index && a; ++i) a = a.next_attribute();
    return a;
}

int attributeCount(pugi::xml_node node) {
    int n = 0;
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) ++n;
    return n;
}

std::string assetPath(const std::string& relative) { return std::string(CARDGAMES_BUILD_ASSETS) + "/" + relative; }

// Reads a description the way the atlas manager does: by position, not by attribute name.
Atlas readAtlas(const std::string& path, const std::string& name) {
    Atlas atlas;
    atlas.name = name;
    pugi::xml_document doc;
    const auto parsed = doc.load_file(path.c_str(), pugi::parse_default | pugi::parse_comments | pugi::parse_pi |
                                                        pugi::parse_declaration);
    if (!parsed) {
        atlas.errors.push_back(std::string("parse: ") + parsed.description());
        return atlas;
    }
    // A comment or processing instruction would count as a sheet or an image when read by position.
    struct Walker : pugi::xml_tree_walker {
        int strays = 0;
        bool for_each(pugi::xml_node& n) override {
            if (n.type() != pugi::node_element) ++strays;
            return true;
        }
    } walker;
    doc.traverse(walker);
    if (walker.strays) atlas.errors.push_back(std::to_string(walker.strays) + " non-element nodes");
    if (doc.first_child() != doc.child("Settings") || !doc.first_child().next_sibling().empty())
        atlas.errors.push_back("document is not a single Settings element");

    pugi::xml_node sheets = doc.child("Settings").first_child();
    if (auto count = ints(attributeAt(sheets, 0).value(), 1)) atlas.declaredSheets = (*count)[0];
    else atlas.errors.push_back("sheet count unreadable");
    int sheetIndex = 0;
    for (pugi::xml_node sheet = sheets.first_child(); sheet; sheet = sheet.next_sibling(), ++sheetIndex) {
        atlas.sheetPaths.push_back(attributeAt(sheet, 1).value());
        for (pugi::xml_node node = sheet.first_child(); node; node = node.next_sibling()) {
            Image image;
            image.sheet = sheetIndex;
            image.attributeCount = attributeCount(node);
            const auto size = ints(attributeAt(node, 1).value(), 2);
            const auto trimSize = ints(attributeAt(node, 2).value(), 2);
            const auto trim = ints(attributeAt(node, 3).value(), 4);
            const auto rotation = ints(attributeAt(node, 4).value(), 1);
            const auto pos = ints(attributeAt(node, 5).value(), 2);
            const auto uv = fixedNumbers(attributeAt(node, 9).value(), 4);
            image.name = attributeAt(node, 6).value();
            image.src = attributeAt(node, 7).value();
            if (!size || !trimSize || !trim || !rotation || !pos || !uv) {
                atlas.errors.push_back(image.name + ": unreadable attribute");
                continue;
            }
            image.width = (*size)[0];
            image.height = (*size)[1];
            image.trimW = (*trimSize)[0];
            image.trimH = (*trimSize)[1];
            for (int i = 0; i < 4; ++i) image.trim[i] = (*trim)[static_cast<std::size_t>(i)];
            image.rotation = (*rotation)[0];
            image.x = (*pos)[0];
            image.y = (*pos)[1];
            for (int i = 0; i < 4; ++i) image.uv[i] = (*uv)[static_cast<std::size_t>(i)];
            atlas.images.push_back(image);
        }
    }
    return atlas;
}

// Each generated atlas and its sheet pixels, read once for the whole program.
class GeneratedAtlases : public ::testing::Test {
protected:
    struct Loaded {
        Atlas atlas;
        std::vector<Pixels> sheets;
    };

    static void SetUpTestSuite() {
        loaded_ = new std::map<std::string, Loaded>;
        for (const char* name : kAtlases) {
            Loaded& l = (*loaded_)[name];
            l.atlas = readAtlas(assetPath(std::string("atlases/") + name + ".xml"), name);
            for (const std::string& path : l.atlas.sheetPaths) {
                Pixels p;
                p.load(assetPath(path));  // a failed load leaves it empty; the tests report it
                l.sheets.push_back(std::move(p));
            }
        }
    }
    static void TearDownTestSuite() {
        delete loaded_;
        loaded_ = nullptr;
    }
    static const Loaded& get(const std::string& name) { return loaded_->at(name); }

private:
    static std::map<std::string, Loaded>* loaded_;
};

std::map<std::string, GeneratedAtlases::Loaded>* GeneratedAtlases::loaded_ = nullptr;

bool powerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

TEST_F(GeneratedAtlases, DescriptionsReadByPositionAndMatchTheirSheets) {
    for (const char* name : kAtlases) {
        SCOPED_TRACE(name);
        const auto& [atlas, sheets] = get(name);
        EXPECT_TRUE(atlas.errors.empty()) << testing::PrintToString(atlas.errors);
        ASSERT_FALSE(atlas.images.empty());
        EXPECT_EQ(atlas.declaredSheets, static_cast<int>(atlas.sheetPaths.size()));
        for (std::size_t s = 0; s < atlas.sheetPaths.size(); ++s) {
            EXPECT_EQ(atlas.sheetPaths[s], "textures/" + std::string(name) + "_" + std::to_string(s) + ".png");
            ASSERT_FALSE(sheets[s].rgba.empty()) << "cannot load " << atlas.sheetPaths[s];
            EXPECT_TRUE(powerOfTwo(sheets[s].width) && powerOfTwo(sheets[s].height))
                << sheets[s].width << "x" << sheets[s].height;
            EXPECT_LE(sheets[s].width, 2048);
            EXPECT_LE(sheets[s].height, 2048);
        }
        std::set<std::string> names;
        for (const Image& image : atlas.images) {
            SCOPED_TRACE(image.name);
            EXPECT_EQ(image.attributeCount, 10);
            EXPECT_TRUE(names.insert(image.name).second) << "duplicate";
            EXPECT_EQ(image.rotation, 0);
            EXPECT_TRUE(image.trimW >= 1 && image.trimW <= image.width && image.trimH >= 1 && image.trimH <= image.height);
            // The trim rectangle spans the trimmed size inside the untrimmed image.
            EXPECT_EQ(image.trim[2] - image.trim[0] + 1, image.trimW);
            EXPECT_EQ(image.trim[3] - image.trim[1] + 1, image.trimH);
            EXPECT_TRUE(image.trim[0] >= 0 && image.trim[1] >= 0 && image.trim[2] < image.width && image.trim[3] < image.height);
        }
    }
}

TEST_F(GeneratedAtlases, CardsAtlasHoldsEveryFaceAndBackExactlyOnce) {
    const Atlas& atlas = get("cards").atlas;
    std::map<std::string, int> count;
    for (const Image& image : atlas.images) ++count[image.name];
    std::vector<std::string> expected;
    for (const char* suit : {"hearts", "diamonds", "clubs", "spades"})
        for (int rank = 1; rank <= 13; ++rank) expected.push_back("cards/" + std::string(suit) + "_" + std::to_string(rank) + ".png");
    for (const char* back : {"blue", "red", "magenta", "dark", "light"}) expected.push_back("cards/back_" + std::string(back) + ".png");
    ASSERT_EQ(expected.size(), 57u);
    for (const std::string& name : expected) EXPECT_EQ(count[name], 1) << name;
    for (const char* piece : {"cards/outline.png", "cards/glow.png", "icons/suit_heart.png", "icons/suit_diamond.png",
                              "icons/suit_club.png", "icons/suit_spade.png"})
        EXPECT_EQ(count[piece], 1) << piece;
}

TEST_F(GeneratedAtlases, UvRectanglesAreThePositionAndTrimmedSizeOverTheSheet) {
    for (const char* name : kAtlases) {
        const auto& [atlas, sheets] = get(name);
        for (const Image& image : atlas.images) {
            SCOPED_TRACE(image.name);
            const Pixels& sheet = sheets.at(static_cast<std::size_t>(image.sheet));
            ASSERT_GT(sheet.width, 0);
            const double W = sheet.width, H = sheet.height;
            const double expected[4] = {image.x / W, image.y / H, (image.x + image.trimW) / W, (image.y + image.trimH) / H};
            for (int i = 0; i < 4; ++i) EXPECT_NEAR(image.uv[i], expected[i], 1e-6) << "uv component " << i;
        }
    }
}

TEST_F(GeneratedAtlases, ImagesStayOnTheirSheetAtLeastTwoPixelsApart) {
    for (const char* name : kAtlases) {
        const auto& [atlas, sheets] = get(name);
        for (std::size_t a = 0; a < atlas.images.size(); ++a) {
            const Image& i = atlas.images[a];
            const Pixels& sheet = sheets.at(static_cast<std::size_t>(i.sheet));
            EXPECT_TRUE(i.x >= 0 && i.y >= 0 && i.x + i.trimW <= sheet.width && i.y + i.trimH <= sheet.height) << i.name;
            for (std::size_t b = a + 1; b < atlas.images.size(); ++b) {
                const Image& j = atlas.images[b];
                if (j.sheet != i.sheet) continue;
                // Grow both by one pixel: touching grown rectangles means a gap under two pixels.
                const bool apart = i.x + i.trimW + 1 <= j.x - 1 || j.x + j.trimW + 1 <= i.x - 1 ||
                                   i.y + i.trimH + 1 <= j.y - 1 || j.y + j.trimH + 1 <= i.y - 1;
                EXPECT_TRUE(apart) << i.name << " and " << j.name;
            }
        }
    }
}

// Transparent pixels may carry any colour on the sheet (edge colours are bled into them), so only
// their alpha is compared.
TEST_F(GeneratedAtlases, SheetPixelsAreTheTrimmedSourceWithExtrudedEdges) {
    for (const char* name : kAtlases) {
        const auto& [atlas, sheets] = get(name);
        for (const Image& image : atlas.images) {
            SCOPED_TRACE(image.name);
            Pixels source;
            ASSERT_TRUE(source.load(assetPath(image.src))) << image.src;
            ASSERT_EQ(source.width, image.width);
            ASSERT_EQ(source.height, image.height);
            const Pixels& sheet = sheets.at(static_cast<std::size_t>(image.sheet));
            const int left = image.trim[0];
            const int top = image.height - 1 - image.trim[3];  // trim rows count from the bottom

            int mismatches = 0, strayOutside = 0;
            bool inkLeft = false, inkRight = false, inkTop = false, inkBottom = false;
            for (int y = 0; y < source.height; ++y)
                for (int x = 0; x < source.width; ++x) {
                    const std::uint8_t* s = source.at(x, y);
                    const int tx = x - left, ty = y - top;
                    if (tx < 0 || ty < 0 || tx >= image.trimW || ty >= image.trimH) {
                        strayOutside += s[3] != 0;
                        continue;
                    }
                    const std::uint8_t* d = sheet.at(image.x + tx, image.y + ty);
                    const bool same = s[3] == 0 ? d[3] == 0 : std::equal(s, s + 4, d);
                    mismatches += !same;
                    if (s[3] != 0) {
                        inkLeft |= tx == 0;
                        inkRight |= tx == image.trimW - 1;
                        inkTop |= ty == 0;
                        inkBottom |= ty == image.trimH - 1;
                    }
                }
            EXPECT_EQ(mismatches, 0);
            EXPECT_EQ(strayOutside, 0) << "content was trimmed away";
            if (image.trimW != image.width || image.trimH != image.height) {
                EXPECT_TRUE(inkLeft && inkRight && inkTop && inkBottom) << "trim is not tight";
            }

            // The two pixels round the image repeat its nearest edge pixel.
            int badBorder = 0;
            for (int y = -2; y < image.trimH + 2; ++y)
                for (int x = -2; x < image.trimW + 2; ++x) {
                    if (x >= 0 && y >= 0 && x < image.trimW && y < image.trimH) continue;
                    const int sx = image.x + x, sy = image.y + y;
                    if (sx < 0 || sy < 0 || sx >= sheet.width || sy >= sheet.height) continue;
                    const int ex = image.x + std::clamp(x, 0, image.trimW - 1), ey = image.y + std::clamp(y, 0, image.trimH - 1);
                    badBorder += !std::equal(sheet.at(sx, sy), sheet.at(sx, sy) + 4, sheet.at(ex, ey));
                }
            EXPECT_EQ(badBorder, 0);
        }
    }
}

// ---- The packer on small fixtures ----

std::string atlaspackPath() { return std::string(CARDGAMES_BUILD_ASSETS) + "/../tools/atlaspack/atlaspack"; }

// Runs the packer without a shell; standard output is discarded, errors stay visible.
int runAtlaspack(const std::vector<std::string>& args) {
    std::vector<std::string> all{atlaspackPath()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

class PackerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("atlaspack-test-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "in");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // w x h, transparent except an opaque rectangle of the given colour.
    void writePng(const std::string& name, int w, int h, int cx, int cy, int cw, int ch, std::uint32_t rgb) {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4, 0);
        for (int y = cy; y < cy + ch; ++y)
            for (int x = cx; x < cx + cw; ++x) {
                std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
                p[0] = rgb >> 16 & 0xff;
                p[1] = rgb >> 8 & 0xff;
                p[2] = rgb & 0xff;
                p[3] = 255;
            }
        fs::create_directories((dir_ / "in" / name).parent_path());
        ASSERT_NE(stbi_write_png((dir_ / "in" / name).c_str(), w, h, 4, rgba.data(), w * 4), 0);
    }
    void writeList(const std::string& text) { std::ofstream(dir_ / "in" / "test.txt") << text; }

    int pack(std::vector<std::string> extra = {}) {
        std::vector<std::string> args{"--input", (dir_ / "in").string(), "--list", (dir_ / "in" / "test.txt").string(),
                                      "--atlas", "test", "--output", (dir_ / "out").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return runAtlaspack(args);
    }
    Atlas result() { return readAtlas((dir_ / "out" / "atlases" / "test.xml").string(), "test"); }
    fs::path out(const std::string& relative) const { return dir_ / "out" / relative; }

    fs::path dir_;
};

const Image* find(const Atlas& atlas, const std::string& name) {
    for (const Image& image : atlas.images)
        if (image.name == name) return &image;
    return nullptr;
}

TEST_F(PackerFixture, TrimsToContentKeepsEmptyImagesWholeAndOverflowsToNewSheets) {
    writePng("sub/a.png", 40, 30, 5, 7, 20, 10, 0xff0000);  // content x 5..24, rows 7..16 from the top
    writePng("empty.png", 8, 8, 0, 0, 0, 0, 0);
    writePng("big1.png", 50, 50, 0, 0, 50, 50, 0x00ff00);    // 54 px with its border: one per 64 sheet
    writePng("big2.png", 50, 50, 0, 0, 50, 50, 0x0000ff);
    writePng("kept.png", 20, 20, 8, 8, 4, 4, 0xffffff);
    writeList("sub/a.png\nempty.png\n\nbig1.png\nbig2.png\nkept.png untrimmed\n");
    ASSERT_EQ(pack({"--max-size", "64"}), 0);
    const Atlas atlas = result();
    EXPECT_TRUE(atlas.errors.empty()) << testing::PrintToString(atlas.errors);
    ASSERT_EQ(atlas.images.size(), 5u);

    const Image* a = find(atlas, "sub/a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->width, 40);
    EXPECT_EQ(a->trimW, 20);
    EXPECT_EQ(a->trimH, 10);
    const int expectedTrim[4] = {5, 13, 24, 22};  // bottom row of content is 30 - 17 = 13 from the bottom
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a->trim[i], expectedTrim[i]) << i;
    EXPECT_EQ(a->src, "sub/a.png");

    const Image* empty = find(atlas, "empty.png");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->trimW, 8);
    EXPECT_EQ(empty->trimH, 8);

    const Image* kept = find(atlas, "kept.png");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->trimW, 20);

    const Image* big1 = find(atlas, "big1.png");
    const Image* big2 = find(atlas, "big2.png");
    ASSERT_TRUE(big1 && big2);
    EXPECT_NE(big1->sheet, big2->sheet);
    EXPECT_EQ(atlas.declaredSheets, static_cast<int>(atlas.sheetPaths.size()));
    EXPECT_GE(atlas.sheetPaths.size(), 2u);
    for (const std::string& path : atlas.sheetPaths) {
        Pixels sheet;
        ASSERT_TRUE(sheet.load(out(path).string())) << path;
        EXPECT_TRUE(powerOfTwo(sheet.width) && powerOfTwo(sheet.height) && sheet.width <= 64 && sheet.height <= 64);
    }
}

TEST_F(PackerFixture, RefusesUnsafeNamesWrongSheetCountsAndOversizedImages) {
    writePng("a.png", 10, 10, 0, 0, 10, 10, 0x123456);
    writePng("huge.png", 70, 10, 0, 0, 70, 10, 0x123456);
    struct Case {
        const char* list;
        std::vector<std::string> extra;
        const char* why;
    };
    const Case cases[] = {
        {"../a.png\n", {}, "name leaving the staging folder"},
        {"/etc/a.png\n", {}, "absolute name"},
        {"a.png\na.png\n", {}, "name listed twice"},
        {"a.png sideways\n", {}, "unknown flag"},
        {"missing.png\n", {}, "missing image"},
        {"a.png\n", {"--sheets", "2"}, "sheet count differs from the declared one"},
        {"huge.png\n", {"--max-size", "64"}, "image wider than a sheet"},
    };
    for (const Case& c : cases) {
        writeList(c.list);
        EXPECT_NE(pack(c.extra), 0) << c.why;
        EXPECT_FALSE(fs::exists(out("atlases/test.xml"))) << c.why;
    }
    writeList("a.png\n");
    EXPECT_EQ(pack({"--sheets", "1"}), 0);
}

}  // namespace

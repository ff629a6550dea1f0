// The executable as a user runs it: flags, bad input, screenshots, preferences.
#include "run_game.h"

#include "engine/image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("cardgames-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    static int& counter() {
        static int c = 0;
        return c;
    }
    void write(const std::string& name, const std::string& text) const {
        fs::create_directories((path / name).parent_path());
        std::ofstream(path / name) << text;
    }
};

bool folderEmptyOrMissing(const fs::path& p) { return !fs::exists(p) || fs::is_empty(p); }

// A 64x64 texture in quadrants: top red, green; bottom blue, white.
void writeQuadrantTexture(const fs::path& file) {
    engine::Image img;
    img.width = img.height = 64;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            bool top = y < 32, left = x < 32;
            std::uint8_t px[4] = {255, 255, 255, 255};
            if (top && left) px[1] = px[2] = 0;
            else if (top) px[0] = px[2] = 0;
            else if (left) px[0] = px[1] = 0;
            img.rgba.insert(img.rgba.end(), px, px + 4);
        }
    fs::create_directories(file.parent_path());
    ASSERT_TRUE(img.savePng(file.string()));
}

const char* kMeshScene = R"({"objects": [
  {"name": "Camera", "position": [0, 0, -100], "components": [{"type": "Camera", "orthographicSize": 100}]},
  {"name": "Textured", "position": [-50, 0, 0], "components": [{"type": "StaticMesh", "texture": "textures/quadrants",
     "vertices": [[-40, 40, 0], [40, 40, 0], [40, -40, 0], [-40, -40, 0]],
     "uv": [[0, 1], [1, 1], [1, 0], [0, 0]],
     "triangles": [0, 1, 3, 1, 2, 3]}]},
  {"name": "Near", "position": [50, 0, -5], "components": [{"type": "StaticMesh", "color": [1, 1, 0, 1],
     "vertices": [[-20, 20, 0], [20, 20, 0], [20, -20, 0], [-20, -20, 0]], "triangles": [0, 1, 3, 1, 2, 3]}]},
  {"name": "Far", "position": [60, 0, 5], "components": [{"type": "StaticMesh", "color": [0, 0, 1, 1],
     "vertices": [[-20, 20, 0], [20, 20, 0], [20, -20, 0], [-20, -20, 0]], "triangles": [0, 1, 3, 1, 2, 3]}]},
  {"name": "Parent", "position": [0, -70, 0], "rotation": [0, 0, 45], "scale": [2, 2, 1], "children": [
     {"name": "Tinted", "components": [{"type": "StaticMesh", "colors": [[0, 1, 1, 1], [0, 1, 1, 1], [0, 1, 1, 1]],
        "vertices": [[0, 0, 0], [10, 0, 0], [0, 10, 0]], "triangles": [0, 1, 2]}]}]}
]})";

std::array<int, 4> pixel(const engine::Image& img, int x, int y) {
    const auto* p = &img.rgba[static_cast<std::size_t>((y * img.width + x) * 4)];
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace

TEST(Executable, HeadlessRunExitsCleanly) {
    TempDir data;
    auto r = runGame({"--headless", "--seconds", "1", "--data-dir", data.path.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST(Executable, ScreenshotShowsTexturedColouredMeshesInDepthOrder) {
    TempDir assets, data;
    writeQuadrantTexture(assets.path / "textures/quadrants.png");
    assets.write("scenes/mesh.json", kMeshScene);
    fs::path shot = assets.path / "out.png";
    auto r = runGame({"--headless", "--seconds", "0.1", "--size", "200x200", "--assets", assets.path.string(), "--scene",
                      "mesh", "--data-dir", data.path.string(), "--screenshot", shot.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto img = engine::Image::load(shot.string());
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, 200);
    // World (0,0) is the centre; 1 world unit = 1 pixel here. Textured quad spans x -90..-10, y -40..40.
    // Screen rows go down: the texture's top row (red, green) is at the top of the quad.
    EXPECT_EQ(pixel(*img, 20, 70), (std::array<int, 4>{255, 0, 0, 255}));    // top left quadrant: red
    EXPECT_EQ(pixel(*img, 80, 70), (std::array<int, 4>{0, 255, 0, 255}));    // top right: green
    EXPECT_EQ(pixel(*img, 20, 130), (std::array<int, 4>{0, 0, 255, 255}));   // bottom left: blue
    EXPECT_EQ(pixel(*img, 80, 130), (std::array<int, 4>{255, 255, 255, 255}));  // bottom right: white
    // Near (z -5, yellow) is drawn over Far (z 5, blue) where they overlap.
    EXPECT_EQ(pixel(*img, 155, 100), (std::array<int, 4>{255, 255, 0, 255}));
    EXPECT_EQ(pixel(*img, 175, 100), (std::array<int, 4>{0, 0, 255, 255}));  // only Far
    // The triangle under a turned, doubled parent: its 10-unit leg along x becomes a 20-unit leg at
    // 45 degrees, so the point 10 units up-right of the parent's origin is inside, coloured cyan.
    EXPECT_EQ(pixel(*img, 100 + 7, 100 + 70 - 10), (std::array<int, 4>{0, 255, 255, 255}));
    EXPECT_EQ(pixel(*img, 100 + 10, 100 + 70 + 3), (std::array<int, 4>{0, 0, 0, 255}));  // below its base: empty
}

// Several shots in one run, each at its own time: the splash early on, the title at the end.
TEST(Executable, SeveralScreenshotsAreEachTakenAtTheirTime) {
    TempDir dir;
    const fs::path splash = dir.path / "splash.png", title = dir.path / "title.png", end = dir.path / "end.png";
    auto r = runGame({"--headless", "--seconds", "1", "--data-dir", (dir.path / "data").string(), "--screenshot",
                      splash.string() + "@0.02", "--screenshot", title.string() + "@1", "--screenshot", end.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto early = engine::Image::load(splash.string()), late = engine::Image::load(title.string()),
         last = engine::Image::load(end.string());
    ASSERT_TRUE(early && late && last);
    EXPECT_NE(early->rgba, late->rgba) << "the splash is not the title";
    EXPECT_EQ(late->rgba, last->rgba) << "a shot at the last moment is the end's shot";
}

// A run closed before a shot's time writes no picture for it and says so.
TEST(Executable, RunEndedBeforeAShotsTimeFails) {
    TempDir dir;
    dir.write("quit.txt", "0.2 quit\n");
    const fs::path shot = dir.path / "late.png";
    auto r = runGame({"--headless", "--seconds", "1", "--data-dir", (dir.path / "data").string(), "--input",
                      (dir.path / "quit.txt").string(), "--screenshot", shot.string() + "@0.5"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("the run ended before 0.5 s"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(shot));
}

TEST(Executable, BadInputEndsWithAClearMessageAndWritesNothing) {
    TempDir assets, data;
    assets.write("scenes/broken.json", R"({"objects": [{"name": "Root", "components": [{"type": "NoSuchComponent"}]}]})");
    assets.write("scenes/notjson.json", "{ this is not json");
    assets.write("bad-input.txt", "0.5 tapp 1 2\n");
    fs::path prefs = data.path / "prefs";
    struct Case {
        std::vector<std::string> args;
        std::string mentions;
    };
    const Case cases[] = {
        {{"--headless", "--no-such-flag"}, "--no-such-flag"},
        {{"--headless", "--scene", "nowhere"}, "nowhere"},
        {{"--headless", "--scene", "broken"}, "NoSuchComponent"},
        {{"--headless", "--scene", "notjson"}, "not valid JSON"},
        {{"--headless", "--input", (assets.path / "bad-input.txt").string()}, "line 1"},
        {{"--headless", "--size", "big"}, "--size"},
        {{"--headless", "--screenshot", "/no/such/folder/x.png"}, "/no/such/folder"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--assets", assets.path.string(), "--data-dir", prefs.string()});
        auto r = runGame(args);
        EXPECT_NE(r.exitCode, 0) << c.mentions;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
        EXPECT_TRUE(folderEmptyOrMissing(prefs)) << c.mentions;
    }
}

TEST(Executable, UnreadablePreferencesAreReportedAndCorruptOnesKept) {
    TempDir data;
    std::ofstream(data.path / "preferences.db") << "this is not a database at all, just some text that is long enough";
    auto r = runGame({"--headless", "--seconds", "0.1", "--data-dir", data.path.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("kept as"), std::string::npos) << r.err;
    int kept = 0;
    for (const auto& e : fs::directory_iterator(data.path))
        if (e.path().filename().string().find("corrupt") != std::string::npos) ++kept;
    EXPECT_EQ(kept, 1);
}


// The draw list's rules and their replay through the headless SDL renderer: pixels are read back
// at chosen points. Camera: 100 x 100 pixels, one world unit per pixel, centred on the origin.
#include "engine/image.h"
#include "engine/render/backend.h"
#include "engine/render/draw_list.h"
#include "engine/render/label.h"
#include "engine/render/texture.h"
#include "engine/resources.h"
#include "engine/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace engine {
namespace {

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kWhite{255, 255, 255, 255};
constexpr Color32 kBlack{0, 0, 0, 255};

Mesh quad(float width, float height, Color32 colour = kWhite) {
    Mesh m;
    float x = width / 2, y = height / 2;
    m.vertices = {{-x, -y, 0}, {x, -y, 0}, {x, y, 0}, {-x, y, 0}};
    m.uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    m.colors.assign(4, colour);
    m.triangles = {0, 1, 2, 0, 2, 3};
    return m;
}

// An image whose rows are painted by `paint(x, y)`, y counted from the top row.
template <typename Paint>
std::shared_ptr<Texture> makeTexture(int w, int h, Paint paint) {
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.resize(static_cast<std::size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color32 c = paint(x, y);
            std::uint8_t* p = &image.rgba[static_cast<std::size_t>((y * w + x) * 4)];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return Texture::fromImage(std::move(image), "test");
}

OrthoCamera testCamera() {
    OrthoCamera camera;
    camera.pixelWidth = 100;
    camera.pixelHeight = 100;
    camera.orthographicSize = 50;
    camera.position = {0, 0, -10};
    return camera;
}

Material textured(std::shared_ptr<Texture> texture, Color colour = Color::white(), Vec2 offset = {},
                  Vec2 scale = {1, 1}) {
    Material m;
    m.mainTexture = std::move(texture);
    m.color = colour;
    m.textureOffset = offset;
    m.textureScale = scale;
    return m;
}

DrawRequest request(const Mesh& mesh, const Material& material, Vec3 position, std::uint64_t sequence = 0) {
    DrawRequest r;
    r.mesh = &mesh;
    r.material = &material;
    r.world = Matrix4::trs(position, Quaternion::identity(), {1, 1, 1});
    r.sequence = sequence;
    return r;
}

// Top-left origin, as the image is stored.
Color32 pixel(const Image& image, int x, int y) {
    const std::uint8_t* p = &image.rgba[static_cast<std::size_t>((y * image.width + x) * 4)];
    return {p[0], p[1], p[2], p[3]};
}

// Filtering and blending may be a step or two off.
bool near(Color32 a, Color32 b) {
    constexpr int tolerance = 3;
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string show(Color32 c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        backend = RenderBackend::createHeadless(100, 100);
        ASSERT_TRUE(backend);
    }
    Image render(std::span<const DrawRequest> requests, const OrthoCamera& camera = testCamera()) {
        buildDrawList(camera, requests, list);
        backend->beginFrame(Color::black());
        backend->draw(list);
        backend->endFrame();
        return backend->readPixels();
    }
    std::unique_ptr<RenderBackend> backend;
    DrawList list;
};

TEST_F(RenderTest, TexturedQuadIsUprightAndTinted) {
    // Top half red, bottom half blue: drawn upright, the red half is above.
    auto texture = makeTexture(8, 8, [](int, int y) { return y < 4 ? kRed : kBlue; });
    Mesh mesh = quad(40, 40, {128, 255, 255, 255});
    Material material = textured(texture);
    Mesh plain = quad(20, 20);
    Material halfWhite = textured(nullptr, {1, 1, 1, 0.5f});
    DrawRequest requests[] = {request(mesh, material, {-20, 0, 0}), request(plain, halfWhite, {30, 30, 0})};
    Image image = render(requests);
    ASSERT_EQ(image.width, 100);
    // The quad spans x 10..50 (screen) and y 30..70 from the top.
    EXPECT_PRED2(near, pixel(image, 30, 38), (Color32{128, 0, 0, 255})) << show(pixel(image, 30, 38));
    EXPECT_PRED2(near, pixel(image, 30, 62), kBlue) << show(pixel(image, 30, 62));
    EXPECT_PRED2(near, pixel(image, 5, 50), kBlack);
    // Untextured, half transparent white over black.
    EXPECT_PRED2(near, pixel(image, 80, 20), (Color32{128, 128, 128, 255})) << show(pixel(image, 80, 20));
}

TEST_F(RenderTest, OrderFollowsLayerThenOrderThenDepthThenSequence) {
    struct Case {
        const char* name;
        float zA, zB;
        int orderA, orderB, layerA, layerB;
        std::uint64_t seqA, seqB;
        bool aOnTop;
    };
    const Case cases[] = {
        {"nearer (more negative) z is drawn later", 0, -1, 0, 0, 0, 0, 0, 1, false},
        {"nearer z wins whatever the sequence", -1, 0, 0, 0, 0, 0, 1, 0, true},
        {"order in layer beats z", 0, -5, 1, 0, 0, 0, 0, 1, true},
        {"sorting layer beats order", 0, 0, 0, 9, 1, 0, 0, 1, true},
        {"equal keys keep scene order", 0, 0, 0, 0, 0, 0, 2, 1, true},
        {"equal keys keep scene order, reversed", 0, 0, 0, 0, 0, 0, 1, 2, false},
    };
    Mesh red = quad(40, 40, kRed), blue = quad(40, 40, kBlue);
    Material material;
    for (const Case& c : cases) {
        DrawRequest a = request(red, material, {0, 0, c.zA}, c.seqA);
        DrawRequest b = request(blue, material, {10, 0, c.zB}, c.seqB);
        a.sortingOrder = c.orderA, b.sortingOrder = c.orderB;
        a.sortingLayer = c.layerA, b.sortingLayer = c.layerB;
        DrawRequest requests[] = {a, b};
        Image image = render(requests);
        ASSERT_EQ(list.order.size(), 2u) << c.name;
        EXPECT_EQ(list.order.back(), c.aOnTop ? 0u : 1u) << c.name;
        EXPECT_PRED2(near, pixel(image, 55, 50), c.aOnTop ? kRed : kBlue) << c.name;
    }
}

TEST_F(RenderTest, TextureCoordinatesRepeat) {
    // Left half red, right half blue; the quad shows u 0..2, so red, blue, red, blue across.
    auto texture = makeTexture(8, 8, [](int x, int) { return x < 4 ? kRed : kBlue; });
    Mesh mesh = quad(80, 20);
    Material twice = textured(texture, Color::white(), {0, 0}, {2, 1});
    DrawRequest requests[] = {request(mesh, twice, {0, 0, 0})};
    Image image = render(requests);
    const Color32 expected[] = {kRed, kBlue, kRed, kBlue};
    for (int i = 0; i < 4; ++i) {
        int x = 10 + 20 * i + 10;  // quarter centres
        EXPECT_PRED2(near, pixel(image, x - 5, 50), expected[i]) << "quarter " << i;
    }
    for (const auto& v : list.vertices) {
        EXPECT_GE(v.u, 0.0f);
        EXPECT_LE(v.u, 1.0f);
        EXPECT_GE(v.v, 0.0f);
        EXPECT_LE(v.v, 1.0f);
    }
    EXPECT_GT(list.indices.size(), 6u) << "spanning two periods needs cutting";

    // Within one period (u 1..2, or -3..-2) the quad is only shifted, its vertices shared.
    for (float offset : {1.0f, -3.0f}) {
        Material shifted = textured(texture, Color::white(), {offset, 0});
        DrawRequest one[] = {request(mesh, shifted, {0, 0, 0})};
        buildDrawList(testCamera(), one, list);
        EXPECT_EQ(list.vertices.size(), 4u) << offset;
        EXPECT_FLOAT_EQ(list.vertices[0].u, 0.0f) << offset;
        EXPECT_FLOAT_EQ(list.vertices[1].u, 1.0f) << offset;
    }

    // A quarter-period offset: u -0.25..0.75 shows blue, red, blue (the last quarter of the texture first).
    Material quarter = textured(texture, Color::white(), {-0.25f, 0});
    DrawRequest q[] = {request(mesh, quarter, {0, 0, 0})};
    image = render(q);
    EXPECT_PRED2(near, pixel(image, 15, 50), kBlue);
    EXPECT_PRED2(near, pixel(image, 40, 50), kRed);
    EXPECT_PRED2(near, pixel(image, 80, 50), kBlue);
}

TEST_F(RenderTest, RotatedAndScaledWorldMatrix) {
    // 20 x 10, turned a quarter and doubled: 20 wide and 40 tall around (10, 5).
    Mesh mesh = quad(20, 10, kRed);
    Material material;
    DrawRequest r = request(mesh, material, {});
    r.world = Matrix4::trs({10, 5, 0}, Quaternion::euler({0, 0, 90}), {2, 2, 1});
    DrawRequest requests[] = {r};
    Image image = render(requests);
    auto at = [&](float wx, float wy) {
        Vec2 s = testCamera().worldToScreen({wx, wy, 0});
        return pixel(image, static_cast<int>(s.x), 100 - 1 - static_cast<int>(s.y));
    };
    EXPECT_PRED2(near, at(10, 5 + 17), kRed);
    EXPECT_PRED2(near, at(10, 5 - 17), kRed);
    EXPECT_PRED2(near, at(10 + 15, 5), kBlack);
    EXPECT_PRED2(near, at(10 - 15, 5), kBlack);
    // Mirrored by a negative scale (the other winding) it still draws.
    DrawRequest mirrored = request(mesh, material, {});
    mirrored.world = Matrix4::trs({0, 0, 0}, Quaternion::identity(), {-2, 1, 1});
    DrawRequest flipped[] = {mirrored};
    image = render(flipped);
    EXPECT_PRED2(near, pixel(image, 50 - 15, 50), kRed);
}

TEST_F(RenderTest, CullingByLayerDepthAndMissingParts) {
    Mesh mesh = quad(10, 10);
    Material material;
    OrthoCamera camera = testCamera();
    camera.cullingMask = 1u << 3;
    camera.farClip = 100;
    DrawRequest inLayer = request(mesh, material, {0, 0, 0});
    inLayer.layerMask = 1u << 3;
    DrawRequest otherLayer = request(mesh, material, {0, 0, 0});
    DrawRequest noMaterial = inLayer, noMesh = inLayer;
    noMaterial.material = nullptr;
    noMesh.mesh = nullptr;
    DrawRequest behind = inLayer, beyondFar = inLayer, offScreen = inLayer;
    behind.world = Matrix4::trs({0, 0, -10.1f}, {}, {1, 1, 1});     // before the near plane
    beyondFar.world = Matrix4::trs({0, 0, 95}, {}, {1, 1, 1});      // past far (camera at -10)
    offScreen.world = Matrix4::trs({80, 0, 0}, {}, {1, 1, 1});
    DrawRequest requests[] = {otherLayer, inLayer, noMaterial, noMesh, behind, beyondFar, offScreen};
    buildDrawList(camera, requests, list);
    EXPECT_EQ(list.order, (std::vector<std::size_t>{1}));
    EXPECT_EQ(list.indices.size(), 6u);
}

TEST_F(RenderTest, TrianglesCrossingTheNearPlaneAreCut) {
    // A quad tilted in depth: its lower half lies in front of the near plane.
    Mesh mesh = quad(40, 40, kRed);
    mesh.vertices = {{-20, -20, -20}, {20, -20, -20}, {20, 20, 0}, {-20, 20, 0}};
    Material material;
    DrawRequest requests[] = {request(mesh, material, {})};
    Image image = render(requests);  // camera at z -10, near 0.3: visible from z -9.7 on
    EXPECT_PRED2(near, pixel(image, 50, 35), kRed);   // upper part, z about -5
    EXPECT_PRED2(near, pixel(image, 50, 65), kBlack);  // lower part, z about -15
}

TEST_F(RenderTest, BatchesMergeSameTextureAndListReusesItsBuffers) {
    auto a = makeTexture(2, 2, [](int, int) { return kWhite; });
    auto b = makeTexture(2, 2, [](int, int) { return kWhite; });
    Mesh mesh = quad(10, 10);
    Material ma = textured(a), mb = textured(b);
    DrawRequest requests[] = {request(mesh, ma, {0, 0, 0}, 0), request(mesh, ma, {0, 0, 0}, 1),
                              request(mesh, mb, {0, 0, 0}, 2), request(mesh, ma, {0, 0, 0}, 3)};
    buildDrawList(testCamera(), requests, list);
    ASSERT_EQ(list.batches.size(), 3u);
    EXPECT_EQ(list.batches[0].texture, a.get());
    EXPECT_EQ(list.batches[0].indexCount, 12u);
    EXPECT_EQ(list.batches[1].texture, b.get());
    EXPECT_EQ(list.batches[2].firstIndex, 18u);

    const auto* vertices = list.vertices.data();
    const auto* indices = list.indices.data();
    buildDrawList(testCamera(), requests, list);
    EXPECT_EQ(list.vertices.data(), vertices);
    EXPECT_EQ(list.indices.data(), indices);
}

TEST_F(RenderTest, BackendDropsCopiesOfTexturesNobodyHolds) {
    auto texture = makeTexture(2, 2, [](int, int) { return kRed; });
    Mesh mesh = quad(10, 10);
    auto material = std::make_unique<Material>(textured(texture));
    DrawRequest requests[] = {request(mesh, *material, {})};
    render(requests);
    EXPECT_EQ(backend->textureCount(), 1u);

    // New pixels under the same texture reach the screen.
    texture->setImage(makeTexture(2, 2, [](int, int) { return kBlue; })->image());
    Image image = render(requests);
    EXPECT_PRED2(near, pixel(image, 50, 50), kBlue);

    material.reset();
    texture.reset();
    backend->beginFrame(Color::black());
    EXPECT_EQ(backend->textureCount(), 0u);
}

TEST(Cameras, ScreenAndWorldRoundTrip) {
    OrthoCamera ortho;
    ortho.pixelWidth = 540;
    ortho.pixelHeight = 960;
    ortho.orthographicSize = 4.8f;
    ortho.position = {1.5f, -2, -10};
    EXPECT_FLOAT_EQ(ortho.pixelsPerUnit(), 100.0f);
    Vec2 centre = ortho.worldToScreen({1.5f, -2, 0});
    EXPECT_FLOAT_EQ(centre.x, 270.0f);
    EXPECT_FLOAT_EQ(centre.y, 480.0f);
    Vec2 corner = ortho.worldToScreen({1.5f - 2.7f, -2 - 4.8f, 0});
    EXPECT_NEAR(corner.x, 0.0f, 1e-3f);
    EXPECT_NEAR(corner.y, 0.0f, 1e-3f);

    PerspectiveCamera perspective;
    perspective.pixelWidth = 540;
    perspective.pixelHeight = 960;
    perspective.position = {0, 1, -10};
    perspective.rotation = Quaternion::euler({10, 20, 0});
    ortho.viewport = {0.5f, 0, 0.5f, 1};  // the right half
    const Vec2 points[] = {{0, 0}, {270, 480}, {539, 959}, {100.5f, 800.25f}};
    for (Vec2 s : points) {
        Vec2 back = ortho.worldToScreen(ortho.screenToWorld(s));
        EXPECT_NEAR(back.x, s.x, 1e-3f);
        EXPECT_NEAR(back.y, s.y, 1e-3f);
        Vec3 w = perspective.screenToWorld(s, 7);
        Vec2 again = perspective.worldToScreen(w);
        EXPECT_NEAR(again.x, s.x, 1e-2f);
        EXPECT_NEAR(again.y, s.y, 1e-2f);
        EXPECT_NEAR(Vec3::dot(w - perspective.position, perspective.rotation * Vec3{0, 0, 1}), 7.0f, 1e-3f);
    }
    EXPECT_FLOAT_EQ(ortho.screenToWorld({0, 0}, 3).z, -7.0f);
}

TEST(Cameras, PerspectiveListShrinksWithDistance) {
    PerspectiveCamera camera;
    camera.pixelWidth = camera.pixelHeight = 100;
    camera.fieldOfView = 90;  // at depth d the view is 2d tall
    camera.position = {0, 0, -10};
    Mesh mesh = quad(10, 10);
    Material material;
    // At depth 10 the 100 pixels show 20 units: the 10-unit quad is 50 pixels wide, at 20 units 25.
    DrawRequest requests[] = {request(mesh, material, {0, 0, 0}), request(mesh, material, {30, 0, 10})};
    DrawList list;
    buildDrawList(camera, requests, list);
    ASSERT_EQ(list.vertices.size(), 8u);
    EXPECT_EQ(list.order, (std::vector<std::size_t>{1, 0})) << "farther first";
    EXPECT_NEAR(list.vertices[1].x - list.vertices[0].x, 25.0f, 1e-3f);
    EXPECT_NEAR(list.vertices[5].x - list.vertices[4].x, 50.0f, 1e-3f);
}

TEST_F(RenderTest, LabelDrawsInsideItsRect) {
    Label label;
    label.rect = {10, 20, 80, 20};
    label.text = "Hi 42";
    label.fontSize = 14;
    label.color = {1, 1, 0, 1};
    label.align = Label::Align::Center;
    backend->beginFrame(Color::black());
    backend->drawLabel(label);
    backend->endFrame();
    Image image = backend->readPixels();
    int lit = 0, minX = 100, maxX = 0, minY = 100, maxY = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            Color32 c = pixel(image, x, y);
            if (c.r > 128) {
                EXPECT_PRED2(near, c, (Color32{255, 255, 0, 255}));
                ++lit;
                minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
        }
    EXPECT_GT(lit, 20);
    EXPECT_GE(minY, 20);
    EXPECT_LE(maxY, 40);
    EXPECT_NEAR((minX + maxX) / 2.0, 50.0, 3.0) << "centred";
    EXPECT_NEAR(labelTextWidth("Hi 42", 14), maxX - minX + 1, 4.0);
    // Outside ASCII is shown as one '?' per character, not read past the font's tables.
    std::vector<DrawVertex> vertices;
    std::vector<int> indices;
    appendLabelGeometry({{0, 0, 100, 20}, "\xc3\xa9\x01", 14, Color::white(), Label::Align::Left}, vertices, indices);
    EXPECT_FLOAT_EQ(labelTextWidth("\xc3\xa9", 14), labelTextWidth("?", 14));
    EXPECT_FALSE(indices.empty());
}

TEST_F(RenderTest, ScreenshotIsAReadablePng) {
    Mesh mesh = quad(20, 20, kRed);
    Material material;
    DrawRequest requests[] = {request(mesh, material, {})};
    render(requests);
    auto path = std::filesystem::temp_directory_path() / "render_test_screenshot.png";
    ASSERT_TRUE(backend->saveScreenshot(path.string()));
    auto loaded = Image::load(path.string());
    std::filesystem::remove(path);
    ASSERT_TRUE(loaded);
    EXPECT_PRED2(near, pixel(*loaded, 50, 50), kRed);
    EXPECT_PRED2(near, pixel(*loaded, 2, 2), kBlack);

    backend->resize(64, 32);
    EXPECT_EQ(backend->width(), 64);
    EXPECT_EQ(backend->readPixels().height, 32);
}

TEST(TextureCache, LoadsOnceRefusesUnsafePathsAndReleases) {
    auto saved = Resources::roots();
    auto root = std::filesystem::temp_directory_path() / "render_test_assets";
    std::filesystem::create_directories(root / "cards");
    Image image;
    image.width = image.height = 2;
    image.rgba.assign(16, 255);
    ASSERT_TRUE(image.savePng((root / "cards" / "back.png").string()));
    Resources::setRoots({root});

    auto& cache = TextureCache::shared();
    cache.clear();
    auto a = cache.load("cards/back");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->width(), 2);
    EXPECT_EQ(cache.load("cards/back"), a);
    for (const char* bad : {"cards/missing", "../render_test_assets/cards/back", "/tmp/x", "cards\\back"})
        EXPECT_EQ(cache.load(bad), nullptr) << bad;
    cache.releaseUnused();
    EXPECT_EQ(cache.size(), 1u);
    a.reset();
    cache.releaseUnused();
    EXPECT_EQ(cache.size(), 0u);

    Resources::setRoots(saved);
    std::filesystem::remove_all(root);
}

// A texture read from a file decodes when first drawn, and lets its pixels go once the renderer
// holds a copy; asked again, it decodes the same pixels. Images made in memory keep theirs.
TEST(TextureCache, DecodesOnDemandAndLetsPixelsGoOnceUploaded) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto saved = Resources::roots();
    auto root = std::filesystem::temp_directory_path() / ("render_lazy_assets_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "sheets");
    auto source = makeTexture(8, 8, [](int, int y) { return y < 4 ? kRed : kBlue; });
    ASSERT_TRUE(source->image().savePng((root / "sheets" / "halves.png").string()));
    std::filesystem::create_directories(root / "broken");
    { std::ofstream(root / "broken" / "sheet.png") << "not an image"; }
    Resources::setRoots({root});
    auto& cache = TextureCache::shared();
    cache.clear();

    EXPECT_EQ(cache.load("broken/sheet"), nullptr) << "refused from its header";
    auto texture = cache.load("sheets/halves");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 8);
    EXPECT_EQ(texture->height(), 8);
    EXPECT_FALSE(texture->empty());

    auto backend = RenderBackend::createHeadless(100, 100);
    ASSERT_TRUE(backend);
    Mesh mesh = quad(40, 40);
    Material material = textured(texture);
    DrawList list;
    DrawRequest requests[] = {request(mesh, material, {0, 0, 0})};
    buildDrawList(testCamera(), requests, list);
    for (int frame = 0; frame < 2; ++frame) {  // the second frame draws from the renderer's copy
        backend->beginFrame(Color::black());
        backend->draw(list);
        backend->endFrame();
        Image drawn = backend->readPixels();
        EXPECT_PRED2(near, pixel(drawn, 50, 38), kRed) << "frame " << frame << " " << show(pixel(drawn, 50, 38));
        EXPECT_PRED2(near, pixel(drawn, 50, 62), kBlue) << "frame " << frame;
    }
    EXPECT_FALSE(texture->releasePixels()) << "already let go after the upload";
    const Image& again = texture->image();
    ASSERT_EQ(again.width, 8);
    EXPECT_EQ(again.rgba, source->image().rgba) << "decoded again, the same pixels";
    EXPECT_FALSE(source->releasePixels()) << "an image made in memory has nothing to decode from";
    EXPECT_EQ(source->image().width, 8);

    cache.clear();
    Resources::setRoots(saved);
    std::filesystem::remove_all(root);
}

// The icon drawn at build time is what the window shows; an image that is not one is refused.
TEST(Window, TakesTheBuiltIconAndRefusesBrokenImages) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    auto window = Window::create("test", 540, 960, &error);
    ASSERT_TRUE(window) << error;
    auto file = Resources::find("icons/window.png");
    ASSERT_TRUE(file);
    auto icon = Image::load(file->string());
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width, icon->height);
    EXPECT_TRUE(window->setIcon(*icon));
    Image broken;
    broken.width = broken.height = 4;
    broken.rgba.assign(12, 255);  // too few pixels for its size
    EXPECT_FALSE(window->setIcon(broken));
    EXPECT_FALSE(window->setIcon(Image{}));
}

// The window under the dummy video driver, fed synthetic SDL events.
TEST(Window, TranslatesEventsOnce) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    auto window = Window::create("test", 540, 960, &error);
    ASSERT_TRUE(window) << error;
    auto [w, h] = window->pixelSize();
    ASSERT_EQ(h, 960);
    Input input;
    WindowEvents events;
    window->pump(input, events);  // whatever the driver queued at creation

    auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 10;  // near the top
    push(e);
    e.button.which = SDL_TOUCH_MOUSEID;  // made from a touch: ignored
    e.button.x = 300;
    push(e);
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.touchId = 7;
    f.tfinger.fingerId = 12345;
    f.tfinger.x = 0.5f;
    f.tfinger.y = 1.0f;  // the bottom edge
    push(f);
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_ESCAPE;
    push(k);
    SDL_Event q{};
    q.type = SDL_QUIT;
    push(q);

    events = {};
    EXPECT_FALSE(window->pump(input, events));
    EXPECT_TRUE(events.quit);
    input.beginFrame(0);
    ASSERT_EQ(input.touchCount(), 2);
    // The mouse took finger 0, the first real finger the next free slot.
    EXPECT_EQ(input.touch(0).fingerId, 0);
    EXPECT_FLOAT_EQ(input.touch(0).position.x, 100.0f * static_cast<float>(w) / 540.0f);
    EXPECT_FLOAT_EQ(input.touch(0).position.y, static_cast<float>(h - 1) - 10.0f);
    EXPECT_EQ(input.touch(1).fingerId, 1);
    EXPECT_FLOAT_EQ(input.touch(1).position.y, 0.0f);
    EXPECT_TRUE(input.mouseButtonDown(0));
    EXPECT_TRUE(input.keyDown(Key::Escape));

    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(lost);
    events = {};
    EXPECT_TRUE(window->pump(input, events));
    EXPECT_EQ(events.focus, std::optional<bool>(false));
    input.beginFrame(0.1);
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(input.touch(1).phase, TouchPhase::Canceled);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A screen-sized quad from a sheet, as a background drawn from a texture atlas, shown at one or two
// screen pixels per texel: the software rasteriser must sample the right texels everywhere on it.
TEST(LargeTriangles, AScreenSizedQuadFromASheetSamplesTheRightTexels) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto backend = RenderBackend::createHeadless(1080, 1920);
    ASSERT_TRUE(backend);
    // Bands of 64 texels alternate red and blue across, full and half green down.
    auto colourAt = [](int x, int y) {
        return Color32{static_cast<std::uint8_t>((x / 64) % 2 ? 0 : 255), static_cast<std::uint8_t>((y / 64) % 2 ? 128 : 255),
                       static_cast<std::uint8_t>((x / 64) % 2 ? 255 : 0), 255};
    };
    for (const int zoom : {1, 2}) {
        SCOPED_TRACE("pixels per texel " + std::to_string(zoom));
        const int sheet = 2048 / zoom, imageW = 1080 / zoom, imageH = 1920 / zoom;
        auto texture = makeTexture(sheet, sheet, colourAt);
        Mesh mesh = quad(1080, 1920);
        // The image's rectangle on the sheet, two texels in from the top left as the packer pads it;
        // the triangles as a sprite makes them.
        const float u0 = 2.0f / sheet, u1 = (2.0f + imageW) / sheet;
        const float v1 = 1 - 2.0f / sheet, v0 = v1 - static_cast<float>(imageH) / sheet;
        mesh.uv = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        mesh.triangles = {3, 2, 0, 2, 1, 0};
        Material material = textured(texture);
        OrthoCamera camera;
        camera.pixelWidth = 1080;
        camera.pixelHeight = 1920;
        camera.orthographicSize = 960;
        camera.position = {0, 0, -10};
        DrawList list;
        DrawRequest requests[] = {request(mesh, material, {0, 0, 0})};
        buildDrawList(camera, requests, list);
        backend->beginFrame(Color::black());
        backend->draw(list);
        backend->endFrame();
        Image image = backend->readPixels();
        ASSERT_EQ(image.width, 1080);
        int wrong = 0;
        // Points in the middle of the bands, away from the filtered edges.
        for (int y = 16 * zoom; y < 1920; y += 64 * zoom)
            for (int x = 16 * zoom; x < 1080; x += 64 * zoom) {
                const Color32 expected = colourAt(2 + x / zoom, 2 + y / zoom);
                if (!near(pixel(image, x, y), expected) && ++wrong <= 5)
                    ADD_FAILURE() << x << "," << y << " shows " << show(pixel(image, x, y)) << ", texel " << show(expected);
            }
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
}  // namespace engine

// The metaball background: set-up from the screen (blobs, bounds, grid), the marching-squares
// cases (each covers the inside of its cell exactly), a field that fills every cell (nothing
// dropped), blobs drifting and bouncing, and the picture drawn in the material's colour.
#include "fixtures/graphics/graphics_fixture.h"

#include "engine/random.h"
#include "engine/render_system.h"
#include "graphics/metaball_renderer.h"

#include <cmath>

namespace {

class MetaballTest : public GraphicsTest {
protected:
    MetaballRenderer* makeBlobs(int width, int height, std::vector<float> radii,
                                const std::function<void(MetaballRenderer&)>& configure = {}) {
        engine::Screen::setSize(width, height);
        makeScene([&](Game& g) {
            g.m_UIData.m_DesignedScreenWidth = width;
            g.m_UIData.m_DesignedScreenHeight = height;
        });
        engine::Random::shared().seed(7);
        engine::SceneObject* obj = runtime->createObject("Blobs");
        obj->setActive(false);
        MetaballRenderer* blobs = obj->addComponent<MetaballRenderer>();
        blobs->m_BlobRadius = std::move(radii);
        if (configure) configure(*blobs);
        obj->setActive(true);
        frame();  // set-up
        return blobs;
    }

    static float meshArea(const engine::Mesh& mesh) {
        float sum = 0;
        for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
            const engine::Vec3 a = mesh.vertices[mesh.triangles[t]], b = mesh.vertices[mesh.triangles[t + 1]],
                               c = mesh.vertices[mesh.triangles[t + 2]];
            sum += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
        }
        return sum;
    }
};

TEST_F(MetaballTest, SetUpFitsTheScreen) {
    MetaballRenderer* blobs = makeBlobs(1080, 1920, {0.3f, 0.4f, 0.5f});
    ASSERT_TRUE(blobs->Initialised());
    EXPECT_EQ(blobs->m_NumberOfBlobs, 3);
    ASSERT_EQ(blobs->Blobs().size(), 3u);
    EXPECT_NEAR(blobs->m_Bounds.x, -1.4f, 1e-6f);
    EXPECT_NEAR(blobs->m_Bounds.y, -2.489f, 1e-3f);
    EXPECT_NEAR(blobs->m_Bounds.z, 2.8f, 1e-6f);
    EXPECT_NEAR(blobs->m_Bounds.w, 4.978f, 1e-3f);
    EXPECT_EQ(blobs->Columns(), 27);
    EXPECT_EQ(blobs->Rows(), 48);
    EXPECT_NEAR(blobs->Spacing(), 0.1037f, 1e-4f);
    EXPECT_EQ(blobs->VertexCapacity(), 27u * 48u * 9u);
    for (std::size_t i = 0; i < 3; ++i) {
        const MetaballRenderer::Metaball& b = blobs->Blobs()[i];
        const float r = blobs->m_BlobRadius[i];
        EXPECT_GE(b.radius, 0.85f * r - 1e-6f);
        EXPECT_LE(b.radius, 1.15f * r + 1e-6f);
        EXPECT_GE(std::abs(b.m_Velocity.x), 0.01f);
        EXPECT_LE(std::abs(b.m_Velocity.x), 0.5f);
        EXPECT_GE(b.m_Position.x, -1.4f);
        EXPECT_LE(b.m_Position.x, 2.8f);
    }
    // Neighbours: right, above, above-right; the border ones point at themselves.
    const auto& grid = blobs->Grid();
    EXPECT_EQ(grid[0].iB, 1);
    EXPECT_EQ(grid[0].iC, 27);
    EXPECT_EQ(grid[0].iD, 28);
    EXPECT_EQ(grid[26].iB, 26);
    EXPECT_EQ(grid[26].iD, 26);
    EXPECT_EQ(grid[27 * 47].iC, 27 * 47);
    // Nothing is drawn in the frame that sets up.
    EXPECT_TRUE(blobs->getComponent<engine::MeshRenderer>()->mesh.vertices.empty());
}

// Each case, with inside corners at 2 and outside ones at 0, crosses every edge half-way: its
// triangles cover exactly the inside part of the cell (in the cell's local square of area 4).
TEST_F(MetaballTest, EveryCaseCoversItsInside) {
    struct Case {
        int index;
        float area;
    };
    const Case cases[] = {{0, 0}, {1, 0.5f}, {2, 0.5f}, {3, 2}, {4, 0.5f}, {5, 1}, {6, 2}, {7, 3.5f},
                          {8, 0.5f}, {9, 2}, {10, 1}, {11, 3.5f}, {12, 2}, {13, 3.5f}, {14, 3.5f}, {15, 4}};
    for (const Case& c : cases) {
        const float a = c.index & 1 ? 2.0f : 0.0f, b = c.index & 2 ? 2.0f : 0.0f, d = c.index & 4 ? 2.0f : 0.0f,
                    cc = c.index & 8 ? 2.0f : 0.0f;
        EXPECT_EQ(MetaballRenderer::IndexFunction(a, b, d, cc), c.index);
        const auto& points = MetaballDefs::pointLookupTable[static_cast<std::size_t>(c.index)];
        const auto& tris = MetaballDefs::triangleLookupTable[static_cast<std::size_t>(c.index)];
        ASSERT_EQ(tris.size() % 3, 0u) << c.index;
        float area = 0;
        for (std::size_t t = 0; t < tris.size(); t += 3) {
            engine::Vec3 p[3];
            for (std::size_t k = 0; k < 3; ++k) {
                p[k] = points[static_cast<std::size_t>(tris[t + k])];
                MetaballRenderer::SmoothFunction(p[k], a, b, cc, d);
            }
            area += std::abs((p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y)) / 2;
        }
        EXPECT_NEAR(area, c.area, 1e-5f) << "case " << c.index;
    }
    // The first and last cases as they stand.
    EXPECT_EQ(MetaballDefs::pointLookupTable[1], (std::vector<engine::Vec3>{{-1, 0, 3}, {0, -1, 2}, {-1, -1, -1}}));
    EXPECT_EQ(MetaballDefs::triangleLookupTable[15], (std::vector<int>{0, 1, 2, 1, 3, 2}));
}

TEST_F(MetaballTest, AFullFieldIsDrawnWhole) {
    MetaballRenderer* blobs = makeBlobs(200, 200, {50.0f});
    frame();
    const engine::Mesh& mesh = blobs->getComponent<engine::MeshRenderer>()->mesh;
    const std::size_t samples = blobs->Grid().size();
    // Every cell inside: two triangles each, none dropped.
    EXPECT_EQ(mesh.vertices.size(), samples * 6);
    EXPECT_NEAR(meshArea(mesh), static_cast<float>(samples) * blobs->Spacing() * blobs->Spacing(), 1e-3f);
    int logged = 0;
    for (const auto& line : engine::Console::captured())
        if (line.find("Error: (Vertices Length: ") != std::string::npos) ++logged;
    EXPECT_LE(logged, 1);
}

TEST_F(MetaballTest, BlobsDriftAndBounce) {
    MetaballRenderer* blobs = makeBlobs(200, 200, {0.3f, 0.3f});
    MetaballRenderer::Metaball& b = blobs->Blobs()[0];
    b.m_Position = {2.79f, 0, 0};
    b.m_Velocity = {0.4f, -0.2f, 0};
    frame(1, 0.1f);
    EXPECT_NEAR(b.m_Position.x, 2.83f, 1e-5f);
    EXPECT_NEAR(b.m_Position.y, -0.02f, 1e-5f);
    EXPECT_FLOAT_EQ(b.m_Velocity.x, -0.4f);  // beyond the right edge: turned, not clamped
    EXPECT_FLOAT_EQ(b.m_Velocity.y, -0.2f);
    frame(1, 0.1f);
    EXPECT_NEAR(b.m_Position.x, 2.79f, 1e-5f);
    EXPECT_FLOAT_EQ(b.m_Velocity.x, -0.4f);
}

TEST_F(MetaballTest, ABlobIsDrawnInTheMaterialColour) {
    MetaballRenderer* blobs = makeBlobs(200, 200, {0.3f}, [](MetaballRenderer& m) {
        m.m_Material = std::make_shared<engine::Material>();
        m.m_Material->color = {1, 0, 0, 1};
    });
    // One still blob in the middle of the grid; the object scaled so the grid fills the screen.
    blobs->transform().setLocalScale({200 / 2.8f, 200 / 2.8f, 1});
    MetaballRenderer::Metaball& b = blobs->Blobs()[0];
    b.m_Position = {0, 0, 0};
    b.m_Velocity = {0, 0, 0};
    frame();
    const engine::Mesh& mesh = blobs->getComponent<engine::MeshRenderer>()->mesh;
    ASSERT_FALSE(mesh.vertices.empty());
    // A closed patch about the blob's radius (half a spacing off, where each cell is drawn).
    const float expected = 3.14159265f * b.radius * b.radius;
    EXPECT_NEAR(meshArea(mesh), expected, expected * 0.1f);
    const engine::Image shot = screenshot();
    keep(shot, "metaball");
    EXPECT_TRUE(at(shot, 0, 0).near(gfx::kRed)) << at(shot, 0, 0);
    EXPECT_FALSE(at(shot, 60, 60).near(gfx::kRed)) << at(shot, 60, 60);
}

// Moving blobs redraw every frame they are shown; once hidden, frames that change nothing present
// nothing again.
TEST_F(MetaballTest, OnlyAShownBackgroundRedraws) {
    MetaballRenderer* blobs = makeBlobs(200, 200, {0.5f, 0.4f});
    blobs->transform().setLocalScale({200 / 2.8f, 200 / 2.8f, 1});
    for (auto& b : blobs->Blobs()) {
        b.m_Position = {0, 0, 0};
        b.m_Velocity = {0.3f, 0.2f, 0};
    }
    auto backend = engine::RenderBackend::createHeadless(200, 200);
    ASSERT_TRUE(backend);
    engine::RenderSystem system(backend.get());
    auto presents = [&](int frames) {
        const std::uint64_t before = backend->presentCount();
        for (int i = 0; i < frames; ++i) {
            frame(1, 0.05f);
            system.render(*runtime);
            system.drawLabels();
        }
        return backend->presentCount() - before;
    };
    EXPECT_EQ(presents(4), 4u);
    blobs->object().setActive(false);
    presents(1);  // the frame it goes
    EXPECT_EQ(presents(4), 0u);
}

}  // namespace

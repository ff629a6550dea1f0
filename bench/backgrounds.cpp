// Frame cost of the table backgrounds at 1080 x 1920, without rasterising: the metaball theme's
// frame (blobs moved, the field sampled on its grid, marching squares into the mesh), the same with
// its draw list built, and a still theme's full-screen picture through the same draw-list build.
// A still picture costs this only in a frame that redraws it: an unchanged frame draws nothing.
#include "core/game.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/render/draw_list.h"
#include "engine/runtime.h"
#include "graphics/metaball_renderer.h"

#include <benchmark/benchmark.h>

namespace {

using namespace engine;

// The theme's blobs (tools/scenes/metaball_theme.py).
const std::vector<float> kRadii = {0.42f, 0.36f, 0.5f, 0.3f, 0.46f, 0.34f};
constexpr float kScale = 1080 / 2.8f;

struct Background {
    Runtime runtime;
    MetaballRenderer* blobs = nullptr;
    OrthoCamera camera;

    Background() {
        Console::setEcho(false);
        Random::shared().seed(3);
        SceneObject* root = runtime.createObject("Game");
        Game* game = root->addComponent<Game>();
        game->m_UIData.m_PixelWidth = 1080;
        game->m_UIData.m_PixelHeight = 1920;
        SceneObject* obj = runtime.createObject("Blobs");
        obj->setActive(false);
        blobs = obj->addComponent<MetaballRenderer>();
        blobs->m_BlobRadius = kRadii;
        blobs->m_GameComp = game;
        obj->setActive(true);
        obj->transform().setLocalScale({kScale, kScale, 1});
        blobs->Setup();
        for (int i = 0; i < 60; ++i) blobs->Step(1 / 60.0f);  // blobs spread as they do on screen
        camera.pixelWidth = 1080;
        camera.pixelHeight = 1920;
        camera.orthographicSize = 960;
    }
};

void MetaballStep(benchmark::State& state) {
    Background b;
    for (auto _ : state) {
        b.blobs->Step(1 / 60.0f);
        benchmark::DoNotOptimize(b.blobs->VertexCount());
    }
    state.counters["samples"] = static_cast<double>(b.blobs->Grid().size());
    state.counters["vertices"] = static_cast<double>(b.blobs->VertexCount());
}
BENCHMARK(MetaballStep)->Unit(benchmark::kMicrosecond);

void MetaballStepAndDrawList(benchmark::State& state) {
    Background b;
    auto* renderer = b.blobs->getComponent<MeshRenderer>();
    DrawRequest request;
    request.mesh = &renderer->mesh;
    request.material = renderer->material.get();
    std::vector<DrawRequest> requests{request};
    DrawList list;
    for (auto _ : state) {
        b.blobs->Step(1 / 60.0f);
        requests[0].world = b.blobs->transform().localToWorld();
        buildDrawList(b.camera, requests, list);
        benchmark::DoNotOptimize(list.indices.data());
    }
}
BENCHMARK(MetaballStepAndDrawList)->Unit(benchmark::kMicrosecond);

void StillBackgroundDrawList(benchmark::State& state) {
    OrthoCamera camera;
    camera.pixelWidth = 1080;
    camera.pixelHeight = 1920;
    camera.orthographicSize = 960;
    Image image;
    image.width = 540;
    image.height = 960;
    image.rgba.assign(static_cast<std::size_t>(540 * 960 * 4), 90);
    Material material;
    material.mainTexture = Texture::fromImage(std::move(image), "background");
    Mesh picture;
    picture.vertices = {{-540, -960, 0}, {540, -960, 0}, {540, 960, 0}, {-540, 960, 0}};
    picture.uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    picture.colors.assign(4, Color32{});
    picture.triangles = {0, 1, 2, 0, 2, 3};
    DrawRequest request;
    request.mesh = &picture;
    request.material = &material;
    std::vector<DrawRequest> requests{request};
    DrawList list;
    for (auto _ : state) {
        buildDrawList(camera, requests, list);
        benchmark::DoNotOptimize(list.indices.data());
    }
}
BENCHMARK(StillBackgroundDrawList)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

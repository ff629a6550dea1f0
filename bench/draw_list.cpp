// Frame cost of the 2D renderer: building the draw list of 500 textured quads (a full table of
// cards) and replaying it into the headless software target.
#include "engine/render/backend.h"
#include "engine/render/draw_list.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

using namespace engine;

struct Table {
    std::vector<std::shared_ptr<Texture>> sheets;
    std::vector<Material> materials;
    Mesh card;
    std::vector<DrawRequest> requests;
    OrthoCamera camera;

    // `sheetCount` textures used in turn: 1 is the usual case of one atlas sheet.
    explicit Table(int sheetCount) {
        for (int s = 0; s < sheetCount; ++s) {
            Image image;
            image.width = image.height = 256;
            image.rgba.assign(256 * 256 * 4, static_cast<std::uint8_t>(80 + 40 * s));
            sheets.push_back(Texture::fromImage(std::move(image), "sheet"));
        }
        for (auto& sheet : sheets) {
            Material m;
            m.mainTexture = sheet;
            materials.push_back(m);
        }
        card.vertices = {{-0.35f, -0.5f, 0}, {0.35f, -0.5f, 0}, {0.35f, 0.5f, 0}, {-0.35f, 0.5f, 0}};
        card.uv = {{0.1f, 0.2f}, {0.3f, 0.2f}, {0.3f, 0.5f}, {0.1f, 0.5f}};
        card.colors.assign(4, Color32{});
        card.triangles = {0, 1, 2, 0, 2, 3};
        camera.pixelWidth = 540;
        camera.pixelHeight = 960;
        camera.orthographicSize = 4.8f;
        for (int i = 0; i < 500; ++i) {
            DrawRequest r;
            r.mesh = &card;
            r.material = &materials[static_cast<std::size_t>(i) % materials.size()];
            float x = -2.4f + static_cast<float>(i % 10) * 0.5f;
            float y = -4.0f + static_cast<float>((i / 10) % 50) * 0.16f;
            r.world = Matrix4::trs({x, y, -static_cast<float>(i) * 0.01f}, Quaternion::euler({0, 0, (i % 7) * 3.0f}),
                                   {1, 1, 1});
            r.sequence = static_cast<std::uint64_t>(i);
            requests.push_back(r);
        }
    }
};

void BuildDrawList(benchmark::State& state) {
    Table table(static_cast<int>(state.range(0)));
    DrawList list;
    for (auto _ : state) {
        buildDrawList(table.camera, table.requests, list);
        benchmark::DoNotOptimize(list.indices.data());
    }
    state.counters["batches"] = static_cast<double>(list.batches.size());
}
BENCHMARK(BuildDrawList)->Arg(1)->Arg(4);

void BuildAndReplayHeadless(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    Table table(static_cast<int>(state.range(0)));
    auto backend = RenderBackend::createHeadless(540, 960);
    if (!backend) {
        state.SkipWithError("no headless renderer");
        return;
    }
    DrawList list;
    for (auto _ : state) {
        buildDrawList(table.camera, table.requests, list);
        backend->beginFrame(Color{0.1f, 0.4f, 0.2f, 1});
        backend->draw(list);
        backend->endFrame();
    }
}
BENCHMARK(BuildAndReplayHeadless)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Parse speed of the game's own XML reader, in MB/s (the counter "MB", per second): the
// game-services data file as shipped, and 1 MiB of generated text shaped like it (nested items
// with attributes, entities, text).
#include "engine/resources.h"
#include "scores/game_services_data.h"
#include "scores/xml_parser.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string dataFile() {
    const auto text = engine::Resources::readText("gameservices/gameservices", {".xml"});
    return text ? *text : std::string();
}

std::string generated(std::size_t size) {
    std::string text = "<?xml version=\"1.0\"?>\n<root>\n";
    for (int section = 0; text.size() < size; ++section) {
        text += "  <section id=\"" + std::to_string(section) + "\" enabled=\"true\">\n";
        for (int item = 0; item < 20 && text.size() < size; ++item)
            text += "    <item id=\"s" + std::to_string(section) + "_" + std::to_string(item) +
                    "\" title=\"Item &amp; title\" points=\"" + std::to_string(item * 10) +
                    "\" after=\"a,b,c\">Some text &lt;here&gt;</item>\n";
        text += "  </section>\n";
    }
    return text + "</root>\n";
}

void run(benchmark::State& state, const std::string& text) {
    if (text.empty()) {
        state.SkipWithError("no text");
        return;
    }
    for (auto _ : state) {
        XmlParser parser(text);
        benchmark::DoNotOptimize(parser.Parse());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["MB"] = benchmark::Counter(static_cast<double>(text.size()) / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ParseDataFile(benchmark::State& state) { run(state, dataFile()); }
BENCHMARK(BM_ParseDataFile);

void BM_Parse1MiB(benchmark::State& state) { run(state, generated(1 << 20)); }
BENCHMARK(BM_Parse1MiB)->Unit(benchmark::kMillisecond);

// The whole import: parse and read every section into records.
void BM_ImportDataFile(benchmark::State& state) {
    const std::string text = dataFile();
    for (auto _ : state) benchmark::DoNotOptimize(GameServices::CDataFile::Read(text));
    state.counters["MB"] = benchmark::Counter(static_cast<double>(text.size()) / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ImportDataFile);

}  // namespace

BENCHMARK_MAIN();

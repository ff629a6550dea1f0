// The word engine over the full generated dictionary: reading it (what the load worker does), a
// letter search over it, and the search worker running while the main loop steps frames (the
// worker's time against the frame times meanwhile: the frame must not stall).
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "words/dictionary.h"
#include "words/word_search.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <vector>

namespace {

const std::string& dictionaryText() {
    static const std::string text = [] {
        auto read = engine::Resources::readText("words/dictionary", {".txt"});
        if (!read) throw std::runtime_error("words/dictionary.txt is missing");
        return *read;
    }();
    return text;
}

const words::WordLists& fullLists() {
    static const words::WordLists lists = [] {
        words::WordLists out;
        words::parseDictionary(dictionaryText(), 3, 9, out);
        return out;
    }();
    return lists;
}

void DictionaryLoad(benchmark::State& state) {
    const std::string& text = dictionaryText();
    int total = 0;
    for (auto _ : state) {
        words::WordLists lists;
        words::parseDictionary(text, 3, 9, lists);
        total = words::countWords(lists);
        benchmark::DoNotOptimize(lists);
    }
    state.counters["words"] = total;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(DictionaryLoad)->Unit(benchmark::kMillisecond);

void LetterSearch(benchmark::State& state) {
    const words::WordLists& lists = fullLists();
    int found = 0;
    for (auto _ : state) {
        words::SearchState search;
        words::findWordsUsingLetters(search, lists, "ESTONIA", 3, 7, 1, true, nullptr, 3, false,
                                     [](const std::string&) {});
        found = search.m_TotalPossibleWords;
    }
    state.counters["found"] = found;
}
BENCHMARK(LetterSearch)->Unit(benchmark::kMillisecond);

struct FrameTimes {
    std::vector<double> us;
    void report(benchmark::State& state) {
        std::sort(us.begin(), us.end());
        if (us.empty()) return;
        state.counters["frame_median_us"] = us[us.size() / 2];
        state.counters["frame_p99_us"] = us[us.size() * 99 / 100];
        state.counters["frame_worst_us"] = us.back();
    }
};

// One search worker run per iteration, the main loop stepping frames until it reports. With
// `withWorker` false the same loop steps as many frames with no worker: the frame times of a
// machine this loaded, to compare against.
void SearchWorkerWhileFramesRun(benchmark::State& state) {
    const bool withWorker = state.range(0) != 0;
    engine::Console::setEcho(false);
    engine::Runtime runtime;
    auto* dictionary = runtime.createObject("Dictionary")->addComponent<CDictionary>();
    dictionary->m_Asset = "words/dictionary";
    dictionary->LoadDictionaryWithoutThread();
    runtime.stepFrame(1, 0.02f);
    if (!dictionary->Loaded()) throw std::runtime_error("the dictionary did not load");

    using Clock = std::chrono::steady_clock;
    constexpr int kFramesWithoutWorker = 20000;
    double workerMs = 0;
    FrameTimes frames;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (withWorker) dictionary->FindWordsUsingCoroutine(3, 7, 10);
        for (int n = 0;; ++n) {
            const auto frameStart = Clock::now();
            runtime.stepFrame(1, 0.02f);
            const bool done = withWorker ? dictionary->FinishedProcessing() : n + 1 >= kFramesWithoutWorker;
            frames.us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - frameStart).count());
            if (done) break;
        }
        workerMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    const double runs = static_cast<double>(state.iterations());
    if (withWorker) state.counters["worker_ms"] = workerMs / runs;
    state.counters["frames_per_run"] = static_cast<double>(frames.us.size()) / runs;
    frames.report(state);
}
BENCHMARK(SearchWorkerWhileFramesRun)->ArgName("worker")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();

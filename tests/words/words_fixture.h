#pragma once
// The word components on a root with every log line let through, reading their texts from a
// temporary asset folder and writing the player's files into a temporary data folder.
#include "core/root_fixture.h"
#include "core/messages.h"
#include "engine/data_folder.h"
#include "engine/resources.h"
#include "engine/worker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

// Counts the data-loaded messages it receives.
class WordsProbe : public engine::Component {
public:
    int loaded = 0;
    static void describe(engine::ClassInfo& info) { info.target("Loaded", &WordsProbe::Loaded); }
    void Loaded() { ++loaded; }
};

class WordsTest : public RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        makeGame();
        logEverything();
        frame();  // the root starts, and with it the log
        folder = std::filesystem::temp_directory_path() /
                 ("words-test-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "assets" / "words");
        std::filesystem::create_directories(folder / "data");
        savedRoots = engine::Resources::roots();
        engine::Resources::setRoots({folder / "assets"});
        savedData = engine::DataFolder::root();
        engine::DataFolder::setRoot(folder / "data");
        engine::Worker::setPause(nullptr);
    }
    void TearDown() override {
        engine::Worker::setPause(nullptr);
        RootTest::TearDown();
        engine::Worker::runPosted();
        engine::Resources::setRoots(savedRoots);
        engine::DataFolder::setRoot(savedData);
        std::filesystem::remove_all(folder);
    }

    // Writes assets/words/<name>.txt and returns its resource path.
    std::string asset(const std::string& name, const std::string& text) {
        std::ofstream(folder / "assets" / "words" / (name + ".txt"), std::ios::binary) << text;
        return "words/" + name;
    }
    std::string dataFile(const std::string& name) {
        std::ifstream in(folder / "data" / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool dataExists(const std::string& name) { return std::filesystem::exists(folder / "data" / name); }

    // A message record that calls the probe's Loaded.
    static ComponentMessenger::MessageData loadedMessage(WordsProbe* probe) {
        ComponentMessenger::MessageData m;
        m.m_Script = probe;
        m.m_Methods = {"Loaded"};
        return m;
    }
    // One second of physics steps (the load delay) in one frame; 1/64 s adds up exactly.
    void oneSecond() { frame(64, kStep); }
    static constexpr float kStep = 1.0f / 64.0f;

    std::filesystem::path folder;
    std::vector<std::filesystem::path> savedRoots;
    std::filesystem::path savedData;
};

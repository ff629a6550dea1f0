// The player's word files in the data folder: the custom dictionary and the word pot. Whatever a
// file holds, reading it, saving it and reading it again gives the same words.
#include "engine/data_folder.h"
#include "engine/runtime.h"
#include "words/player_words.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {
struct Folder {
    Folder() {
        root = std::filesystem::temp_directory_path() / ("words-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root);
        engine::DataFolder::setRoot(root);
    }
    ~Folder() { std::filesystem::remove_all(root); }
    std::filesystem::path root;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Folder folder;
    // Never destroyed: the handle table it uses is a static that may go first at exit.
    static engine::Runtime* runtime = new engine::Runtime();
    const std::string content(reinterpret_cast<const char*>(data), size);

    engine::DataFolder::write("customdictionary.txt", content);
    auto* custom = runtime->createObject("Custom")->addComponent<CCustomDictionary>();
    custom->Load();
    const auto words = custom->m_Words;
    custom->Save();
    custom->Load();
    if (custom->m_Words != words) std::abort();
    custom->Add(content.substr(0, 12));
    custom->DeleteWord(content.substr(0, 12));

    engine::DataFolder::write(CWordPot::kFileName, content);
    auto* pot = runtime->createObject("Pot")->addComponent<CWordPot>();
    pot->Load();
    const auto potWords = pot->m_Words;
    pot->Save();
    pot->Load();
    if (pot->m_Words != potWords) std::abort();
    pot->Add(content.substr(0, 12));

    runtime->destroy(&custom->object());
    runtime->destroy(&pot->object());
    runtime->stepFrame(0, 0.02f);
    return 0;
}

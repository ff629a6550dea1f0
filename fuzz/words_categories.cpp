// The categories text: "@Name" lines, each followed by its word lines.
#include "engine/runtime.h"
#include "words/categories.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Never destroyed: the handle table it uses is a static that may go first at exit.
    static engine::Runtime* runtime = new engine::Runtime();
    static CCategories* categories = runtime->createObject("Categories")->addComponent<CCategories>();
    categories->Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const auto& category : categories->m_Categories) {
        if (category.m_Description.find('@') != std::string::npos) std::abort();
        for (const auto& word : category.m_Words)
            if (static_cast<int>(word.m_Text.size()) > categories->m_MaxWordSize || word.m_Text.size() < 1) std::abort();
    }
    // The random picks and look-ups over whatever was read stay in bounds.
    categories->GetRandomWord("", 5, false);
    categories->PickRandomCategory(false);
    categories->SelectCategory(std::string(reinterpret_cast<const char*>(data), std::min<size_t>(size, 8)));
    categories->GetCategory(categories->GetCurrentCategoryArrayId());
    return 0;
}

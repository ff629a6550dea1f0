// Atlas descriptions (the packer's XML) on any text: every image reads or AtlasLoadError says why,
// and the image and file-name lists stay parallel either way.
#include "fuzz_check.h"
#include "fuzz_world.h"
#include "graphics/atlas_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzWorld& world = FuzzWorld::get();
    static Pellux::CAtlasManager* atlas =
        world.runtime.createObject("Atlas")->addComponent<Pellux::CAtlasManager>();
    atlas->m_AtlasData.clear();
    atlas->AddSheetDataText("fuzz", fuzzText(data, size), "");
    try {
        atlas->LoadSheetData();
    } catch (const Pellux::AtlasLoadError&) {
    }
    FUZZ_CHECK(atlas->m_Filenames.size() == atlas->m_ImageData.size(), "image and name lists differ");
    for (std::size_t i = 0; i < atlas->m_ImageData.size(); ++i)
        FUZZ_CHECK(atlas->m_ImageData[i] && atlas->m_ImageData[i]->m_SheetData, "an image without its sheet");
    return 0;
}

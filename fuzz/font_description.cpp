// Font-library descriptions (the font baker's XML) on any text: every font of the library reads,
// or FontLoadError says why; letters found are the ones read.
#include "fuzz_check.h"
#include "graphics/font_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzzText(data, size);
    CBaseFontLibraryData library;
    int count = 0;
    try {
        library.LoadXmlDataFile(text);
        count = library.FontCount();
    } catch (const FontLoadError&) {
        return 0;
    }
    for (int id = 0; id < count && id < 8; ++id) {
        CBaseFontLibraryData font;
        try {
            font.LoadFontDataFromXml(text, id, true);
        } catch (const FontLoadError&) {
            continue;
        }
        for (const auto& letter : font.m_LetterData)
            FUZZ_CHECK(font.FindLetter(letter.m_Code) != nullptr, "a letter read is not found");
    }
    return 0;
}

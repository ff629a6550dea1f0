// Typed player names on any bytes: the cleaned name carries no markup the bitmap text would read
// (no "|", no colour tag, no leading "@"), no control character, at most the length cap, and
// cleaning it again changes nothing.
#include "fuzz_check.h"
#include "scores/name_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string name = GameServices::CleanPlayerName(fuzzText(data, size));
    FUZZ_CHECK(name.find('|') == std::string::npos, "a line break is left: " + name);
    FUZZ_CHECK(name.find("[#") == std::string::npos, "a colour tag is left: " + name);
    FUZZ_CHECK(name.empty() || (name.front() != '@' && name.front() != ' ' && name.back() != ' '),
               "a leading key mark or an outer space is left: " + name);
    std::size_t characters = 0;
    for (char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        FUZZ_CHECK(u >= 0x20 && u != 0x7F, "a control character is left");
        characters += (u & 0xC0) != 0x80;
    }
    FUZZ_CHECK(characters <= static_cast<std::size_t>(GameServices::kMaxPlayerNameLength), "longer than the cap");
    FUZZ_CHECK(GameServices::CleanPlayerName(name) == name, "cleaning twice changed it: " + name);
    return 0;
}

#pragma once
// The character selections of the font baker's settings (CFontCreation), header-only so that
// tools/fontbake reads the same sets the game's settings name.
#include <string>
#include <string_view>

namespace fontcreation {

inline constexpr std::string_view kDigits = "0123456789";
inline constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// Space, "_" and "|" are laid out by the text itself and never baked.
inline constexpr std::string_view kSymbols = "!\"#$%&'()*+,-./:;<=>?@[\\]^`{}~";
inline constexpr std::string_view kAccentsAndCurrency =
    "\u00E0\u00E1\u00E2\u00E4\u00E7\u00E8\u00E9\u00EA\u00EB\u00ED\u00EE\u00EF\u00F1\u00F3\u00F4\u00F6\u00F9\u00FA"
    "\u00FB\u00FC\u00C0\u00C1\u00C7\u00C8\u00C9\u00CA\u00CD\u00D1\u00D3\u00D6\u00DC\u20AC\u00A3\u00A5\u00A2";
// The 127 characters baked by default.
inline const std::string kDefaultCharacters =
    std::string(kSymbols) + std::string(kDigits) + std::string(kLetters) + std::string(kAccentsAndCurrency);

// Selection values as CFontCreation.Characters numbers them.
enum class Selection { All = 0, Numbers = 1, LettersNumbers = 2, LettersNumbersSymbols = 3, Custom = 4 };

inline std::string charactersFor(Selection selection, std::string_view custom) {
    switch (selection) {
        case Selection::Numbers: return std::string(kDigits);
        case Selection::LettersNumbers: return std::string(kLetters) + std::string(kDigits);
        case Selection::LettersNumbersSymbols: return std::string(kLetters) + std::string(kDigits) + std::string(kSymbols);
        case Selection::Custom: return std::string(custom);
        case Selection::All: break;
    }
    return kDefaultCharacters;
}

}  // namespace fontcreation

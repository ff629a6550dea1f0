#pragma once
// The encoded ad-unit strings: "<payload>:<check>", where the payload is the Base64 of the UTF-8
// text XORed byte by byte with the key (cyclically), and the check is the first 8 lower-case hex
// digits of the SHA-256 of the text. The text is a platform tag and items: "Android:B=<id>,F=<id>".
// The check only detects damage: anyone holding the key can make a valid string, so what decides
// is that every id carries the app's publisher id.
//
// Decoding serves the game; encoding serves the developer's encoder tool and the tests, so both
// make their strings with this one function.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace AdUnitCodec {

// Strings of this length or shorter are not decoded (the stored and remote strings are made longer).
inline constexpr std::size_t kLongestIgnored = 150;

inline constexpr const char* kInvalidFormat = "Invalid encoded string format";
inline constexpr const char* kChecksumMismatch = "Checksum mismatch \u2013 data may be tampered with";

class DecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "<tag><item>,<item>,...", e.g. PlainText("Android:", {"B=ca-app-pub-1/2", "F=ca-app-pub-1/3"}).
std::string PlainText(std::string_view tag, const std::vector<std::string>& items);

// Throws std::invalid_argument for an empty key.
std::string Encode(std::string_view key, std::string_view plain);

// The text of an encoded string; "" for one of kLongestIgnored characters or fewer. Throws
// DecodeError: kInvalidFormat (not exactly one ":"), "Invalid Base64 payload", kChecksumMismatch
// (also for a text that is not UTF-8), or "No key" for an empty key.
std::string Decode(std::string_view key, std::string_view encoded);

// The first 8 digits of the lower-case hex SHA-256 of the text.
std::string Check(std::string_view text);

}  // namespace AdUnitCodec

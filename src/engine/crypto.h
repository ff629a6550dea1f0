#pragma once
// Byte helpers on top of OpenSSL: Base64 (standard alphabet, "=" padding, no line breaks), SHA-256
// as lower-case hex, and a UTF-8 check. Decoding is strict: anything but the one canonical
// encoding of some bytes is refused, so a text decodes to at most one byte string and re-encodes
// to itself.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

std::string base64Encode(std::string_view bytes);
// Empty when the text is not canonical Base64: a length that is not a multiple of 4, a character
// outside the alphabet, blanks or line breaks, "=" anywhere but at the end, more than two of them,
// or padding bits that are not zero.
std::optional<std::string> base64Decode(std::string_view text);

// Two lower-case hex digits per byte of the SHA-256 digest (64 characters).
std::string sha256Hex(std::string_view bytes);

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates, nothing above
// U+10FFFF.
bool isValidUtf8(std::string_view text);

}  // namespace engine

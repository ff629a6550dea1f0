/*
 * Turns ad-unit text into its stored form and back. Encode and Decode share the same XOR step and
 * the same Check, so a string made by one is accepted by the other when both use the same key.
 */
#include "ads/ad_unit_codec.h"

#include "engine/crypto.h"

namespace AdUnitCodec {

namespace {

// XOR undoes itself, so this both hides and restores. The key must not be empty, since the index
// is taken modulo its length; both callers test that first.
std::string scramble(std::string_view bytes, std::string_view key) {
    std::string out(bytes);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char>(out[i] ^ key[i % key.size()]);
    return out;
}

}  // namespace

std::string PlainText(std::string_view tag, const std::vector<std::string>& items) {
    std::string plain(tag);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) plain += ',';
        plain += items[i];
    }
    return plain;
}

std::string Check(std::string_view text) { return engine::sha256Hex(text).substr(0, 8); }

std::string Encode(std::string_view key, std::string_view plain) {
    if (key.empty()) throw std::invalid_argument("the ad-unit key is empty");
    return engine::base64Encode(scramble(plain, key)) + ":" + Check(plain);
}

std::string Decode(std::string_view key, std::string_view encoded) {
    if (encoded.size() <= kLongestIgnored) return {};
    if (key.empty()) throw DecodeError("No key");
    const std::size_t colon = encoded.find(':');
    if (colon == std::string_view::npos || encoded.find(':', colon + 1) != std::string_view::npos)
        throw DecodeError(kInvalidFormat);
    const std::optional<std::string> bytes = engine::base64Decode(encoded.substr(0, colon));
    if (!bytes) throw DecodeError("Invalid Base64 payload");
    std::string text = scramble(*bytes, key);
    // The check covers the plain text, so a wrong key is caught here too.
    if (!engine::isValidUtf8(text) || encoded.substr(colon + 1) != Check(text)) throw DecodeError(kChecksumMismatch);
    return text;
}

}  // namespace AdUnitCodec

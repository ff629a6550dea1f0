#include "engine/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace engine {
namespace {

// Lays out the shortest round-trip digits that std::to_chars finds in scientific form
// ("d.ddde±x") as plain decimals or exponent notation.
template <class T>
std::string formatFloating(T value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (value == 0) return std::signbit(value) ? "-0" : "0";

    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    if (ec != std::errc()) return "nan";  // cannot happen with this buffer size
    std::string_view text(buffer, static_cast<std::size_t>(end - buffer));

    bool negative = text.front() == '-';
    if (negative) text.remove_prefix(1);
    std::size_t e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e))
        if (c != '.') digits += c;
    int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());

    std::string out = negative ? "-" : "";
    const int count = static_cast<int>(digits.size());
    if (exponent >= 21 || exponent < -6) {
        out += digits[0];
        if (count > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += exponent < 0 ? "e-" : "e+";
        out += std::to_string(std::abs(exponent));
    } else if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    } else if (exponent + 1 >= count) {
        out += digits;
        out.append(static_cast<std::size_t>(exponent + 1 - count), '0');
    } else {
        out.append(digits, 0, static_cast<std::size_t>(exponent + 1));
        out += '.';
        out.append(digits, static_cast<std::size_t>(exponent + 1));
    }
    return out;
}

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The number's own characters: surrounding whitespace and one leading '+' removed. Empty when
// nothing is left or the '+' is followed by another sign, which std::from_chars would accept.
std::string_view numberPart(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) return {};
    }
    return text;
}

template <class T>
bool parseNumber(std::string_view text, T& out) {
    std::string_view part = numberPart(text);
    if (part.empty()) return false;
    T value{};
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (ec != std::errc() || end != part.data() + part.size()) return false;
    out = value;
    return true;
}

}  // namespace

std::string formatNumber(double value) { return formatFloating(value); }
std::string formatNumber(float value) { return formatFloating(value); }
std::string formatNumber(int value) { return std::to_string(value); }

bool parseFloat(std::string_view text, float& out) { return parseNumber(text, out); }
bool parseDouble(std::string_view text, double& out) { return parseNumber(text, out); }
bool parseInt(std::string_view text, int& out) { return parseNumber(text, out); }
bool parseInt64(std::string_view text, long long& out) { return parseNumber(text, out); }

}  // namespace engine

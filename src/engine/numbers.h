#pragma once
// Numbers in text, independent of the process locale: "." is always the decimal separator.
// Output is the shortest text that reads back to the same value ("0.3", "2", "-1.5"), in plain
// decimal notation from 1e-6 up to 1e21 and in exponent notation ("1e-7", "1.5e+21") outside.
// Non-finite values print as "nan", "inf" and "-inf", and read back.
#include <string>
#include <string_view>

namespace engine {

std::string formatNumber(double value);
std::string formatNumber(float value);
std::string formatNumber(int value);

// Whitespace (space, tab, CR, LF, VT, FF) may surround the number and one leading '+' may precede
// it; anything else after the number, an empty text or a value out of the type's range is a failure,
// and `out` is then left unchanged.
bool parseFloat(std::string_view text, float& out);
bool parseDouble(std::string_view text, double& out);
bool parseInt(std::string_view text, int& out);
bool parseInt64(std::string_view text, long long& out);

}  // namespace engine

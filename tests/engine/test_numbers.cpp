#include "engine/numbers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>
#include <string>

namespace {

using engine::formatNumber;
using engine::parseDouble;
using engine::parseFloat;
using engine::parseInt;

TEST(NumbersTest, FormatsShortestRoundTripText) {
    struct FloatCase { float value; const char* text; };
    const FloatCase floats[] = {
        {0.3f, "0.3"}, {2.0f, "2"}, {-1.5f, "-1.5"}, {0.0f, "0"}, {-0.0f, "-0"}, {100.0f, "100"},
        {1e7f, "10000000"}, {123456792.0f, "123456790"}, {0.000001f, "0.000001"}, {1e-7f, "1e-7"},
        {1.25e-7f, "1.25e-7"}, {1e21f, "1e+21"}, {FLT_MAX, "3.4028235e+38"}, {1e-45f, "1e-45"},
        {std::numeric_limits<float>::infinity(), "inf"}, {-std::numeric_limits<float>::infinity(), "-inf"},
        {std::numeric_limits<float>::quiet_NaN(), "nan"}};
    for (const auto& c : floats) EXPECT_EQ(formatNumber(c.value), c.text) << c.text;

    struct DoubleCase { double value; const char* text; };
    const DoubleCase doubles[] = {
        {0.3, "0.3"}, {0.1 + 0.2, "0.30000000000000004"}, {2.0, "2"}, {-1234.5, "-1234.5"},
        {9007199254740993.0, "9007199254740992"}, {1e20, "100000000000000000000"}, {1e21, "1e+21"},
        {0.0000123, "0.0000123"}, {5e-324, "5e-324"}};
    for (const auto& c : doubles) EXPECT_EQ(formatNumber(c.value), c.text) << c.text;

    EXPECT_EQ(formatNumber(-2147483647 - 1), "-2147483648");
}

// Formatting then parsing gives back the same bits, across the whole float range.
TEST(NumbersTest, FloatTextReadsBackBitForBit) {
    for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFull; bits += 65521) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        if (std::isnan(value)) continue;
        float back = 0;
        const std::string text = formatNumber(value);
        ASSERT_TRUE(parseFloat(text, back)) << text;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back), bits) << text;
    }
    for (std::uint64_t bits = 1; bits < 0x7FF0000000000000ull; bits += 0x0000F0E1D2C3B4A5ull) {
        const double value = std::bit_cast<double>(bits);
        double back = 0;
        const std::string text = formatNumber(value);
        ASSERT_TRUE(parseDouble(text, back)) << text;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(back), bits) << text;
    }
}

TEST(NumbersTest, ParsesOnlyWholeNumbers) {
    struct Case { const char* text; bool ok; double value; };
    const Case cases[] = {
        {"1.5", true, 1.5}, {"  1.5  ", true, 1.5}, {"\t-0.25\r\n", true, -0.25}, {"+2", true, 2},
        {" +2.5", true, 2.5}, {"1e3", true, 1000}, {"2E-2", true, 0.02}, {".5", true, 0.5}, {"5.", true, 5},
        {"", false, 0}, {"   ", false, 0}, {"+", false, 0}, {"1,5", false, 0}, {"1.5x", false, 0},
        {"1 2", false, 0}, {"++1", false, 0}, {"+-1", false, 0}, {"- 1", false, 0}, {"0x10", false, 0},
        {"1e", false, 0}, {"abc", false, 0}, {"1.5f", false, 0}};
    for (const auto& c : cases) {
        float f = -99;
        double d = -99;
        EXPECT_EQ(parseFloat(c.text, f), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(parseDouble(c.text, d), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(f, c.ok ? static_cast<float>(c.value) : -99.0f) << '"' << c.text << '"';
        EXPECT_EQ(d, c.ok ? c.value : -99.0) << '"' << c.text << '"';
    }

    float f = 0;
    double d = 0;
    EXPECT_FALSE(parseFloat("1e40", f));  // beyond float
    EXPECT_TRUE(parseDouble("1e40", d));
    EXPECT_EQ(d, 1e40);
    EXPECT_TRUE(parseFloat("inf", f));
    EXPECT_TRUE(std::isinf(f));
    EXPECT_TRUE(parseFloat("-nan", f));
    EXPECT_TRUE(std::isnan(f));
}

TEST(NumbersTest, ParsesIntegers) {
    struct Case { const char* text; bool ok; int value; };
    const Case cases[] = {
        {"42", true, 42}, {" -7 ", true, -7}, {"+3", true, 3}, {"0", true, 0}, {"007", true, 7},
        {"2147483647", true, 2147483647}, {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0}, {"-2147483649", false, 0}, {"4.0", false, 0}, {"1e3", false, 0},
        {"", false, 0}, {"12a", false, 0}, {"+-3", false, 0}, {"0x1F", false, 0}, {"1 000", false, 0}};
    for (const auto& c : cases) {
        int out = -99;
        EXPECT_EQ(parseInt(c.text, out), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(out, c.ok ? c.value : -99) << '"' << c.text << '"';
    }
}

// Runs with a decimal-comma locale when the machine has one.
TEST(NumbersTest, IgnoresTheProcessLocale) {
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    bool found = false;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "fr_FR",
                             "ru_RU.UTF-8", "nl_NL.UTF-8", "es_ES.UTF-8", "it_IT.UTF-8"}) {
        if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',') {
            std::locale::global(std::locale(name));
            found = true;
            break;
        }
    }
    if (!found) {
        std::setlocale(LC_ALL, previous.c_str());
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }

    const std::string half = formatNumber(0.5f);
    const std::string big = formatNumber(1234567.25);
    float f = 0;
    double d = 0;
    const bool readDot = parseFloat("0.75", f) && parseDouble("-2.5", d);
    float unchanged = 1;
    const bool readComma = parseFloat("0,75", unchanged);

    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, previous.c_str());

    EXPECT_EQ(half, "0.5");
    EXPECT_EQ(big, "1234567.25");
    EXPECT_TRUE(readDot);
    EXPECT_EQ(f, 0.75f);
    EXPECT_EQ(d, -2.5);
    EXPECT_FALSE(readComma);
}

}  // namespace

#include "core/gbk_text.h"
#include "core/text_number.h"

#include <gtest/gtest.h>

using namespace pc;

TEST(GbkText, LiteralAndRoundTrip) {
    EXPECT_EQ(gbk("金额"), "\xBD\xF0\xB6\xEE");
    EXPECT_EQ(&gbk("金额"), &gbk("金额")); // converted once and kept
    EXPECT_EQ(gbk_to_utf8("\xBD\xF0\xB6\xEE"), "金额");
    EXPECT_EQ(utf8_to_gbk("a😀b"), "a?b");  // GBK cannot hold the emoji
    EXPECT_EQ(gbk_to_utf8("a\xFF"), "a?"); // a lone byte that is no character
    EXPECT_EQ(utf8_to_gbk(""), "");
}

TEST(TextNumber, TextToNumber) {
    struct Case {
        std::string text;
        double expected;
    } cases[] = {
        {"0.38", 0.38},
        {"0.38%", 0.38},
        {"abc", 0},
        {"", 0},
        {"  -12.5e2xyz", -1250},
        {"+7", 7},
        {"1e", 1},
        {"1e+", 1},
        {".5", 0.5},
        {"5.", 5},
        {".", 0},
        {"-", 0},
        {"0x1A", 0},
        {"inf", 0},
        {gbk("０．６"), 0.6},
        {gbk("－３"), -3},
        {gbk("　1"), 1}, // the full-width space reads as a space
        {gbk("１２元"), 12},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(text_to_number(c.text), c.expected) << c.text;
    }
}

TEST(TextNumber, TextToInt) {
    struct Case {
        const char* text;
        std::int32_t expected;
    } cases[] = {
        {"7", 7}, {"1.5", 1}, {"", 0}, {"12abc", 12}, {" -3", -3}, {"abc", 0}, {"99999999999", INT32_MAX}};
    for (const auto& c : cases) {
        EXPECT_EQ(text_to_int(c.text), c.expected) << c.text;
    }
}

TEST(TextNumber, NumberToText) {
    EXPECT_EQ(int_to_text(-42), "-42");
    struct DoubleCase {
        double value;
        const char* expected;
    } doubles[] = {
        {1e21, "1e+021"},
        {0.1 + 0.2, "0.3"},
        {100.0, "100"},
        {0.00001, "1e-005"},
        {0.0001, "0.0001"},
        {1234567890123.0, "1234567890123"},
        {12345678901234.0, "1.234567890123e+013"},
        {-2.5, "-2.5"},
        {0.0, "0"},
    };
    for (const auto& c : doubles) {
        EXPECT_EQ(double_to_text(c.value), c.expected) << c.value;
    }
    EXPECT_EQ(float_to_text(23456.78f), "23456.8");
    EXPECT_EQ(float_to_text(2345678.0f), "2.34568e+006");
    EXPECT_EQ(float_to_text(0.0038f), "0.0038");
    EXPECT_EQ(bool_to_text(true), gbk("真"));
    EXPECT_EQ(bool_to_text(false), gbk("假"));
}

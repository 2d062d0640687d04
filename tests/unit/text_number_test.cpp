#include "comma_locale.h"
#include "core/gbk_text.h"
#include "core/text_number.h"
#include "net/json_object.h"
#include "reporting/coupon_stats.h"
#include "reporting/fee_rates.h"
#include "reporting/flow_stats.h"
#include "temp_folder.h"

#include <cstdio>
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

// Under a locale with a decimal comma every number text still has a point and every point still
// reads as one: list cells, totals, the fee rate spliced into the fee update and JSON numbers.
TEST(TextNumber, CommaLocaleChangesNoNumberText) {
    PC_USE_COMMA_LOCALE(comma);
    char printed[16];
    std::snprintf(printed, sizeof printed, "%g", 50.5);
    ASSERT_STREQ(printed, "50,5"); // what the C library itself now writes

    EXPECT_EQ(double_to_text(50.5), "50.5");
    EXPECT_EQ(double_to_text(0.1 + 0.2), "0.3");
    EXPECT_EQ(double_to_text(1e21), "1e+021");
    EXPECT_EQ(double_to_text(1.5e-5), "1.5e-005");
    EXPECT_EQ(float_to_text(0.0038f), "0.0038");
    EXPECT_EQ(float_to_text(23456.78f), "23456.8");
    EXPECT_EQ(text_to_number("50.5"), 50.5);
    EXPECT_EQ(text_to_number("50,5"), 50); // a comma is never a decimal point in a stored text
    EXPECT_EQ(double_to_text(text_to_number("50.5") + text_to_number("0.25")), "50.75");
    EXPECT_EQ(fee_rate_from_text("0.38"), 0.0038f);
    EXPECT_EQ(flow_rate_text(fee_rate_from_text("0.38")), "0.0038");
    EXPECT_EQ(flow_totals({{"50.5", "", "", "0.19", "", "1.25"}, {"0.25", "", "", "0.01", "", ""}}),
              (FlowTotals{"50.75", "0", "0", "0.2", "0", "1.25"}));
    EXPECT_EQ(coupon_column_total({"10.25", "20.25"}), "30.5");

    // sxf.ini keeps the typed percentages and reads them back as the same rates.
    pc::testing::TempFolder folder;
    ASSERT_EQ(store_fee_rates(folder.folder(), "0.38", gbk("０．６%")), FeeRateSave::saved);
    fee_rates() = FeeRates{};
    load_fee_rates(folder.folder());
    EXPECT_EQ(fee_rates().alipay_rate, 0.0038f);
    EXPECT_EQ(fee_rates().wechat_rate, 0.006f);
    EXPECT_EQ(read_fee_rate_texts(folder.folder()).alipay_text, "0.38");
    fee_rates() = FeeRates{};

    JsonObject json;
    json.set_number("amount", 50.5);
    EXPECT_EQ(json.get_json("amount"), "50.5");
    EXPECT_EQ(json.get_text("amount"), "50.5");
    EXPECT_EQ(json.get_number("amount"), 50.5);
}

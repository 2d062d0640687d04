/*
 * Checks how bill fees are computed and chosen: fee_text turns an amount text, a pay class and
 * FeeRates into the fee text at two decimals, or no value for classes without a rate.
 * pay_class_choice maps six radio states to a class. The last test checks fee_text against
 * double_to_text, which it must match.
 */
#include "core/gbk_text.h"
#include "core/text_number.h"
#include "reporting/bills.h"

#include <gtest/gtest.h>

using namespace pc;

TEST(BillsFee, TwoDecimalsFromTheSinglePrecisionRates) {
    struct Case {
        const char* amount;
        const char* rate_percent;
        const char* fee;
    } cases[] = {
        {"100", "0.38", "0.38"}, {"88.88", "0.38", "0.34"}, {"1000", "0.55", "5.5"},
        {"1", "0.6", "0.01"},    {"0.01", "0.6", "0"},      {"50", "0.25", "0.12"},
        {"10", "0.25", "0.02"},  {"-100", "0.38", "-0.38"}, {"abc", "0.38", "0"},
        {"", "0.38", "0"},       {"100", "", "0"},
    };
    // Both classes get the same rate here, so each case checks the Alipay and the WeChat path
    // alike; 88.88 at 0.38 % is 0.337744, written 0.34, and 50 at 0.25 % is 0.125, written 0.12.
    for (const auto& c : cases) {
        FeeRates rates{fee_rate_from_text(c.rate_percent), fee_rate_from_text(c.rate_percent)};
        EXPECT_EQ(fee_text(c.amount, gbk("支付宝"), rates), std::optional<std::string>(c.fee)) << c.amount;
        EXPECT_EQ(fee_text(c.amount, gbk("微信支付"), rates), std::optional<std::string>(c.fee)) << c.amount;
    }
}

TEST(BillsFee, EachClassItsOwnRateAndOthersNone) {
    // The first rate serves 支付宝 and the second 微信支付, as 0.38 and 0.6 on the same amount show.
    FeeRates rates{fee_rate_from_text("0.38"), fee_rate_from_text("0.6")};
    EXPECT_EQ(fee_text("100", gbk("支付宝"), rates), "0.38");
    EXPECT_EQ(fee_text("100", gbk("微信支付"), rates), "0.6");
    EXPECT_EQ(fee_text(gbk("１００"), gbk("微信支付"), rates), "0.6"); // full-width amount
    // Only the two exact class names carry a rate; instalment classes, an empty name or a trailing
    // space give no fee at all.
    for (const char* other : {"支付宝6期", "支付宝12期", "龙支付", "", "支付宝 "}) {
        EXPECT_EQ(fee_text("100", gbk(other), rates), std::nullopt) << other;
    }
}

TEST(BillsChoice, FirstSelectedRadioWins) {
    // Radios in order; the first checked one decides, so the fifth and sixth together give
    // alipay_12.
    const bool none[6] = {};
    const bool fifth_and_sixth[6] = {false, false, false, false, true, true};
    const bool first_and_third[6] = {true, false, true, false, false, false};
    const bool sixth[6] = {false, false, false, false, false, true};
    EXPECT_EQ(pay_class_choice(none), PayClassChoice::none);
    EXPECT_EQ(pay_class_choice(fifth_and_sixth), PayClassChoice::alipay_12);
    EXPECT_EQ(pay_class_choice(first_and_third), PayClassChoice::alipay);
    EXPECT_EQ(pay_class_choice(sixth), PayClassChoice::long_pay);
}

// Fees of whole hundredths are written without the general number formatter; they must read as it
// writes them: at a rate of 100 % every amount of two decimals is its own fee.
TEST(BillsFee, HundredthsReadAsTheNumberFormatterWritesThem) {
    const FeeRates whole{fee_rate_from_text("100"), fee_rate_from_text("100")};
    // n runs 0, 37, 111, 259 and so on, doubling plus 37, up to 20000000 cents; each n adds
    // neighbours one cent, ten cents and 99 cents on, such as 37 and 136.
    for (std::int64_t n = 0; n < 20000000; n = n * 2 + 37) {
        for (std::int64_t cents : {n, n + 1, n + 10, n + 99}) {
            // 136 cents becomes "1.36" and 5 cents "0.05", always two decimals.
            std::string amount = std::to_string(cents / 100) + "." + std::to_string(cents % 100 / 10) +
                                 std::to_string(cents % 10);
            const std::string expected = double_to_text(static_cast<double>(cents) / 100);
            EXPECT_EQ(fee_text(amount, gbk("支付宝"), whole), expected) << amount;
            if (cents != 0) { // "-0.00" is an amount of 0, whose fee is "0"
                EXPECT_EQ(fee_text("-" + amount, gbk("支付宝"), whole),
                          double_to_text(-static_cast<double>(cents) / 100))
                    << amount;
            }
        }
    }
    // -0.001 rounds to a negative zero fee, which must read as the formatter writes -0.0.
    EXPECT_EQ(fee_text("-0.001", gbk("支付宝"), whole), double_to_text(-0.0));
    EXPECT_EQ(fee_text("1e300", gbk("支付宝"), whole), double_to_text(1e300));
}

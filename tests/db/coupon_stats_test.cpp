#include "core/gbk_text.h"
#include "reporting/coupon_stats.h"
#include "test_database.h"
#include "test_rows.h"

using namespace pc;
using pc::test::DatabaseTest;

namespace {

constexpr const char* shop = "2018080158203947";
constexpr const char* start = "1533052800"; // 2018-08-01 00:00:00
constexpr const char* end = "1533139199";   // 2018-08-01 23:59:59

class CouponStatsTest : public DatabaseTest {
  protected:
    void add_coupon(const std::string& shopid, const char* coupon_class, const char* money,
                    const char* time) {
        pc::test::insert_coupon(
            conn,
            {.Shopid = shopid, .code_class = gbk(coupon_class), .money = money, .time = std::stoll(time)});
    }
};

TEST_F(CouponStatsTest, StatementsAsTheServerIsAsked) {
    EXPECT_EQ(build_coupon_statement(conn, CouponMeasure::count, shop, CouponClass::koubei, start, end),
              gbk("SELECT MIN(code_class),count(*) FROM zqv_shop_code WHERE Shopid = '2018080158203947' AND "
                  "code_class = '口碑券' AND time between 1533052800 AND 1533139199"));
    EXPECT_EQ(build_coupon_statement(conn, CouponMeasure::sum, shop, CouponClass::wetuan, start, end),
              gbk("SELECT SUM(money) FROM zqv_shop_code WHERE Shopid = '2018080158203947' AND "
                  "code_class = '微团券' AND time between 1533052800 AND 1533139199"));
    EXPECT_EQ(build_coupon_statement(conn, CouponMeasure::sum, "a'b", CouponClass::dianping, start, end),
              gbk("SELECT SUM(money) FROM zqv_shop_code WHERE Shopid = 'a\\'b' AND "
                  "code_class = '点评团购券' AND time between 1533052800 AND 1533139199"));
}

TEST_F(CouponStatsTest, RowsCountAndSumEachClassInTheRange) {
    add_coupon(shop, "微团券", "23456.78", "1533052800"); // first second of the range
    add_coupon(shop, "口碑券", "10", "1533100000");
    add_coupon(shop, "口碑券", "20.5", "1533139199"); // last second of the range
    add_coupon(shop, "口碑券", "99", "1533139200");   // just after
    add_coupon(shop, "点评团购券", "12.50", "1533100000");
    add_coupon(shop, "点评团购券", "18", "1533100001");
    add_coupon("other", "微团券", "7", "1533100000");

    const MerchantCache cache{.entries = {{shop, gbk("一号店"), "", ""}, {"none", "empty", "", ""}}};
    // As a current MySQL server takes statements by default: a bare column beside an aggregate
    // without GROUP BY would be refused.
    ASSERT_TRUE(db_execute(conn, "SET SESSION sql_mode = 'ONLY_FULL_GROUP_BY,STRICT_TRANS_TABLES'"));
    const auto found = coupon_stats_rows(conn, cache, start, end);
    ASSERT_TRUE(found);
    const auto& rows = *found;
    ASSERT_EQ(rows.size(), 2u);
    // The float amount shows six digits; the dianping sum keeps the column's two decimals.
    EXPECT_EQ(rows[0],
              (std::vector<std::string>{shop, gbk("一号店"), "23456.8", "1", "30.5", "2", "30.50", "2"}));
    // Nothing in the range: zeros, and an empty dianping amount (the SUM of nothing read as text).
    EXPECT_EQ(rows[1], (std::vector<std::string>{"none", "empty", "0", "0", "0", "0", "", "0"}));
}

// A lost connection gives no rows at all, never a row of zeros.
TEST_F(CouponStatsTest, FailedStatementGivesNoRows) {
    add_coupon(shop, "微团券", "1", "1533100000");
    const MerchantCache cache{.entries = {{shop, "a", "", ""}, {"2", "b", "", ""}}};
    EXPECT_FALSE(coupon_stats_rows(DbConnection{}, cache, start, end));

    DbConnection killed = open_database(params);
    ASSERT_TRUE(db_execute(conn, "KILL " + pc::test::query_scalar(killed, "SELECT CONNECTION_ID()")));
    EXPECT_FALSE(coupon_stats_rows(killed, cache, start, end));
}

TEST(CouponColumnTotal, AddsTheShownTexts) {
    struct Case {
        std::vector<std::string> cells;
        std::string total;
    };
    const Case cases[] = {
        {{}, ""},
        {{"0"}, "0"},
        {{"3", "0", "9"}, "12"},
        {{"10.25", "20.25"}, "30.5"},
        {{"30.50", ""}, "30.5"}, // an empty dianping amount counts 0
        {{"0.1", "0.2"}, "0.3"},
        {{"23456.8", "1"}, "23457.8"},
        {{"2.34568e+006", "1"}, "2345681"},
        {{"1e+013", "1"}, "1e+013"}, // each partial sum is cut to 13 digits
    };
    for (const auto& c : cases) {
        EXPECT_EQ(coupon_column_total(c.cells), c.total) << ::testing::PrintToString(c.cells);
    }
}

TEST(CouponAmountText, RemovesEveryYuanCharacterOnly) {
    const std::string yuan = gbk("元");
    EXPECT_EQ(remove_yuan("12.50" + yuan), "12.50");
    EXPECT_EQ(remove_yuan(yuan + "1" + yuan + yuan + "2"), "12");
    EXPECT_EQ(remove_yuan(""), "");
    // The bytes of "元" across two other characters are no match.
    const std::string straddling = std::string("\xB0") + yuan + "\xA1";
    EXPECT_EQ(remove_yuan(straddling), straddling);
}

} // namespace

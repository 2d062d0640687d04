/*
 * Runs the bills and refund list reads against a test database. SetUp gives provider p three
 * merchants, two sharing one shop name with provider q's merchant 0, puts thirteen payments on A1
 * that vary in pay class, status, time, shop name or time unit, and adds refunds on several shop
 * ids. Each test builds a statement with build_bills_statement or build_refund_statement, runs it
 * through payment_list_rows or refund_list_rows with the fixture's fee rates, and compares columns
 * of the rows; a failed read gives no rows and leaves its text in failure.
 */
#include "core/gbk_text.h"
#include "reporting/bills.h"
#include "test_database.h"
#include "test_rows.h"

using namespace pc;
using pc::test::DatabaseTest;

namespace {

// A refund of pay class w, paid and refunded in full.
struct RefundRowValues {
    const char* shopid;
    const char* trade;
    const char* money;
    const char* pay_time;
    const char* refund_time;
};

class BillsTest : public DatabaseTest {
  protected:
    // The first rate gives Alipay fees and the second WeChat Pay fees: 100 at 0.38 percent is
    // 0.38, and 1 at 0.6 percent is 0.006, shown as 0.01.
    FeeRates rates{fee_rate_from_text("0.38"), fee_rate_from_text("0.6")};
    LoginState p = pc::test::main_account_of("p");
    std::string failure; // what a failed list read would tell the user

    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // A1, B2 and q's merchant 0 share this GBK shop name, so only the shop id keeps the
        // providers' rows apart.
        const std::string shop = gbk("一号店");
        // Provider q has a merchant of the same name, with payments and refunds of its own.
        using namespace pc::test;
        insert_merchant(conn, {.shopid = "B2", .shopname = shop, .cj_name = "p"});
        insert_merchant(conn, {.shopid = "A1", .shopname = shop, .cj_name = "p"});
        insert_merchant(conn, {.shopid = "C3", .shopname = "other", .cj_name = "p"});
        insert_merchant(conn, {.shopid = "0", .shopname = shop, .cj_name = "q"});
        // One paid and one unpaid payment of q's merchant, at the same time and under the same
        // name as p's.
        for (const auto& [id, status] : {std::pair{"q1", "已支付"}, std::pair{"q2", "未支付"}}) {
            insert_payment(conn, {.Shopid = "0",
                                  .Shoppayid = id,
                                  .Payclass = gbk("支付宝"),
                                  .Money = "9",
                                  .Time = 1533052800,
                                  .Shopname = shop,
                                  .status = gbk(status)});
        }
        // Every A1 payment has the same worker id and name; only the arguments vary.
        auto pay = [&](const char* id, const char* pay_class, const char* money, std::int64_t time,
                       const std::string& name, const char* status) {
            insert_payment(conn, {.Shopid = "A1",
                                  .Shoppayid = id,
                                  .Payclass = gbk(pay_class),
                                  .Money = money,
                                  .Time = time,
                                  .Shopname = name,
                                  .Workid = "7",
                                  .Name = "Li",
                                  .status = gbk(status)});
        };
        // The window used below is 1533052800 to 1533139199; p6 (in milliseconds) and p8 fall
        // outside it, and p7 is under another shop name.
        pay("p1", "支付宝", "100", 1533052800, shop, "已支付");
        pay("p2", "微信支付", "1", 1533052900, shop, "已支付");
        pay("p3", "支付宝6期", "50", 1533053000, shop, "已支付");
        pay("p4", "龙支付", "20", 1533053100, shop, "已支付");
        pay("p5", "支付宝", "30", 1533053200, shop, "未支付");
        pay("p6", "支付宝", "40", 1533052800000, shop, "已支付"); // milliseconds
        pay("p7", "支付宝", "60", 1533052800, "other", "已支付");
        pay("p8", "支付宝", "70", 1633052800, shop, "已支付");
        pay("p9", "微信支付", "2", 1533053300, shop, "未支付");
        pay("p10", "支付宝12期", "3", 1533053400, shop, "已支付");
        pay("p11", "支付宝12期", "4", 1533053500, shop, "未支付");
        pay("p12", "龙支付", "5", 1533053600, shop, "未支付");
        pay("p13", "支付宝6期", "6", 1533053700, shop, "关闭");
        // The one refund an A1 list for that day finds: paid 100, refunded 50.
        insert_refund(conn, {.shopid = "A1",
                             .out_trade_no = "p1",
                             .pay_class = gbk("支付宝"),
                             .pay_money = "100",
                             .pay_time = "2018-08-01 00:00:00",
                             .refund_money = "50",
                             .refund_time = "2018-08-01 10:00:00"});
        // Each of these misses that list on one point: shop B2, a refund time two days later,
        // provider q's shop 0, or a blank shop id.
        const RefundRowValues refunds[] = {
            {"B2", "x", "5", "as stored", "2018-08-01 11:00:00"},
            {"A1", "late", "5", "", "2018-08-03 10:00:00"},
            {"0", "q1", "9", "", "2018-08-01 10:00:00"},
            {"", "blank", "9", "", "2018-08-01 10:00:00"},
        };
        for (const auto& r : refunds) {
            insert_refund(conn, {.shopid = r.shopid,
                                 .out_trade_no = r.trade,
                                 .pay_class = "w",
                                 .pay_money = r.money,
                                 .pay_time = r.pay_time,
                                 .refund_money = r.money,
                                 .refund_time = r.refund_time});
        }
    }

    // The rows as plain texts; a failed statement gives one row holding "failed".
    static TextTable rows_of(const std::optional<PackedRows>& rows) {
        if (!rows) {
            // A single "failed" row keeps a failed read from comparing equal to an empty or
            // expected column.
            return {{"failed"}};
        }
        TextTable out;
        for (std::size_t r = 0; r < rows->size(); ++r) {
            out.push_back(rows->row(r));
        }
        return out;
    }

    static std::vector<std::string> column(const TextTable& rows, std::size_t c) {
        std::vector<std::string> out;
        for (const auto& r : rows) {
            // A short row gives "" rather than reading past its end.
            out.push_back(c < r.size() ? r[c] : "");
        }
        return out;
    }
};

} // namespace

TEST_F(BillsTest, StatementsExactly) {
    // Texts are quoted and escaped with a backslash through the connection, so a'b becomes a\'b.
    EXPECT_EQ(
        build_bills_statement(conn, BillsSubList::paid, PayClassChoice::alipay, "1533052800", "1533139199",
                              gbk("一号店"), "A1"),
        gbk("SELECT * FROM zqv_shop_paylog WHERE Time between 1533052800 and 1533139199 and status='已支付' "
            "and Payclass='支付宝' and shopname = '一号店' and Shopid = 'A1'"));
    // The failed sub-list takes every status other than the paid one.
    EXPECT_EQ(
        build_bills_statement(conn, BillsSubList::failed, PayClassChoice::every, "1", "2", "a'b", "c'd"),
        gbk("SELECT * FROM zqv_shop_paylog WHERE Time between 1 and 2 and status!='已支付' and shopname = "
            "'a\\'b' and Shopid = 'c\\'d'"));
    // The long-pay choice has no piece on the failed list, and no choice gives no piece at all;
    // both give no statement.
    EXPECT_EQ(
        build_bills_statement(conn, BillsSubList::failed, PayClassChoice::long_pay, "1", "2", "x", "A1"),
        std::nullopt);
    EXPECT_EQ(build_bills_statement(conn, BillsSubList::paid, PayClassChoice::none, "1", "2", "x", "A1"),
              std::nullopt);
    EXPECT_EQ(build_refund_statement(conn, "2018-08-01 00:00:00", "2018-08-02 00:00:00", "A'1"),
              "SELECT * FROM lanxiu_refund_log WHERE refund_time between '2018-08-01 00:00:00' and "
              "'2018-08-02 00:00:00' and shopid = 'A\\'1'");
}

TEST_F(BillsTest, PaidRowsOfEveryClassWithFeesOnlyForTwo) {
    auto statement = build_bills_statement(conn, BillsSubList::paid, PayClassChoice::every, "1533052800",
                                           "1533139199", gbk("一号店"), "A1");
    // Dereferencing is sound here because every choice gives a paid-list statement, as the class
    // test below confirms.
    TextTable rows = rows_of(payment_list_rows(conn, *statement, rates, failure));
    // Not the unpaid, the 13-digit, the other shop, the later one or provider q's of the same name.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(column(rows, 2), (std::vector<std::string>{"p1", "p2", "p3", "p4", "p10"}));
    // Only Alipay and WeChat Pay rows carry a fee; the instalment and long-pay rows leave it
    // empty.
    EXPECT_EQ(column(rows, 4), (std::vector<std::string>{"0.38", "0.01", "", "", ""}));
    ASSERT_EQ(rows[0].size(), 11u);
    EXPECT_EQ(rows[0][0], "A1");
    EXPECT_EQ(rows[0][1], gbk("支付宝"));
    // Money is shown with two decimals.
    EXPECT_EQ(rows[0][3], "100.00");
    EXPECT_EQ(rows[0][5], "2018-08-01 00:00:00");
    EXPECT_EQ(rows[0][6], "Li");
    EXPECT_EQ(rows[0][7], gbk("一号店"));
    EXPECT_EQ(rows[0][8], "7");
    EXPECT_EQ(rows[0][9], "");
    EXPECT_EQ(rows[0][10], gbk("已支付"));

    auto failed = build_bills_statement(conn, BillsSubList::failed, PayClassChoice::alipay, "1533052800",
                                        "1533139199", gbk("一号店"), "A1");
    // Payclass is matched exactly, so the unpaid instalment rows p11 and p13 are not counted as
    // Alipay.
    EXPECT_EQ(column(rows_of(payment_list_rows(conn, *failed, rates, failure)), 2),
              std::vector<std::string>{"p5"});
    // Provider q sees its own payments under the shared name, and none of p's.
    auto q_paid = build_bills_statement(conn, BillsSubList::paid, PayClassChoice::every, "1533052800",
                                        "1533139199", gbk("一号店"), "0");
    EXPECT_EQ(column(rows_of(payment_list_rows(conn, *q_paid, rates, failure)), 2),
              std::vector<std::string>{"q1"});

    // Without fee rates every Alipay or WeChat Pay fee is "0".
    EXPECT_EQ(column(rows_of(payment_list_rows(conn, *statement, FeeRates{}, failure)), 4),
              (std::vector<std::string>{"0", "0", "", "", ""}));
}

TEST_F(BillsTest, RefundsOfTheChosenShopId) {
    DbConnection none;
    // The refund window is given as date texts, not as seconds.
    TextTable rows = rows_of(refund_list_rows(
        conn, build_refund_statement(conn, "2018-08-01 00:00:00", "2018-08-02 00:00:00", "A1"), rates,
        failure));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][2], "p1");
    // The money and fee come from the paid amount, 100 at 0.38 percent, not from the 50 refunded.
    EXPECT_EQ(rows[0][3], "100.00");
    EXPECT_EQ(rows[0][4], "0.38");
    EXPECT_EQ(rows[0][5], "2018-08-01 00:00:00");
    EXPECT_EQ(rows[0][6], "");
    EXPECT_EQ(rows[0][10], gbk("已退款"));
    // A connection never opened gives no rows.
    EXPECT_EQ(refund_list_rows(none, "SELECT 1", rates, failure), std::nullopt);
}

// Each of the six class radios on each sub-list finds exactly the rows of its piece.
TEST_F(BillsTest, EveryClassPieceOnBothLists) {
    using Orders = std::vector<std::string>;
    struct Case {
        PayClassChoice choice;
        Orders paid;
        std::optional<Orders> failed; // none: the failed list has no piece for the choice
    } cases[] = {
        {PayClassChoice::alipay, {"p1"}, Orders{"p5"}},
        {PayClassChoice::wechat, {"p2"}, Orders{"p9"}},
        {PayClassChoice::every, {"p1", "p2", "p3", "p4", "p10"}, Orders{"p5", "p9", "p11", "p12", "p13"}},
        {PayClassChoice::alipay_6, {"p3"}, Orders{"p13"}},
        {PayClassChoice::alipay_12, {"p10"}, Orders{"p11"}},
        {PayClassChoice::long_pay, {"p4"}, std::nullopt},
    };
    for (const Case& c : cases) {
        // The choice's number tags failure messages.
        const int choice = static_cast<int>(c.choice);
        for (BillsSubList list : {BillsSubList::paid, BillsSubList::failed}) {
            auto statement =
                build_bills_statement(conn, list, c.choice, "1533052800", "1533139199", gbk("一号店"), "A1");
            const std::optional<Orders>& expected = list == BillsSubList::paid ? c.paid : c.failed;
            // ASSERT, so expected is never dereferenced when it has no value.
            ASSERT_EQ(statement.has_value(), expected.has_value()) << choice;
            if (statement) {
                EXPECT_EQ(column(rows_of(payment_list_rows(conn, *statement, rates, failure)), 2), *expected)
                    << choice << (list == BillsSubList::paid ? " paid" : " failed");
            }
        }
    }
}

// A statement that fails, at once or on a connection killed under it, gives no rows at all rather
// than an empty list.
TEST_F(BillsTest, FailedStatementsGiveNoRows) {
    EXPECT_EQ(payment_list_rows(conn, "SELECT * FROM no_such_table", rates, failure), std::nullopt);
    // rfind at 0 tests for a prefix: the text starts with the GBK failure words and carries the
    // server's error, which names the table.
    EXPECT_EQ(failure.rfind(gbk("数据库操作失败："), 0), 0u);
    EXPECT_NE(failure.find("no_such_table"), std::string::npos);
    EXPECT_EQ(refund_list_rows(conn, "SELECT * FROM no_such_table", rates, failure), std::nullopt);

    // A second connection is killed from the first, so victim is still an object but its session
    // is gone.
    DbConnection victim = open_database(params);
    ASSERT_TRUE(victim);
    const std::string id = pc::test::query_scalar(victim, "SELECT CONNECTION_ID()");
    ASSERT_TRUE(db_execute(conn, "KILL " + id));
    // The statement is built on the live connection, which only quotes and escapes; it fails when
    // run on victim.
    auto statement = build_bills_statement(conn, BillsSubList::paid, PayClassChoice::every, "1533052800",
                                           "1533139199", gbk("一号店"), "A1");
    EXPECT_EQ(payment_list_rows(victim, *statement, rates, failure), std::nullopt);
}

// A result that lacks any one column the list reads fails as a whole, naming the first one missing;
// with every column there (in any order, with others beside them) the rows are read.
TEST_F(BillsTest, ResultWithoutAColumnTheListReadsGivesNoRows) {
    const std::vector<std::string> paid = {"Shopid", "Payclass", "Shoppayid", "Money", "Time",
                                           "Name",   "Shopname", "Workid",    "status"};
    const std::vector<std::string> refunded = {"shopid", "pay_class", "out_trade_no", "pay_money",
                                               "pay_time"};
    // Each column is prepended, so the list ends up in reverse order followed by `other`; the
    // column at `renamed` is aliased to other, so its name is missing from the result, and renamed
    // equal to the size renames none.
    auto select = [](const std::vector<std::string>& columns, std::size_t renamed, const char* table,
                     const char* other) {
        std::string fields = other;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            fields = columns[i] + (i == renamed ? " AS other" : "") + ", " + fields;
        }
        return "SELECT " + fields + " FROM " + table;
    };
    for (std::size_t i = 0; i < paid.size(); ++i) {
        // Cleared so the text compared comes from this call alone.
        failure.clear();
        EXPECT_EQ(payment_list_rows(conn, select(paid, i, "zqv_shop_paylog", "sxf"), rates, failure),
                  std::nullopt)
            << paid[i];
        EXPECT_EQ(failure, bills_missing_column_text(paid[i]));
    }
    for (std::size_t i = 0; i < refunded.size(); ++i) {
        failure.clear();
        EXPECT_EQ(
            refund_list_rows(conn, select(refunded, i, "lanxiu_refund_log", "refund_money"), rates, failure),
            std::nullopt)
            << refunded[i];
        EXPECT_EQ(failure, bills_missing_column_text(refunded[i]));
    }
    EXPECT_EQ(bills_missing_column_text("Money"), gbk("数据库操作失败：查询结果中没有Money列"));
    const auto rows =
        payment_list_rows(conn, select(paid, paid.size(), "zqv_shop_paylog", "sxf"), rates, failure);
    ASSERT_TRUE(rows);
    // All fifteen payment rows: thirteen of A1 and two of q.
    EXPECT_EQ(rows->size(), 15u);
    const auto refunds = refund_list_rows(
        conn, select(refunded, refunded.size(), "lanxiu_refund_log", "refund_money"), rates, failure);
    ASSERT_TRUE(refunds);
    // All five refund rows, whatever their shop or time.
    EXPECT_EQ(refunds->size(), 5u);
}

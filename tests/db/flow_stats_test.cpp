#include "core/gbk_text.h"
#include "reporting/flow_stats.h"
#include "test_database.h"
#include "test_rows.h"

#include "../unit/temp_folder.h"

#include <fstream>
#include <functional>
#include <optional>

using namespace pc;
using pc::test::DatabaseTest;
using pc::test::insert_channel_config;
using pc::test::insert_merchant;

namespace {

constexpr const char* shop_a = "2018080158203947";
constexpr const char* shop_b = "2018080158203948";
constexpr const char* from = "1533052800"; // 2018-08-01 00:00:00
constexpr const char* to = "1533139199";   // 2018-08-01 23:59:59

// A page held in memory, with the order of what the run did to it.
class MemoryPage final : public FlowStatsPageAccess {
  public:
    std::string start = "2018-08-01 00:00:00";
    std::string end = "2018-08-01 23:59:59";
    bool ticked = false;
    std::vector<FlowStatsRow> rows{FlowStatsRow{"left from before"}};
    std::optional<FlowTotals> totals;
    std::vector<std::string> events;
    std::vector<std::string> failures;
    std::vector<std::string> notices;
    // Called with the number of each pause, from 1.
    std::function<void(int)> on_pause;
    int pauses = 0;

    std::string start_box_text() override { return start; }
    std::string end_box_text() override { return end; }
    bool fee_update_ticked() override { return ticked; }
    void clear_list() override {
        rows.clear();
        events.push_back("clear");
    }
    void add_rows(std::span<const FlowStatsRow> finished) override {
        rows.insert(rows.end(), finished.begin(), finished.end());
    }
    void show_totals(const FlowTotals& t) override {
        totals = t;
        events.push_back("totals");
    }
    void offer_export(bool offered) override { events.push_back(offered ? "export" : "no export"); }
    void close_wait_window() override { events.push_back("wait closed"); }
    void show_failure(const std::string& text) override {
        failures.push_back(text);
        events.push_back("failure");
    }
    void show_notice(const std::string& text) override {
        notices.push_back(text);
        events.push_back("notice");
    }
    void pause() override {
        if (on_pause) {
            on_pause(++pauses);
        }
    }

    std::vector<std::string> row(std::size_t r) const {
        const FlowStatsRow& cells = rows.at(r);
        return {cells.begin(), cells.end()};
    }
};

class FlowStatsTest : public DatabaseTest {
  protected:
    MerchantCache cache;
    LoginState account = pc::test::main_account_of("p");

    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // Both merchants are provider p's, shop_a assigned to its sub-account sub1.
        insert_merchant(conn,
                        {.shopid = shop_a, .shopname = gbk("一号店"), .cj_name = "p", .sub_admin = "sub1"});
        insert_merchant(conn, {.shopid = shop_b, .shopname = "B", .cj_name = "p"});
        cache.entries = {{shop_a, gbk("一号店"), "p", "sub1"}, {shop_b, "B", "p", ""}};
        fee_rates() = FeeRates{};
    }

    void TearDown() override { fee_rates() = FeeRates{}; }

    // Rates in force as read from sxf.ini as numbers.
    static void set_rates(float alipay, float wechat) {
        fee_rates() = FeeRates{alipay, wechat, FeeRateFault::none, FeeRateFault::none};
    }

    void pay(const char* shopid, const char* pay_class, const char* money, const char* time,
             const char* status = "已支付", const char* sxf = "0") {
        pc::test::insert_payment(conn, {.Shopid = shopid,
                                        .Payclass = gbk(pay_class),
                                        .Money = money,
                                        .Time = std::stoll(time),
                                        .status = gbk(status),
                                        .sxf = sxf});
    }

    void refund(const char* shopid, const char* money, const char* time) {
        pc::test::insert_refund(conn, {.shopid = shopid, .refund_money = money, .refund_time = time});
    }

    DbConnection second_connection() { return open_database(params); }
};

TEST_F(FlowStatsTest, StatementsAsTheServerIsAsked) {
    const auto s = flow_row_statements(conn, shop_a, from, to, "2018-08-01 00:00:00", "2018-08-01 23:59:59");
    const std::string tail = gbk("' AND status = '已支付' AND time between 1533052800 AND 1533139199");
    EXPECT_EQ(s[0],
              gbk("SELECT SUM(money) FROM zqv_shop_paylog WHERE Shopid = '2018080158203947' AND Payclass = "
                  "'支付宝") +
                  tail);
    EXPECT_EQ(s[1],
              "SELECT koubei_shopid FROM zqv_shop_tools WHERE shopid = '2018080158203947' AND cj_name IN "
              "(SELECT cj_name FROM zqv_shop_member WHERE shopid = '2018080158203947')");
    EXPECT_EQ(s[2],
              gbk("SELECT SUM(sxf) FROM zqv_shop_paylog WHERE Shopid = '2018080158203947' AND Payclass = "
                  "'支付宝") +
                  tail);
    EXPECT_EQ(s[3],
              gbk("SELECT SUM(sxf) FROM zqv_shop_paylog WHERE Shopid = '2018080158203947' AND Payclass = "
                  "'微信支付") +
                  tail);
    EXPECT_EQ(
        s[4],
        gbk("SELECT SUM(money) FROM zqv_shop_paylog WHERE  Shopid = '2018080158203947' AND (Payclass = "
            "'支付宝6期' OR Payclass = '支付宝12期')  AND status = '已支付' AND time between 1533052800 "
            "AND 1533139199"));
    EXPECT_EQ(s[5],
              gbk("SELECT SUM(money) FROM zqv_shop_paylog WHERE Shopid = '2018080158203947' AND Payclass = "
                  "'微信支付") +
                  tail);
    EXPECT_EQ(s[6],
              gbk("SELECT SUM(money) FROM zqv_shop_paylog WHERE Shopid = '2018080158203947' AND Payclass = "
                  "'龙支付") +
                  tail);
    EXPECT_EQ(s[7], "SELECT SUM(refund_money) FROM lanxiu_refund_log WHERE Shopid = '2018080158203947' AND "
                    "refund_time between '2018-08-01 00:00:00' AND '2018-08-01 23:59:59'");
    EXPECT_EQ(
        flow_fee_update_statement(conn, account, "0.0038", shop_a, FlowPayClass::alipay, from, to),
        gbk("UPDATE zqv_shop_paylog SET sxf = ROUND(Money*0.0038,2) WHERE Shopid = '2018080158203947' AND "
            "Payclass = '支付宝") +
            tail +
            " AND Shopid IN (SELECT shopid FROM zqv_shop_member WHERE cj_name = 'p' AND HEX(cj_name) = "
            "HEX('p'))");
    EXPECT_EQ(
        flow_fee_update_statement(conn, pc::test::sub_account_of("o'p", "s"), "0", shop_a,
                                  FlowPayClass::wechat, from, to),
        gbk("UPDATE zqv_shop_paylog SET sxf = ROUND(Money*0,2) WHERE Shopid = '2018080158203947' AND "
            "Payclass = '微信支付") +
            tail +
            " AND Shopid IN (SELECT shopid FROM zqv_shop_member WHERE sub_admin = 's' AND HEX(sub_admin) "
            "= HEX('s') AND cj_name = 'o\\'p' AND HEX(cj_name) = HEX('o\\'p'))");
}

TEST_F(FlowStatsTest, ValuesFromTheBoxesAreEscaped) {
    const auto s = flow_row_statements(conn, "x' OR '1", from, to, "a'", "b");
    EXPECT_EQ(s[1], "SELECT koubei_shopid FROM zqv_shop_tools WHERE shopid = 'x\\' OR \\'1' AND cj_name IN "
                    "(SELECT cj_name FROM zqv_shop_member WHERE shopid = 'x\\' OR \\'1')");
    // The shop id is quoted in the fee sums as everywhere.
    EXPECT_EQ(s[2].rfind("SELECT SUM(sxf) FROM zqv_shop_paylog WHERE Shopid = 'x\\' OR \\'1' AND ", 0), 0u);
    EXPECT_NE(s[7].find("refund_time between 'a\\'' AND 'b'"), std::string::npos);
}

// The run puts the fixed texts together once and asks for each merchant's statements in turn: a
// merchant's statements hold its own shop id only, whatever came before.
TEST_F(FlowStatsTest, OneRunsStatementsForMerchantAfterMerchant) {
    const FlowRowStatements run(conn, from, to, "2018-08-01 00:00:00", "b'");
    for (const char* shopid : {"2018080158203947", "x' OR '1", "", "2018080158203947", "7"}) {
        SCOPED_TRACE(shopid);
        const auto s = run.of(conn, shopid);
        EXPECT_EQ(s, flow_row_statements(conn, shopid, from, to, "2018-08-01 00:00:00", "b'"));
        EXPECT_EQ(s[1], "SELECT koubei_shopid FROM zqv_shop_tools WHERE shopid = '" +
                            db_escape(conn, shopid) +
                            "' AND cj_name IN (SELECT cj_name FROM zqv_shop_member WHERE shopid = '" +
                            db_escape(conn, shopid) + "')");
    }
}

TEST(FlowStatsText, RatesAmountsAndTotals) {
    EXPECT_EQ(flow_rate_text(fee_rate_from_text("0.38")), "0.0038");
    EXPECT_EQ(flow_rate_text(fee_rate_from_text("0.6")), "0.006");
    EXPECT_EQ(flow_rate_text(0.0F), "0");
    EXPECT_EQ(flow_amount_text(12.50), "12.5");
    EXPECT_EQ(flow_amount_text(0.1 + 0.2), "0.3");
    EXPECT_EQ(flow_totals({}), FlowTotals{});
    EXPECT_EQ(flow_totals({{"0.1", "", "1", "0.38", "", "5"}, {"0.2", "0", "2.5", "", "", "x"}}),
              (FlowTotals{"0.3", "0", "3.5", "0.38", "0", "5"}));
}

TEST_F(FlowStatsTest, RowsAndTotalsFromThePaymentsInTheRange) {
    pay(shop_a, "支付宝", "0.1", "1533052800", "已支付", "0.05");
    pay(shop_a, "支付宝", "50", "1533139200");           // after the range
    pay(shop_a, "支付宝", "60", "1533100000", "未支付"); // not paid
    pay(shop_a, "支付宝6期", "30", "1533100000");
    pay(shop_a, "支付宝12期", "20", "1533100000");
    pay(shop_a, "微信支付", "12.50", "1533139199", "已支付", "0.08");
    pay(shop_a, "龙支付", "7", "1533100000");
    pay(shop_b, "支付宝", "0.2", "1533100000", "已支付", "0.01");
    refund(shop_a, "3.5", "2018-08-01 10:00:00");
    refund(shop_a, "100", "2018-08-02 10:00:00");
    // shop_a's configuration row is its provider's; the one under shop_b another provider wrote.
    insert_channel_config(conn, {.koubei_shopid = "K1", .shopid = shop_a, .cj_name = "p"});
    insert_channel_config(conn, {.koubei_shopid = "K2", .shopid = shop_b, .cj_name = "q"});

    MemoryPage page;
    flow_statistics_worker(page, account, cache, second_connection());
    ASSERT_EQ(page.rows.size(), 2u);
    EXPECT_EQ(page.row(0), (std::vector<std::string>{shop_a, gbk("一号店"), "0.1", "50", "12.5", "7", "sub1",
                                                     "0.05", "0.08", "K1", "3.5"}));
    // Nothing but a small Alipay payment: zeros, and no Koubei store of its own.
    EXPECT_EQ(page.row(1),
              (std::vector<std::string>{shop_b, "B", "0.2", "0", "0", "0", "", "0.01", "0", "", "0"}));
    // Long Pay has no total.
    EXPECT_EQ(page.totals, (FlowTotals{"0.3", "50", "12.5", "0.06", "0.08", "3.5"}));
    EXPECT_EQ(page.events, (std::vector<std::string>{"clear", "totals", "export", "wait closed"}));
    // Not ticked: the stored fees stay as they are.
    EXPECT_EQ(scalar("SELECT SUM(sxf) FROM zqv_shop_paylog"), "0.14");
}

TEST_F(FlowStatsTest, TickedRecomputesTheFeesFromTheRates) {
    pay(shop_a, "支付宝", "100", "1533100000", "已支付", "9");
    pay(shop_a, "微信支付", "100", "1533100000", "已支付", "9");
    pay(shop_a, "支付宝", "100", "1533139200", "已支付", "9"); // outside the range: kept
    set_rates(fee_rate_from_text("0.38"), 0.0F);               // the WeChat Pay rate read as 0

    MemoryPage page;
    page.ticked = true;
    flow_statistics_worker(page, account, cache, second_connection());
    EXPECT_EQ(page.row(0)[7], "0.38");
    EXPECT_EQ(page.row(0)[8], "0");
    // In GBK order 微信支付 sorts before 支付宝.
    EXPECT_EQ(scalar("SELECT GROUP_CONCAT(sxf ORDER BY Payclass, Time) FROM zqv_shop_paylog"),
              "0.00,0.38,9.00");
}

TEST_F(FlowStatsTest, NoMerchantsGiveEmptyTotals) {
    MemoryPage page;
    flow_statistics_worker(page, account, MerchantCache{}, second_connection());
    EXPECT_TRUE(page.rows.empty());
    EXPECT_EQ(page.totals, FlowTotals{});
    EXPECT_EQ(page.events, (std::vector<std::string>{"clear", "totals", "export", "wait closed"}));
}

TEST_F(FlowStatsTest, NoConnectionLeavesTheListEmptyAndSaysSo) {
    pay(shop_a, "支付宝", "100", "1533100000");
    set_rates(fee_rate_from_text("0.38"), 0.0F);
    MemoryPage page;
    page.ticked = true;
    flow_statistics_worker(page, account, cache, DbConnection{});
    EXPECT_TRUE(page.rows.empty());
    EXPECT_EQ(page.totals, FlowTotals{});
    EXPECT_EQ(page.events,
              (std::vector<std::string>{"clear", "totals", "no export", "wait closed", "failure"}));
    EXPECT_EQ(page.failures, (std::vector<std::string>{gbk("数据库连接失败，请检查网络或稍后重试！")}));
}

// The worker's connection is killed from a second one during a pause: the run stops there, shows no
// row and no zeros, and says why; a recomputation says how far it got.
TEST_F(FlowStatsTest, KilledConnectionStopsTheRunAndSaysSo) {
    struct Case {
        bool ticked;
        int kill_at_pause; // with the box ticked, pauses 1-3 precede the fee updates, 4-6 the rows
        std::string fees_after;
        const char* note; // in the message, or "" for none
    };
    const Case cases[] = {
        {true, 2, "0.38,9.00,9.00", "手续费更新未完成：1/3 个商户已更新"},
        // After the last fee update: every merchant's fees stand, and the message says so.
        {true, 4, "0.38,0.38,0.38", "统计未完成，但手续费已更新：3/3 个商户"},
        {true, 6, "0.38,0.38,0.38", "统计未完成，但手续费已更新：3/3 个商户"},
        {false, 2, "9.00,9.00,9.00", ""},
    };
    insert_merchant(conn, {.shopid = "2018080158203949", .cj_name = "p"});
    cache.entries = {{shop_a, "A", "", ""}, {shop_b, "B", "", ""}, {"2018080158203949", "C", "", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kill_at_pause);
        ASSERT_TRUE(db_execute(conn, "DELETE FROM zqv_shop_paylog"));
        for (const MerchantCacheEntry& merchant : cache.entries) {
            pay(merchant.cache_shopid.c_str(), "支付宝", "100", "1533100000", "已支付", "9");
        }
        set_rates(fee_rate_from_text("0.38"), 0.0F);
        DbConnection worker = second_connection();
        const std::string id = pc::test::query_scalar(worker, "SELECT CONNECTION_ID()");

        MemoryPage page;
        page.ticked = c.ticked;
        page.on_pause = [&](int n) {
            if (n == c.kill_at_pause) {
                EXPECT_TRUE(db_execute(conn, "KILL " + id));
            }
        };
        flow_statistics_worker(page, account, cache, std::move(worker));
        EXPECT_TRUE(page.rows.empty());
        EXPECT_EQ(page.totals, FlowTotals{});
        EXPECT_EQ(std::vector<std::string>(page.events.end() - 3, page.events.end()),
                  (std::vector<std::string>{"no export", "wait closed", "failure"}));
        ASSERT_EQ(page.failures.size(), 1u);
        EXPECT_EQ(page.failures[0].rfind(gbk("数据库操作失败："), 0), 0u) << gbk_to_utf8(page.failures[0]);
        const bool noted = page.failures[0].find(gbk("手续费更新未完成")) != std::string::npos ||
                           page.failures[0].find(gbk("手续费已更新")) != std::string::npos;
        EXPECT_EQ(noted, *c.note != '\0');
        if (noted) {
            EXPECT_NE(page.failures[0].find(gbk(c.note)), std::string::npos) << gbk_to_utf8(page.failures[0]);
        }
        EXPECT_EQ(scalar("SELECT GROUP_CONCAT(sxf ORDER BY Shopid) FROM zqv_shop_paylog"), c.fees_after);
    }
}

// A merchant whose second update fails keeps the fees of its first too.
TEST_F(FlowStatsTest, EachMerchantsFeeUpdateIsAllOrNothing) {
    pay(shop_a, "支付宝", "100", "1533100000", "已支付", "9");
    pay(shop_a, "微信支付", "100", "1533100000", "已支付", "9");
    // Far beyond what the fee column holds: a strict server refuses the WeChat Pay update.
    set_rates(fee_rate_from_text("0.38"), 1e12F);
    DbConnection worker = second_connection();
    ASSERT_TRUE(db_execute(worker, "SET SESSION sql_mode = 'STRICT_TRANS_TABLES'"));
    MemoryPage page;
    page.ticked = true;
    flow_statistics_worker(page, account, cache, std::move(worker));
    ASSERT_EQ(page.failures.size(), 1u);
    EXPECT_NE(page.failures[0].find("0/2"), std::string::npos) << gbk_to_utf8(page.failures[0]);
    EXPECT_EQ(scalar("SELECT GROUP_CONCAT(sxf) FROM zqv_shop_paylog"), "9.00,9.00");
}

// Stored fees are recomputed only from rates read as numbers from sxf.ini: a file that is not there,
// is empty or misspells its section, a missing or empty key, and a rate that is not a number, negative
// or above 100 % stop a recomputation before it rewrites anything, and the page keeps what it showed.
// Without recomputation the run goes on.
TEST_F(FlowStatsTest, RatesNotReadAsNumbersRefuseTheRecomputation) {
    pay(shop_a, "支付宝", "100", "1533100000", "已支付", "9");
    struct Case {
        const char* content; // nullptr: no sxf.ini
        const char* says;
    };
    const Case cases[] = {
        {nullptr, "程序文件夹中没有 sxf.ini 文件"},
        {"", "sxf.ini 中没有 [sxf] 节"},
        {"[sfx]\r\nzhifubao=0.38\r\nweixin=0.6\r\n", "sxf.ini 中没有 [sxf] 节"},
        {"[sxf]\r\nzhifubao=0.38\r\n", "sxf.ini 中没有设置微信费率（weixin）"},
        {"[sxf]\r\nzhifubao=\r\nweixin=0.6\r\n", "sxf.ini 中没有设置支付宝费率（zhifubao）"},
        {"[sxf]\r\nzhifubao=abc\r\nweixin=0.6\r\n", "支付宝费率不是数字"},
        {"[sxf]\r\nzhifubao=-5\r\nweixin=0.6\r\n", "支付宝费率不能为负数"},
        {"[sxf]\r\nzhifubao=101\r\nweixin=0.6\r\n", "支付宝费率不能大于100%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content == nullptr ? "no file" : c.content);
        pc::testing::TempFolder dir;
        if (c.content != nullptr) {
            std::ofstream(dir.path / "sxf.ini", std::ios::binary) << c.content;
        }
        fee_rates() = FeeRates{};
        load_fee_rates(dir.folder());

        MemoryPage page;
        page.ticked = true;
        flow_statistics_worker(page, account, cache, second_connection());
        EXPECT_EQ(page.events, (std::vector<std::string>{"wait closed", "failure"}));
        ASSERT_EQ(page.failures.size(), 1u);
        EXPECT_EQ(
            page.failures[0].rfind(gbk("sxf.ini 中的费率不能用于更新手续费，未更新手续费，也未统计：\n"), 0),
            0u);
        EXPECT_NE(page.failures[0].find(gbk(c.says)), std::string::npos) << gbk_to_utf8(page.failures[0]);
        EXPECT_EQ(page.row(0)[0], "left from before");
        EXPECT_EQ(scalar("SELECT sxf FROM zqv_shop_paylog"), "9.00");

        page.ticked = false;
        page.events.clear();
        flow_statistics_worker(page, account, cache, second_connection());
        EXPECT_EQ(page.events, (std::vector<std::string>{"clear", "totals", "export", "wait closed"}));
        EXPECT_EQ(page.row(0)[flow_alipay_fee], "9");
    }
}

// A rate emptied in the fee-rate window while a recomputation runs stops it before the next merchant,
// and the message says how far it got.
TEST_F(FlowStatsTest, ARateEmptiedDuringTheRecomputationStopsIt) {
    pay(shop_a, "支付宝", "100", "1533100000", "已支付", "9");
    pay(shop_b, "支付宝", "100", "1533100000", "已支付", "9");
    set_rates(fee_rate_from_text("0.38"), 0.0F);
    MemoryPage page;
    page.ticked = true;
    page.on_pause = [](int n) {
        if (n == 2) {
            fee_rates().wechat_fault = FeeRateFault::unset;
        }
    };
    flow_statistics_worker(page, account, cache, second_connection());
    ASSERT_EQ(page.failures.size(), 1u);
    EXPECT_NE(page.failures[0].find(gbk("sxf.ini 中没有设置微信费率（weixin）")), std::string::npos);
    EXPECT_NE(page.failures[0].find(gbk("手续费更新未完成：1/2")), std::string::npos)
        << gbk_to_utf8(page.failures[0]);
    // The first merchant's fees stand: the message does not say that none were written.
    EXPECT_EQ(page.failures[0].find(gbk("未更新手续费")), std::string::npos) << gbk_to_utf8(page.failures[0]);
    EXPECT_EQ(scalar("SELECT GROUP_CONCAT(sxf ORDER BY Shopid) FROM zqv_shop_paylog"), "0.38,9.00");
}

TEST_F(FlowStatsTest, UnreadableBoxesStillEndTheRun) {
    pay(shop_a, "支付宝", "100", "1533100000");
    MemoryPage page;
    page.start = "not a date";
    page.end = "2038-08-01 00:00:00";
    flow_statistics_worker(page, account, cache, second_connection());
    // The lower bound is as early as the count goes, so the payment is inside.
    EXPECT_EQ(page.row(0)[2], "100");
    EXPECT_EQ(page.events.back(), "wait closed");
}

} // namespace

// Shop ids are compared as texts: as a number, 0 equals every id that does not start with a digit
// and 00, so their fees would be summed in.
TEST_F(FlowStatsTest, FeeSumsOfADigitShopIdTakeOnlyItsOwnRows) {
    pay("0", "支付宝", "10", from, "已支付", "1");
    pay("abc", "支付宝", "10", from, "已支付", "20");
    pay("00", "支付宝", "10", from, "已支付", "300");
    pay(shop_a, "支付宝", "10", from, "已支付", "4000");
    EXPECT_EQ(scalar(flow_row_statements(conn, "0", from, to, "", "")[2]), "1.00");
    EXPECT_EQ(scalar(flow_row_statements(conn, shop_a, from, to, "", "")[2]), "4000.00");
}

// What the account held at login is asked again when the run starts: merchants deleted, moved to
// another provider or (for a sub-account) assigned elsewhere since then are left out, named, and get
// no fee written, while the merchant that now holds a deleted shop id keeps its stored fees.
TEST_F(FlowStatsTest, OnlyTheMerchantsStillTheAccountsAreCountedAndRewritten) {
    const std::string shop_c = "2018080158203949";
    const std::string shop_d = "2018080158203950";
    insert_merchant(conn, {.shopid = shop_c, .shopname = "C", .cj_name = "p", .sub_admin = "sub1"});
    insert_merchant(conn, {.shopid = shop_d, .shopname = "D", .cj_name = "p", .sub_admin = "sub1"});
    cache.entries = {{shop_a, "A", "p", "sub1"},
                     {shop_b, "B", "p", ""},
                     {shop_c, "C", "p", "sub1"},
                     {shop_d, "D", "p", "sub1"}};
    for (const MerchantCacheEntry& merchant : cache.entries) {
        pay(merchant.cache_shopid.c_str(), "支付宝", "100", "1533100000", "已支付", "9");
    }
    set_rates(fee_rate_from_text("0.38"), 0.0F);
    // After login: shop_b deleted and its id taken by provider q; shop_c assigned to sub2.
    ASSERT_TRUE(db_execute(conn, "UPDATE zqv_shop_member SET cj_name = 'q', sub_admin = '' WHERE shopid = '" +
                                     std::string(shop_b) + "'"));
    ASSERT_TRUE(
        db_execute(conn, "UPDATE zqv_shop_member SET sub_admin = 'sub2' WHERE shopid = '" + shop_c + "'"));

    struct Case {
        LoginState who;
        std::vector<std::string> counted;
        const char* fees_after; // by shop id
    };
    Case cases[] = {
        {pc::test::main_account_of("p"), {shop_a, shop_c, shop_d}, "0.38,9.00,0.38,0.38"},
        {pc::test::sub_account_of("p", "sub1"), {shop_a, shop_d}, "0.38,9.00,9.00,0.38"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.who.provider_name + "/" + c.who.sub_user);
        ASSERT_TRUE(db_execute(conn, "UPDATE zqv_shop_paylog SET sxf = 9"));
        MemoryPage page;
        page.ticked = true;
        flow_statistics_worker(page, c.who, cache, second_connection());
        std::vector<std::string> counted;
        for (const FlowStatsRow& row : page.rows) {
            counted.push_back(row[flow_shopid]);
        }
        EXPECT_EQ(counted, c.counted);
        EXPECT_EQ(scalar("SELECT GROUP_CONCAT(sxf ORDER BY Shopid) FROM zqv_shop_paylog"), c.fees_after);
        ASSERT_EQ(page.notices.size(), 1u);
        EXPECT_EQ(page.events.back(), "notice");
        EXPECT_NE(page.notices[0].find(std::string(shop_b) + " B"), std::string::npos);
        EXPECT_EQ(page.notices[0].find(shop_c) != std::string::npos, c.counted.size() == 2);
        EXPECT_TRUE(page.failures.empty());
    }

    // Everything still held: no notice.
    MemoryPage page;
    cache.entries = {{shop_a, "A", "p", "sub1"}};
    flow_statistics_worker(page, account, cache, second_connection());
    EXPECT_TRUE(page.notices.empty());
    EXPECT_EQ(page.rows.size(), 1u);
}

// The fee update carries the ownership itself, for a shop id that changed hands after the check: to
// another provider, or to one whose name the server's comparison cannot tell from the account's (a
// sub-account's twin likewise).
TEST_F(FlowStatsTest, TheFeeUpdateWritesOnlyTheAccountsMerchant) {
    pay(shop_a, "支付宝", "100", "1533100000", "已支付", "9");
    pay(shop_b, "支付宝", "100", "1533100000", "已支付", "9");
    for (const char* owner : {"q", "P", "p "}) {
        SCOPED_TRACE(owner);
        ASSERT_TRUE(db_execute(conn, "UPDATE zqv_shop_paylog SET sxf = 9"));
        ASSERT_TRUE(db_execute(conn, "UPDATE zqv_shop_member SET cj_name = '" + std::string(owner) +
                                         "' WHERE shopid = '" + std::string(shop_b) + "'"));
        for (const char* shopid : {shop_a, shop_b}) {
            ASSERT_TRUE(db_execute(conn, flow_fee_update_statement(conn, account, "0.01", shopid,
                                                                   FlowPayClass::alipay, from, to)));
        }
        for (const char* other : {"other", "SUB1", "sub1 "}) {
            ASSERT_TRUE(
                db_execute(conn, flow_fee_update_statement(conn, pc::test::sub_account_of("p", other), "0.02",
                                                           shop_a, FlowPayClass::alipay, from, to)));
        }
        EXPECT_EQ(scalar("SELECT GROUP_CONCAT(sxf ORDER BY Shopid) FROM zqv_shop_paylog"), "1.00,9.00");
    }
}

// A provider whose name the server's comparison cannot tell from the account's ("P" beside "p"), and a
// sub-account twin ("S" beside "s"), may appear between an action's checks and its write: every write
// that selects rows by the account's names compares them byte for byte, so each statement, run as it
// is sent, leaves the twins' rows exactly as they were.
#include "admin/channel_config.h"
#include "admin/merchant_accounts.h"
#include "admin/merchant_assign.h"
#include "admin/merchants.h"
#include "admin/openid.h"
#include "admin/staff.h"
#include "admin/sub_accounts.h"
#include "core/gbk_text.h"
#include "core/own_account.h"
#include "reporting/flow_stats.h"
#include "test_database.h"
#include "test_rows.h"

#include <functional>

using namespace pc;
using pc::test::main_account_of;
using pc::test::sub_account_of;

namespace {

// The twins' merchants: T1 of provider P (assigned to its sub-account s), S1 of p assigned to S.
constexpr const char* twin_shop_ids = "('T1', 'S1')";

class ProviderTwinTest : public pc::test::DatabaseTest {
  public:
    using DatabaseTest::conn;
    using DatabaseTest::scalar;

    const LoginState p = main_account_of("p");
    const LoginState s = sub_account_of("p", "s");

    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        using namespace pc::test;
        insert_admin(conn, {.user = "up", .passwd = "x", .name = "p", .re_passwd = "111111"});
        insert_admin(conn, {.user = "uP", .passwd = "y", .name = "P", .re_passwd = "222222"});
        insert_sub_account(conn, {.sub_user = "s", .passwd = "ps", .cj_name = "p"});
        insert_merchant(conn, {.user = "t1",
                               .passwd = "old",
                               .shopid = "T1",
                               .shopname = "t",
                               .cj_name = "P",
                               .sub_admin = "s"});
        insert_merchant(conn, {.user = "s1",
                               .passwd = "old",
                               .shopid = "S1",
                               .shopname = "t",
                               .cj_name = "p",
                               .sub_admin = "S"});
        for (const char* shopid : {"T1", "S1"}) {
            const std::string provider = shopid[0] == 'T' ? "P" : "p";
            insert_channel_config(conn, {.store_id = "st",
                                         .shopid = shopid,
                                         .shopname = "t",
                                         .cj_name = provider,
                                         .sub_admin = "s",
                                         .openid = "o"});
            insert_staff(conn, {.shopid = shopid, .workid = "1"});
            insert_payment(conn, {.Shopid = shopid,
                                  .Shoppayid = shopid,
                                  .Payclass = gbk("支付宝"),
                                  .Money = "100",
                                  .Time = 1533052800,
                                  .status = gbk("已支付"),
                                  .sxf = "9"});
        }
    }

    // Every row of the twins, every column, in a fixed order.
    std::string twin_rows() {
        const std::string by_shop = std::string(" IN ") + twin_shop_ids;
        const std::pair<const char*, std::string> parts[] = {
            {"zqv_admin_member", "HEX(name) <> HEX('p') ORDER BY user"},
            {"zqv_shop_member", "shopid" + by_shop + " ORDER BY shopid"},
            {"zqv_shop_tools", "shopid" + by_shop + " ORDER BY shopid"},
            {"zqv_shop_sub_member", "shopid" + by_shop + " ORDER BY shopid, workid"},
            {"zqv_shop_paylog", "Shopid" + by_shop + " ORDER BY Shopid"},
        };
        std::string dump;
        for (const auto& [table, condition] : parts) {
            RecordSet rs = db_query(conn, std::string("SELECT * FROM ") + table + " WHERE " + condition);
            dump += std::string(table) + ":";
            for (std::int64_t r = 0; r < db_row_count(rs); ++r) {
                std::string field;
                for (int i = 0; db_read_field(rs, i, field); ++i) {
                    dump += "[" + field + "]";
                }
                dump += ";";
                db_next_row(rs);
            }
            dump += "\n";
        }
        return dump;
    }

    // Runs a statement as it is sent; it must run (and find none of the twins' rows).
    void run(const std::string& statement) { ASSERT_TRUE(db_execute(conn, statement)) << statement; }
};

struct Write {
    const char* name;
    std::function<void(ProviderTwinTest&)> act; // as p, or its sub-account s, on a twin's merchant
};

void PrintTo(const Write& write, std::ostream* out) {
    *out << write.name;
}

const Write writes[] = {
    {"PasswordReset",
     [](ProviderTwinTest& t) {
         EXPECT_EQ(run_password_reset(t.conn, t.p, "T1", "790862"), PasswordReset::not_own);
         EXPECT_EQ(run_password_reset(t.conn, t.s, "S1", "790862"), PasswordReset::not_own);
     }},
    {"MerchantDelete",
     [](ProviderTwinTest& t) {
         for (const auto& [account, shopid] : {std::pair{&t.p, "T1"}, std::pair{&t.s, "S1"}}) {
             const auto deletes = merchant_delete_statements(t.conn, *account, shopid);
             EXPECT_EQ(db_execute_all_on_row(t.conn, {deletes.begin(), deletes.end()}), DbChange::unmatched);
         }
     }},
    // The configuration row's update stands only with the member row's, in one transaction.
    {"HuabeiUpdate",
     [](ProviderTwinTest& t) {
         for (const auto& [account, shopid] : {std::pair{&t.p, "T1"}, std::pair{&t.s, "S1"}}) {
             const auto updates =
                 huabei_update_statements(t.conn, *account, shopid, {"1", "1", "5", "6", "1", "1"});
             EXPECT_EQ(db_execute_all_on_row(t.conn, {updates.begin(), updates.end()}), DbChange::unmatched);
         }
     }},
    {"ChannelConfigEditAndDelete",
     [](ProviderTwinTest& t) {
         t.run(channel_edit_statement(t.conn, t.p, {"x", "k", "a", "7", "T1", "t"}));
         EXPECT_EQ(delete_channel_config(t.conn, t.p, "t", "T1"), ConfigDeletion::not_own);
         EXPECT_EQ(delete_channel_config(t.conn, t.s, "t", "S1"), ConfigDeletion::not_own);
     }},
    {"OpenIdWrite",
     [](ProviderTwinTest& t) {
         t.run(store_openid_statement(t.conn, t.p, OpenIdColumn::notification, "T1", "x"));
         t.run(store_openid_statement(t.conn, t.p, OpenIdColumn::summary, "T1", "x"));
     }},
    {"StaffAdd",
     [](ProviderTwinTest& t) {
         EXPECT_EQ(insert_staff(t.conn, t.p, {"2", "n", "pw", "T1", "t"}), StaffInsert::not_own);
         EXPECT_EQ(insert_staff(t.conn, t.s, {"2", "n", "pw", "S1", "t"}), StaffInsert::not_own);
     }},
    {"AssignmentAndRelease",
     [](ProviderTwinTest& t) {
         t.run(assign_merchant_update_statement(t.conn, "p", "s", "T1"));
         t.run(release_merchant_statement(t.conn, "p", "s", "T1"));
         t.run(release_merchant_statement(t.conn, "p", "s", "S1"));
     }},
    {"RefundPassword",
     [](ProviderTwinTest& t) {
         t.run(refund_password_statement(t.conn, "p", "987654"));
         EXPECT_EQ(t.scalar("SELECT re_passwd FROM zqv_admin_member WHERE user = 'up'"), "987654");
     }},
    // The twin's login "uP" holds the digest "y": a change of "up"'s password from that digest must not
    // reach it.
    {"OwnPasswordChange",
     [](ProviderTwinTest& t) { t.run(password_update_statement(t.conn, "up", "p", "y", "new")); }},
    {"FlowFeeRecomputation",
     [](ProviderTwinTest& t) {
         for (const auto& [account, shopid] : {std::pair{&t.p, "T1"}, std::pair{&t.s, "S1"}}) {
             t.run(flow_fee_update_statement(t.conn, *account, "0.01", shopid, FlowPayClass::alipay,
                                             "1533052800", "1533139199"));
         }
     }},
};

class ProviderTwinWriteTest : public ProviderTwinTest, public ::testing::WithParamInterface<Write> {};

TEST_P(ProviderTwinWriteTest, LeavesTheTwinsRowsAsTheyWere) {
    const std::string before = twin_rows();
    GetParam().act(*this);
    EXPECT_EQ(twin_rows(), before);
}

// Removing the provider's sub-account s releases the merchants assigned to it, none of the twin's that
// its own sub-account of that name holds.
TEST_F(ProviderTwinTest, SubAccountRemovalReleasesNoMerchantOfTheTwin) {
    const std::string twin_merchant = "SELECT CONCAT(m.sub_admin, '|', t.sub_admin) FROM zqv_shop_member m "
                                      "JOIN zqv_shop_tools t ON t.shopid = m.shopid WHERE m.shopid = 'T1'";
    ASSERT_EQ(scalar(twin_merchant), "s|s");
    std::string failure;
    EXPECT_EQ(remove_sub_account(conn, "p", "s", failure), DbChange::applied) << failure;
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zqv_shop_sub_admin WHERE sub_user = 's'"), "0");
    EXPECT_EQ(scalar(twin_merchant), "s|s");
}

// An assignment or release of the twin's merchant finds nothing, and says that the merchant is no
// longer the account's (not that another sub-account holds it).
TEST_F(ProviderTwinTest, AssignmentOfTheTwinsMerchantIsToldAsNotOwn) {
    for (bool assigned : {true, false}) {
        EXPECT_EQ(set_merchant_assignment(conn, "p", "T1", assigned, "s"), AssignmentWrite::merchant_gone)
            << assigned;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ProviderTwinWriteTest, ::testing::ValuesIn(writes),
                         [](const ::testing::TestParamInfo<Write>& param) {
                             return std::string(param.param.name);
                         });

} // namespace

#include "admin/channel_config.h"
#include "core/gbk_text.h"
#include "test_database.h"
#include "test_rows.h"

using namespace pc;
using pc::test::DatabaseTest;
using pc::test::insert_channel_config;
using pc::test::insert_merchant;
namespace rows = pc::test::rows;
using pc::test::main_account_of;
using pc::test::sub_account_of;

namespace {

class ChannelConfigTest : public DatabaseTest {
  protected:
    LoginState main_account = main_account_of("p");
    LoginState sub_account = sub_account_of("p", "s1");
    ChannelDefaults defaults{"k0", "wxapp", "1900"};

    // The provider's merchants A1 and B2, both given to its sub-account s1: a configuration is only
    // ever stored under one of the account's own merchants.
    void add_own_merchants() {
        insert_merchant(conn, {.shopid = "A1", .shopname = "a", .cj_name = "p", .sub_admin = "s1"});
        insert_merchant(conn, {.shopid = "B2", .shopname = "b", .cj_name = "p", .sub_admin = "s1"});
    }

    ChannelConfigRow input(const std::string& shopid, const std::string& sub_mch_id = "123") {
        return {"st" + shopid, "kb" + shopid, "tok" + shopid, sub_mch_id, shopid, gbk("一号店")};
    }
};

} // namespace

TEST_F(ChannelConfigTest, StatementsAsSentWithValuesEscaped) {
    const LoginState quoted = main_account_of("o'p");
    EXPECT_EQ(channel_list_statement(conn, quoted), "SELECT * FROM zqv_shop_tools WHERE cj_name = 'o\\'p'");
    EXPECT_EQ(channel_list_statement(conn, sub_account),
              "SELECT * FROM zqv_shop_tools WHERE cj_name = 'p' AND shopid IN (SELECT shopid FROM "
              "zqv_shop_member WHERE sub_admin = 's1' AND cj_name = 'p')");
    EXPECT_EQ(channel_delete_statement(conn, sub_account, "n", "A1"),
              "DELETE FROM `zqv_shop_tools` WHERE shopname = 'n' AND shopid = 'A1' AND cj_name = 'p' AND "
              "HEX(cj_name) = HEX('p') AND shopid IN (SELECT shopid FROM zqv_shop_member WHERE sub_admin = "
              "'s1' AND HEX(sub_admin) = HEX('s1') AND cj_name = 'p' AND HEX(cj_name) = HEX('p'))");
    EXPECT_EQ(channel_delete_statement(conn, quoted, "a'b", "x'y"),
              "DELETE FROM `zqv_shop_tools` WHERE shopname = 'a\\'b' AND shopid = 'x\\'y' AND cj_name = "
              "'o\\'p' AND HEX(cj_name) = HEX('o\\'p')");
}

TEST_F(ChannelConfigTest, SaveStatementForEachAccountKind) {
    const ChannelConfigRow in{"s'1", "k1", "t1", "77", "A1", "n1"};
    EXPECT_EQ(
        channel_save_statement(conn, main_account, in, defaults).value_or("none"),
        "INSERT INTO `zqv_shop_tools`( `store_id`, `koubei_shopid`, `auth_token`, `wx_key`, `wx_appid`, "
        "`wx_mch_id`, `wx_sub_mch_id`, `shopid`, `shopname`, `cj_name`) VALUES ('s\\'1','k1','t1','k0',"
        "'wxapp',1900,77,'A1','n1','p') ON DUPLICATE KEY UPDATE `store_id`='s\\'1',`koubei_shopid`='k1',"
        "`auth_token`='t1',`wx_sub_mch_id`=77");
    EXPECT_EQ(
        channel_save_statement(conn, sub_account, in, defaults).value_or("none"),
        "INSERT INTO `zqv_shop_tools`( `store_id`, `koubei_shopid`, `auth_token`, `wx_key`, `wx_appid`, "
        "`wx_mch_id`, `wx_sub_mch_id`, `shopid`, `shopname`, `cj_name`,`sub_admin`) VALUES ('s\\'1','k1',"
        "'t1','k0','wxapp',1900,77,'A1','n1','p','s1') ON DUPLICATE KEY UPDATE `store_id`='s\\'1',"
        "`koubei_shopid`='k1',`auth_token`='t1',`wx_sub_mch_id`=77");
}

TEST_F(ChannelConfigTest, UnquotedNumbersMustBeNumbers) {
    struct Case {
        const char* text;
        bool number;
    };
    for (const Case& c : {Case{"123", true}, Case{"-4.5", true}, Case{"1e5", true}, Case{"+.5E-2", true},
                          Case{"", false}, Case{"12a", false}, Case{" 12", false}, Case{"1e", false},
                          Case{".", false}, Case{"1;DROP TABLE x", false}, Case{"1,2", false}}) {
        EXPECT_EQ(is_number_literal(c.text), c.number) << c.text;
        EXPECT_EQ(channel_save_statement(conn, main_account, input("A1", c.text), defaults).has_value(),
                  c.number)
            << c.text;
    }
}

// The WeChat Pay defaults of console.ini go only into a new row: without them a store that has no
// configuration is refused, naming what is missing, and one that has its row is still changed, in
// the four typed columns only.
TEST_F(ChannelConfigTest, DefaultsFromTheSettingsAreNeededForANewRowOnly) {
    add_own_merchants();
    insert_channel_config(conn, {.store_id = "old",
                                 .wx_key = "kx",
                                 .wx_appid = "ax",
                                 .wx_mch_id = "5",
                                 .wx_sub_mch_id = "6",
                                 .shopid = "B2",
                                 .shopname = "b",
                                 .cj_name = "p"});
    struct Case {
        const char* kind;
        ChannelDefaults defaults;
        std::vector<const char*> says; // each setting named; none: usable
    };
    const Case cases[] = {
        {"all set", {"k0", "wxapp", "1900"}, {}},
        {"no key", {"", "wxapp", "1900"}, {"default_wx_key（微信支付密钥）没有设置"}},
        {"no merchant id", {"k0", "wxapp", ""}, {"default_wx_mch_id（微信支付商户号）没有设置"}},
        {"merchant id not a number", {"k0", "wxapp", "19x"}, {"default_wx_mch_id（微信支付商户号）不是数字"}},
        {"neither", {"", "", ""}, {"default_wx_key", "default_wx_mch_id（微信支付商户号）没有设置"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(db_execute(conn, "DELETE FROM zqv_shop_tools WHERE shopid = 'A1'"));
        const std::optional<std::string> refusal = channel_defaults_refusal(c.defaults);
        ASSERT_EQ(refusal.has_value(), !c.says.empty());
        for (const char* said : c.says) {
            EXPECT_NE(refusal->find(gbk(said)), std::string::npos) << gbk_to_utf8(*refusal);
        }
        if (refusal) {
            EXPECT_EQ(
                refusal->rfind(gbk("该门店还没有支付通道配置，新增配置所需的 console.ini 设置有缺："), 0),
                0u);
            EXPECT_FALSE(channel_save_statement(conn, main_account, input("A1"), c.defaults).has_value());
        }
        // A1 has no row yet.
        EXPECT_EQ(save_channel_config(conn, main_account, input("A1"), c.defaults),
                  refusal ? ChannelSaving::defaults_missing : ChannelSaving::saved);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM zqv_shop_tools WHERE shopid = 'A1'"), refusal ? "0" : "1");
        // B2 has one: changed whatever the settings (also to what it already holds), its WeChat Pay
        // values kept.
        ChannelConfigRow edit = input("B2", "78");
        EXPECT_EQ(save_channel_config(conn, sub_account, edit, c.defaults), ChannelSaving::saved);
        EXPECT_EQ(
            scalar("SELECT CONCAT_WS('|', store_id, koubei_shopid, auth_token, wx_key, wx_appid, "
                   "wx_mch_id, wx_sub_mch_id, shopname, cj_name) FROM zqv_shop_tools WHERE shopid = 'B2'"),
            "stB2|kbB2|tokB2|kx|ax|5|78|b|p");
        // A sub-merchant id that is no number is refused before anything is sent.
        edit.wx_sub_mch_id = "1 OR 1";
        EXPECT_EQ(save_channel_config(conn, main_account, edit, c.defaults), ChannelSaving::failed);
    }
    EXPECT_EQ(channel_edit_statement(conn, main_account_of("o'p"), {"s'1", "k1", "t1", "77", "A'1", "n1"}),
              "UPDATE `zqv_shop_tools` SET `store_id`='s\\'1',`koubei_shopid`='k1',`auth_token`='t1',"
              "`wx_sub_mch_id`=77 WHERE shopid = 'A\\'1' AND cj_name = 'o\\'p' AND HEX(cj_name) = "
              "HEX('o\\'p')");
}

TEST_F(ChannelConfigTest, FirstEmptyRequiredFieldInWindowOrder) {
    ChannelConfigRow in{};
    EXPECT_EQ(first_missing_channel_field(in).value_or(""), gbk("外部门店没有填"));
    in.store_id = "s";
    EXPECT_EQ(first_missing_channel_field(in).value_or(""), gbk("口碑门店没有填"));
    in.koubei_shopid = "k";
    EXPECT_EQ(first_missing_channel_field(in).value_or(""), gbk("支付宝授权码没有填"));
    in.auth_token = "t";
    EXPECT_EQ(first_missing_channel_field(in).value_or(""), gbk("微信商户号没有填"));
    in.wx_sub_mch_id = "1";
    EXPECT_FALSE(first_missing_channel_field(in).has_value()); // store name and shop id may stay empty
}

TEST_F(ChannelConfigTest, AuthorisationAddress) {
    EXPECT_EQ(alipay_authorisation_url("openauth.alipay.com", "2018", "https://a.example.com/cb.php?x=1&y"),
              "https://openauth.alipay.com/oauth2/appToAppAuth.htm?app_id=2018&redirect_uri="
              "https%3A%2F%2Fa.example.com%2Fcb.php%3Fx%3D1%26y");
    EXPECT_EQ(alipay_authorisation_url("https://openauth.alipay.com", "1", "h://b"),
              "https://openauth.alipay.com/oauth2/appToAppAuth.htm?app_id=1&redirect_uri=h%3A%2F%2Fb");
}

TEST_F(ChannelConfigTest, AddThenUpdateKeepsDefaultsAndOwner) {
    add_own_merchants();
    ASSERT_EQ(save_channel_config(conn, main_account, input("A1"), defaults), ChannelSaving::saved);
    EXPECT_EQ(
        scalar("SELECT CONCAT_WS('|', store_id, koubei_shopid, auth_token, wx_key, wx_appid, wx_mch_id, "
               "wx_sub_mch_id, shopid, cj_name, sub_admin) FROM zqv_shop_tools"),
        "stA1|kbA1|tokA1|k0|wxapp|1900|123|A1|p|");

    // The same shopid again, from a sub-account with other defaults: only the four typed columns change.
    ChannelConfigRow again{"s2", "k2", "t2", "456", "A1", "other"};
    ASSERT_EQ(save_channel_config(conn, sub_account, again, ChannelDefaults{"k9", "app9", "9"}),
              ChannelSaving::saved);
    EXPECT_EQ(
        scalar("SELECT CONCAT_WS('|', store_id, koubei_shopid, auth_token, wx_key, wx_appid, wx_mch_id, "
               "wx_sub_mch_id, shopid, shopname, cj_name, sub_admin) FROM zqv_shop_tools"),
        "s2|k2|t2|k0|wxapp|1900|456|A1|" + gbk("一号店") + "|p|");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zqv_shop_tools"), "1");
}

// A sub-account's rows are those of the merchants assigned to it now, whatever sub-account the
// configuration row itself was written by (assignment never rewrites it).
TEST_F(ChannelConfigTest, ListsFollowTheMerchantsAssignedNow) {
    add_own_merchants(); // A1 and B2, both assigned to s1
    ASSERT_EQ(save_channel_config(conn, main_account, input("A1"), defaults), ChannelSaving::saved);
    ASSERT_EQ(save_channel_config(conn, sub_account, input("B2"), defaults), ChannelSaving::saved);
    insert_channel_config(conn, {.shopid = "C3", .shopname = "x", .cj_name = "q"});
    // A configuration row of another provider's sub-account of the same name.
    insert_channel_config(conn, {.shopid = "D4", .shopname = "y", .cj_name = "q", .sub_admin = "s1"});
    auto ids = [&](const LoginState& who) {
        std::vector<std::string> found;
        const auto rows = channel_list_rows(conn, who).value();
        for (const auto& row : rows) {
            found.push_back(row[5]); // the shop id the row carries
        }
        return found;
    };
    const LoginState s2 = sub_account_of("p", "s2");
    EXPECT_EQ(ids(main_account), (std::vector<std::string>{"A1", "B2"}));
    EXPECT_EQ(ids(sub_account), (std::vector<std::string>{"A1", "B2"}));
    EXPECT_TRUE(ids(s2).empty());
    // B2 moves to s2: its token goes with it, although its row still names s1.
    ASSERT_TRUE(db_execute(conn, "UPDATE zqv_shop_member SET sub_admin = 's2' WHERE shopid = 'B2'"));
    EXPECT_EQ(ids(sub_account), (std::vector<std::string>{"A1"}));
    EXPECT_EQ(ids(s2), (std::vector<std::string>{"B2"}));
    EXPECT_EQ(scalar("SELECT sub_admin FROM zqv_shop_tools WHERE shopid = 'B2'"), "s1");
    DbConnection none;
    EXPECT_FALSE(channel_list_rows(none, main_account).has_value());
}

TEST_F(ChannelConfigTest, DeleteTakesOnlyTheChosenRowWhileItIsTheAccounts) {
    for (const rows::ChannelConfig& row : {
             rows::ChannelConfig{.shopid = "A1", .shopname = "n", .cj_name = "p"},
             rows::ChannelConfig{.shopid = "B2", .shopname = "n", .cj_name = "q"},
             rows::ChannelConfig{.shopid = "C3", .shopname = "m", .cj_name = "p"},
             rows::ChannelConfig{.shopid = "D4", .shopname = "n", .cj_name = "p", .sub_admin = "s1"},
             rows::ChannelConfig{.shopid = "E5", .shopname = "m", .cj_name = "p", .sub_admin = "s1"},
             rows::ChannelConfig{.shopid = "F6", .shopname = "n", .cj_name = "p", .sub_admin = "s1"},
         }) {
        insert_channel_config(conn, row);
    }
    // s1 holds A1 and E5 now; D4 and F6 were written by s1 but are no longer its merchants' (F6's
    // merchant is gone).
    for (const rows::Merchant& row : {
             rows::Merchant{.shopid = "A1", .shopname = "n", .cj_name = "p", .sub_admin = "s1"},
             rows::Merchant{.shopid = "D4", .shopname = "n", .cj_name = "p", .sub_admin = "s2"},
             rows::Merchant{.shopid = "E5", .shopname = "m", .cj_name = "p", .sub_admin = "s1"},
             rows::Merchant{.shopid = "B2", .shopname = "n", .cj_name = "q", .sub_admin = "s1"},
         }) {
        insert_merchant(conn, row);
    }
    // Only the chosen row goes, and only while it is the account's: D4 is no longer s1's merchant, and
    // F6, of the same name, stays when D4 is deleted.
    ASSERT_EQ(delete_channel_config(conn, sub_account, "n", "D4"), ConfigDeletion::not_own);
    EXPECT_EQ(scalar("SELECT GROUP_CONCAT(shopid ORDER BY shopid) FROM zqv_shop_tools"), "A1,B2,C3,D4,E5,F6");
    ASSERT_EQ(delete_channel_config(conn, sub_account, "n", "A1"), ConfigDeletion::deleted);
    EXPECT_EQ(scalar("SELECT GROUP_CONCAT(shopid ORDER BY shopid) FROM zqv_shop_tools"), "B2,C3,D4,E5,F6");
    ASSERT_EQ(delete_channel_config(conn, main_account, "n", "D4"), ConfigDeletion::deleted);
    EXPECT_EQ(scalar("SELECT GROUP_CONCAT(shopid ORDER BY shopid) FROM zqv_shop_tools"), "B2,C3,E5,F6");
    DbConnection none;
    EXPECT_EQ(delete_channel_config(none, main_account, "m", "E5"), ConfigDeletion::failed);
    EXPECT_EQ(save_channel_config(none, main_account, input("Z9"), defaults), ChannelSaving::failed);
}

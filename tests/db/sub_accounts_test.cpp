/*
 * Tests the sub-account and merchant-assignment helpers: text conversions for permission flags,
 * refusals and creation time, the exact SQL of each statement builder, and database-backed
 * listing, saving, deleting and assigning. Statements that write to a provider's or a
 * sub-account's rows pair each = with a HEX comparison, so they reach only rows whose names have
 * the same bytes. The lookup that decides whether a name is taken uses plain =, so the server's
 * comparison decides there. The seeded rows differ only in letter case or trailing blanks so that
 * both behaviours show.
 */
#include "admin/merchant_assign.h"
#include "admin/sub_accounts.h"
#include "core/gbk_text.h"
#include "test_database.h"
#include "test_rows.h"

using namespace pc;
using pc::test::DatabaseTest;

namespace {

class SubAccountsTest : public DatabaseTest {};

TEST(SubAccountTexts, FlagsBetweenListComboAndColumn) {
    struct Case {
        int stored;
        const char* list_text;
        int combo;
    };
    // Any nonzero stored value lists as the yes text and maps back to combo index 1; zero lists as
    // the no text and index 0.
    for (const Case& c : {Case{0, "否", 0}, Case{1, "是", 1}, Case{2, "是", 1}, Case{-1, "是", 1}}) {
        EXPECT_EQ(flag_text(c.stored), gbk(c.list_text)) << c.stored;
        EXPECT_EQ(flag_choice(flag_text(c.stored)), c.combo) << c.stored;
    }
    // Only the exact list text opens a permission.
    for (const char* other : {"", "1", " 是", "是 ", "开启"}) {
        // Any other text, including the yes text padded with a blank, gives 0.
        EXPECT_EQ(flag_choice(gbk(other)), 0) << other;
    }
    // flag_value writes the combo index as the column's text.
    EXPECT_EQ(flag_value(0), "0");
    EXPECT_EQ(flag_value(1), "1");
}

TEST(SubAccountTexts, FirstRefusalWins) {
    struct Case {
        const char* name;
        const char* password;
        const char* found;
        const char* refusal; // "" for none
    };
    // found is the name a lookup returned; any nonempty value refuses the name.
    const Case cases[] = {
        {"li", "pw", "", ""},
        // A row in the way: any row in add mode, another provider's in an edit.
        {"li", "pw", "li", "系统已存在此登录名，请换一个"},
        {"li", "", "li", "系统已存在此登录名，请换一个"},
        {"Li", "pw", "li", "系统已存在此登录名，请换一个"}, // the server matched it to li
        {"", "pw", "", "必须输入用户名"},
        {"", "", "", "必须输入用户名"},
        {"li", "", "", "密码不能为空"},
        {" ", " ", "", ""}, // texts are taken as typed
    };
    for (const Case& c : cases) {
        // An empty name is refused before an empty password, and a found row also wins over an
        // empty password.
        auto refusal = check_sub_account(c.name, c.password, c.found);
        EXPECT_EQ(refusal.value_or(""), std::string(c.refusal).empty() ? "" : gbk(c.refusal))
            << "'" << c.name << "' '" << c.password << "' '" << c.found << "'";
    }
}

TEST(SubAccountTexts, CreationTimeHasNoLeadingZerosInTheDate) {
    // Month and day are printed without padding while hours, minutes and seconds keep two digits:
    // 2018, 8, 1, 22, 5, 9 gives 2018-8-1 22:05:09.
    EXPECT_EQ(sub_account_time_text(make_date_time(2018, 8, 1, 22, 5, 9)), "2018-8-1 22:05:09");
    EXPECT_EQ(sub_account_time_text(make_date_time(2018, 12, 31, 0, 0, 0)), "2018-12-31 00:00:00");
    EXPECT_EQ(sub_account_time_text(make_date_time(2019, 1, 2, 9, 30, 0)), "2019-1-2 09:30:00");
    EXPECT_EQ(sub_account_time_text(make_date_time(2019, 1, 2, 13, 30, 0)), "2019-1-2 13:30:00");
}

TEST_F(SubAccountsTest, StatementsAsSentWithEscapedValues) {
    // The list and the lookup use plain = with no HEX check.
    EXPECT_EQ(sub_account_list_statement(conn, "p"),
              "select * from zqv_shop_sub_admin where cj_name='p' order by cj_name DESC");
    EXPECT_EQ(sub_account_lookup_statement(conn, "li"),
              "select sub_user from zqv_shop_sub_admin where sub_user = 'li'");
    // The delete needs both sub_user and cj_name to match byte for byte through HEX.
    EXPECT_EQ(sub_account_delete_statement(conn, "p", "li"),
              "DELETE FROM `zqv_shop_sub_admin` WHERE sub_user = 'li' AND HEX(sub_user) = HEX('li') AND "
              "cj_name = 'p' AND HEX(cj_name) = HEX('p')");
    // Removal is three statements: the sub-account row is deleted, then the provider's merchant
    // rows and configuration rows that named it get an empty sub_admin.
    EXPECT_EQ(sub_account_removal_statements(conn, "p", "l'i"),
              (std::vector<std::string>{
                  "DELETE FROM `zqv_shop_sub_admin` WHERE sub_user = 'l\\'i' AND HEX(sub_user) = "
                  "HEX('l\\'i') AND cj_name = 'p' AND HEX(cj_name) = HEX('p')",
                  "UPDATE zqv_shop_member SET sub_admin = '' WHERE sub_admin = 'l\\'i' AND cj_name = 'p' AND "
                  "HEX(cj_name) = HEX('p')",
                  "UPDATE zqv_shop_tools SET sub_admin = '' WHERE sub_admin = 'l\\'i' AND cj_name = 'p' AND "
                  "HEX(cj_name) = HEX('p')"}));
    // The five flags follow the column order is_zhangdan, is_shanghu, is_liushui, is_peizhi,
    // is_quanma.
    SubAccountRow f{"li", "pw", "2018-8-1 22:05:09", "p", {1, 0, 1, 0, 1}, gbk("小李")};
    EXPECT_EQ(sub_account_statement(conn, f),
              "INSERT INTO `zqv_shop_sub_admin`( `sub_user`, `passwd`, `time`, `cj_name`, `is_zhangdan`, "
              "`is_shanghu`,`is_liushui`,`is_peizhi`,`is_quanma`,`nickname`) VALUES ('li','pw','2018-8-1 "
              "22:05:09','p',1,0,1,0,1,'" +
                  gbk("小李") + "')");
    // With no filter there is no like clause.
    EXPECT_EQ(assign_merchant_statement(conn, "p", std::nullopt),
              "select * from zqv_shop_member where cj_name='p' order by cj_name DESC");
    EXPECT_EQ(assign_merchant_statement(conn, "p", gbk("一号")),
              "select * from zqv_shop_member where cj_name='p' and shopname like '%" + gbk("一号") +
                  "%' order by cj_name DESC");
    // The assignment applies only if the sub-account exists under the provider with the same
    // bytes, checked by EXISTS inside the same update.
    EXPECT_EQ(assign_merchant_update_statement(conn, "p", "li", "A1"),
              "UPDATE zqv_shop_member SET sub_admin = 'li' WHERE shopid = 'A1' AND cj_name = 'p' AND "
              "HEX(cj_name) = HEX('p') AND EXISTS (SELECT sub_user FROM zqv_shop_sub_admin WHERE sub_user = "
              "'li' AND HEX(sub_user) = HEX('li') AND cj_name = 'p' AND HEX(cj_name) = HEX('p'))");
    // The release clears sub_admin only where it now holds this sub-account, byte for byte.
    EXPECT_EQ(release_merchant_statement(conn, "p", "li", "A1"),
              "UPDATE zqv_shop_member SET sub_admin = '' WHERE shopid = 'A1' AND cj_name = 'p' AND "
              "HEX(cj_name) = HEX('p') AND sub_admin = 'li' AND HEX(sub_admin) = HEX('li')");

    // Quotes in any typed value stay inside their quotes.
    EXPECT_EQ(sub_account_lookup_statement(conn, "a' OR '1'='1"),
              "select sub_user from zqv_shop_sub_admin where sub_user = 'a\\' OR \\'1\\'=\\'1'");
    SubAccountRow q{"o'k", "p'w", "t", "pr'ov", {0, 0, 0, 0, 0}, "n'"};
    // Only the VALUES part is compared; the flags are numbers and go unquoted.
    EXPECT_EQ(sub_account_statement(conn, q).substr(sub_account_statement(conn, q).find("VALUES")),
              "VALUES ('o\\'k','p\\'w','t','pr\\'ov',0,0,0,0,0,'n\\'')");
    // The update never sets sub_user or cj_name; those two only pick the row.
    EXPECT_EQ(sub_account_update_statement(conn, q),
              "UPDATE `zqv_shop_sub_admin` SET `passwd`='p\\'w',`time`='t',`is_zhangdan`=0,`is_shanghu`=0,"
              "`is_liushui`=0,`is_peizhi`=0,`is_quanma`=0,`nickname`='n\\'' WHERE sub_user = 'o\\'k' AND "
              "HEX(sub_user) = HEX('o\\'k') AND cj_name = 'pr\\'ov' AND HEX(cj_name) = HEX('pr\\'ov')");
    // The typed % goes into the pattern as it is, and only the quote is escaped.
    EXPECT_EQ(
        assign_merchant_statement(conn, "p", "%'"),
        "select * from zqv_shop_member where cj_name='p' and shopname like '%%\\'%' order by cj_name DESC");
}

TEST_F(SubAccountsTest, ListRowsAndWritesAgainstTheTable) {
    // is_quanma 2 shows that any nonzero flag lists as the yes text.
    pc::test::insert_sub_account(conn, {.sub_user = "li",
                                        .passwd = "a b",
                                        .cj_name = "p",
                                        .is_zhangdan = 1,
                                        .is_quanma = 2,
                                        .nickname = gbk("小李")});
    pc::test::insert_sub_account(conn, {.sub_user = "wang",
                                        .passwd = "x",
                                        .cj_name = "other",
                                        .is_zhangdan = 1,
                                        .is_shanghu = 1,
                                        .is_liushui = 1,
                                        .is_peizhi = 1,
                                        .is_quanma = 1,
                                        .nickname = "w"});
    // Each row holds a running number from 1, the name, a masked password, the five flags as text
    // and the nickname; other providers' rows are left out.
    auto rows = sub_account_rows(conn, "p").value();
    ASSERT_EQ(rows.size(), 1u);
    const std::vector<std::string> expected{"1",       "li",      "******",  gbk("是"),  gbk("否"),
                                            gbk("否"), gbk("否"), gbk("是"), gbk("小李")};
    EXPECT_EQ(rows[0], expected);

    // The list never shows a password; the edit window reads it from the row of this provider.
    EXPECT_EQ(sub_account_password(conn, "p", "li"), "a b");
    // wang belongs to another provider, so the read gives an empty password.
    EXPECT_EQ(sub_account_password(conn, "p", "wang"), "");
    EXPECT_EQ(sub_account_password(DbConnection{}, "p", "li"), std::nullopt);

    // Names are taken across providers, as the server compares them: any row found is taken. An edit
    // looks nothing up; its update finds the provider's own row or nothing.
    constexpr SubAccountWindowMode add = SubAccountWindowMode::add;
    constexpr SubAccountWindowMode edit = SubAccountWindowMode::edit;
    struct Case {
        SubAccountWindowMode mode;
        std::string name;
        std::string in_the_way;
    };
    // In add mode a match under the server's comparison returns the name as typed, and no match
    // returns empty; edit mode looks nothing up and returns empty.
    for (const Case& c :
         {Case{add, "wang", "wang"}, Case{add, "WANG", "WANG"}, Case{add, "wang ", "wang "},
          Case{add, "li", "li"}, Case{add, "nobody", ""}, Case{edit, "li", ""}, Case{edit, "Wang", ""}}) {
        EXPECT_EQ(sub_account_in_the_way(conn, c.mode, c.name), c.in_the_way)
            << (c.mode == edit ? "edit " : "add ") << c.name;
    }
    DbConnection none;
    EXPECT_EQ(sub_account_in_the_way(none, SubAccountWindowMode::add, "x"), std::nullopt);
    EXPECT_EQ(sub_account_name_taken(none, "x"), std::nullopt);

    // The add never replaces a row: a name the table's key already holds (another provider's, in any
    // letter case or with trailing blanks) is told as taken and every row stays as it was.
    const std::string all_rows = "SELECT GROUP_CONCAT(CONCAT_WS('|', sub_user, passwd, time, cj_name, "
                                 "is_shanghu, nickname) ORDER BY sub_user) FROM zqv_shop_sub_admin";
    const std::string stored = scalar(all_rows);
    for (const char* name : {"wang", "WANG", "wang "}) {
        // A name clash under the server's comparison is refused as name_taken, and the next check
        // shows every row unchanged.
        EXPECT_EQ(save_sub_account(conn, add, {name, "y", "2018-8-1 22:05:09", "p", {0, 1, 0, 1, 0}, "w2"}),
                  SubAccountSave::name_taken)
            << name;
        EXPECT_EQ(scalar(all_rows), stored) << name;
    }
    ASSERT_EQ(save_sub_account(conn, add, {"zhou", "y", "2018-8-1 22:05:09", "p", {0, 1, 0, 1, 0}, "z"}),
              SubAccountSave::saved);
    // The saved row keeps the given time text and the flags in column order: is_shanghu 1,
    // is_zhangdan 0.
    EXPECT_EQ(
        scalar("SELECT CONCAT(cj_name, '|', time, '|', is_shanghu, is_zhangdan) FROM zqv_shop_sub_admin "
               "WHERE sub_user='zhou'"),
        "p|2018-8-1 22:05:09|10");
    rows = sub_account_rows(conn, "p").value();
    ASSERT_EQ(rows.size(), 2u);
    // The new row is numbered 2 in p's list.
    EXPECT_EQ(rows[1][0], "2");

    // The edit and the delete reach the provider's row byte for byte, never the row the server only
    // takes for the name.
    EXPECT_EQ(save_sub_account(conn, edit, {"LI", "y", "t", "p", {1, 1, 1, 1, 1}, "n"}),
              SubAccountSave::gone);
    EXPECT_EQ(save_sub_account(conn, edit, {"li", "y", "t", "P", {1, 1, 1, 1, 1}, "n"}),
              SubAccountSave::gone);
    // A trailing blank on either name makes the delete match no row, although plain = alone would
    // ignore it.
    for (const auto& [provider, name] : {std::pair{"p", "li "}, {"p ", "li"}}) {
        ASSERT_TRUE(db_execute(conn, sub_account_delete_statement(conn, provider, name)));
        EXPECT_EQ(db_matched_rows(conn), 0) << "[" << provider << "] [" << name << "]";
    }
    // The refused edits left li's row as it was: password a b and is_shanghu 0.
    EXPECT_EQ(scalar("SELECT CONCAT(passwd, '|', is_shanghu) FROM zqv_shop_sub_admin WHERE sub_user='li'"),
              "a b|0");
    ASSERT_TRUE(db_execute(conn, sub_account_delete_statement(conn, "p", "li")));
    EXPECT_EQ(sub_account_rows(conn, "p")->size(), 1u);
    EXPECT_FALSE(sub_account_rows(none, "p").has_value());
}

TEST_F(SubAccountsTest, AssignmentMovesAndReleasesMerchants) {
    using pc::test::insert_merchant;
    pc::test::insert_sub_account(conn, {.sub_user = "li", .passwd = "pw", .cj_name = "p"});
    insert_merchant(
        conn, {.user = "u1", .shopid = "A1", .shopname = gbk("一号店"), .cj_name = "p", .sub_admin = "li"});
    insert_merchant(conn,
                    {.user = "u2", .shopid = "B2", .shopname = "two", .cj_name = "p", .sub_admin = "wang"});
    insert_merchant(conn,
                    {.user = "u3", .shopid = "C3", .shopname = "three", .cj_name = "p", .sub_admin = "LI"});
    insert_merchant(conn,
                    {.user = "u4", .shopid = "D4", .shopname = "x", .cj_name = "other", .sub_admin = "li"});
    // The list covers all of p's merchants and marks as assigned only those whose sub_admin is
    // exactly li; C3 holds LI and counts as unassigned, and D4 belongs to another provider.
    auto rows = assign_rows(conn, "p", std::nullopt, "li").value();
    ASSERT_EQ(rows.size(), 3u);
    std::vector<std::string> ids;
    for (const auto& r : rows) {
        ids.push_back(r.cells[1] + (r.assigned ? "+" : "-"));
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"A1+", "B2-", "C3-"}));
    // The cells are the running number, shop id, shop name and user.
    EXPECT_EQ(rows[0].cells, (std::vector<std::string>{"1", "A1", gbk("一号店"), "u1"}));

    rows = assign_rows(conn, "p", gbk("一号"), "li").value();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].cells[1], "A1");

    // Checking a merchant of another sub-account moves it; unchecking clears it.
    EXPECT_EQ(set_merchant_assignment(conn, "p", "B2", true, "li"), AssignmentWrite::written);
    EXPECT_EQ(scalar("SELECT sub_admin FROM zqv_shop_member WHERE shopid='B2'"), "li");
    EXPECT_EQ(set_merchant_assignment(conn, "p", "A1", false, "li"), AssignmentWrite::written);
    EXPECT_EQ(scalar("SELECT CONCAT('[', sub_admin, ']') FROM zqv_shop_member WHERE shopid='A1'"), "[]");
    // Checking again what is already written still stands.
    EXPECT_EQ(set_merchant_assignment(conn, "p", "B2", true, "li"), AssignmentWrite::written);
    // Another provider's merchant is neither taken nor released.
    EXPECT_EQ(set_merchant_assignment(conn, "p", "D4", false, "li"), AssignmentWrite::merchant_gone);
    EXPECT_EQ(set_merchant_assignment(conn, "p", "D4", true, "li"), AssignmentWrite::merchant_gone);
    EXPECT_EQ(scalar("SELECT sub_admin FROM zqv_shop_member WHERE shopid='D4'"), "li");
    // A sub-account that does not exist under the provider, byte for byte, is given nothing: "LI" is
    // only li's twin under the server's comparison.
    EXPECT_EQ(set_merchant_assignment(conn, "p", "C3", true, "LI"), AssignmentWrite::sub_account_gone);
    EXPECT_EQ(set_merchant_assignment(conn, "p", "C3", true, "nobody"), AssignmentWrite::sub_account_gone);
    // C3 keeps LI, since neither refused assignment wrote anything.
    EXPECT_EQ(scalar("SELECT sub_admin FROM zqv_shop_member WHERE shopid='C3'"), "LI");

    DbConnection none;
    // With no connection the write reports failed and the list gives nullopt.
    EXPECT_EQ(set_merchant_assignment(none, "p", "A1", true, "li"), AssignmentWrite::failed);
    EXPECT_FALSE(assign_rows(none, "p", std::nullopt, "li").has_value());
}

} // namespace

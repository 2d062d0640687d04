/*
 * Each rows struct is handed to its insert_* function, which turns every field into a
 * rows_detail::Column through text() or number(), in the struct's field order. rows_detail::insert
 * then joins the column names and literals into one INSERT statement and runs it on the given
 * connection. Text fields go in escaped and single-quoted, and integer fields go in as bare
 * decimal digits. A builder leaves out only the columns it has no field for, so a field left at
 * its default is still written, as '' or 0.
 */
#pragma once
// Row builders for the fixtures of the database and window tests: one row of one table, the columns a
// test does not name left at the table's own defaults ('' and 0). Text values are escaped on the
// connection, so a test gives the stored bytes as they are (GBK, quotes, padding); a failed insert
// fails the test with the server's error text and returns false.
#include "core/database.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pc::test {

// The rows, in the tables' column order (designated initialisers name the columns a test sets).
namespace rows {

struct Admin { // zqv_admin_member: a provider's main account
    std::string user{};
    std::string passwd{};
    std::string name{};
    std::string re_passwd{};
};

struct SubAccount { // zqv_shop_sub_admin
    std::string sub_user{};
    std::string passwd{};
    std::string time{};
    std::string cj_name{};
    // The five is_* permission flags are written unquoted through number(), so a test gives them
    // as plain integers such as 1.
    int is_zhangdan = 0;
    int is_shanghu = 0;
    int is_liushui = 0;
    int is_peizhi = 0;
    int is_quanma = 0;
    std::string nickname{};
};

struct Merchant { // zqv_shop_member
    std::string user{};
    std::string passwd{};
    std::string time{};
    std::string shopid{};
    std::string shopname{};
    std::string cj_name{};
    std::string name{};
    int huabei = 0;
    int shouxufei = 0;
    std::string sub_admin{};
};

struct ChannelConfig { // zqv_shop_tools
    std::string store_id{};
    std::string koubei_shopid{};
    std::string auth_token{};
    std::string wx_key{};
    std::string wx_appid{};
    std::string wx_mch_id{};
    std::string wx_sub_mch_id{};
    std::string shopid{};
    std::string shopname{};
    std::string cj_name{};
    std::string sub_admin{};
    std::string openid{};
    std::string push_openid{};
    std::string huabei_mini{};
    std::string huabei_max{};
    int huabei6 = 0;
    int huabei12 = 0;
};

struct Staff { // zqv_shop_sub_member: a merchant's staff member
    std::string passwd{};
    std::string name{};
    std::string shopid{};
    std::string shopname{};
    std::string workid{};
};

struct Payment { // zqv_shop_paylog
    std::string Shopid{};
    std::string Shoppayid{};
    std::string Payclass{};
    // Written through text(), so the value reaches the server as a quoted string such as '10', not
    // as a bare number.
    std::string Money = "0"; // DECIMAL(12,2), given as its decimal text
    // Unlike Money, this goes in unquoted through number(), for example 1533052800.
    std::int64_t Time = 0;
    std::string Shopname{};
    std::string Workid{};
    std::string Name{};
    std::string status{};
    // Also a quoted decimal text like Money, with "0" when a test does not set it.
    std::string sxf = "0";
};

struct Coupon { // zqv_shop_code
    std::string Shopid{};
    std::string code_class{};
    std::string money = "0";
    std::int64_t time = 0;
};

struct Refund { // lanxiu_refund_log
    std::string shopid{};
    std::string out_trade_no{};
    std::string pay_class{};
    // Defaults to "0", like refund_money, and is quoted like every other column of this table.
    std::string pay_money = "0";
    std::string pay_time{};
    std::string refund_money = "0";
    std::string refund_time{};
};

} // namespace rows

namespace rows_detail {

// One column of a row: its name and its value as it goes into the statement.
struct Column {
    // Put into the statement as given, never escaped, so it must be a plain column name.
    const char* name;
    // Already in its final form: either a quoted, escaped string or a run of digits.
    std::string literal{};
};

// The escaping is done on the connection, so the bytes a test gives (GBK text, quotes) arrive
// unchanged. An empty value becomes the literal ''.
inline Column text(const DbConnection& conn, const char* name, const std::string& value) {
    return {name, "'" + db_escape(conn, value) + "'"};
}

// std::to_string gives the plain decimal form, with a leading '-' for negatives, which the server
// reads as a number.
inline Column number(const char* name, std::int64_t value) {
    return {name, std::to_string(value)};
}

// Builds "INSERT INTO t (a, b) VALUES (x, y)" from the columns in the order given. Names and
// values stay aligned because both come from the same Column.
inline bool insert(const DbConnection& conn, const char* table, const std::vector<Column>& columns) {
    std::string names{};
    std::string values{};
    for (const Column& c : columns) {
        // The separator is added only once something is already there. For user and passwd this
        // gives "user, passwd" with no leading comma.
        names += std::string(names.empty() ? "" : ", ") + c.name;
        // This only works because text() and number() never yield an empty literal. Even an empty
        // string becomes ''.
        values += (values.empty() ? "" : ", ") + c.literal;
    }
    const std::string statement =
        std::string("INSERT INTO ") + table + " (" + names + ") VALUES (" + values + ")";
    if (!db_execute(conn, statement)) {
        // ADD_FAILURE is non-fatal, so the test keeps running. The returned false is the only
        // signal that can stop a caller, and seed() ignores it.
        ADD_FAILURE() << statement << ": " << db_failure_text(conn);
        return false;
    }
    return true;
}

} // namespace rows_detail

inline bool insert_admin(const DbConnection& conn, const rows::Admin& r) {
    using namespace rows_detail;
    return insert(conn, "zqv_admin_member",
                  {text(conn, "user", r.user), text(conn, "passwd", r.passwd), text(conn, "name", r.name),
                   text(conn, "re_passwd", r.re_passwd)});
}

inline bool insert_sub_account(const DbConnection& conn, const rows::SubAccount& r) {
    using namespace rows_detail;
    return insert(conn, "zqv_shop_sub_admin",
                  {text(conn, "sub_user", r.sub_user), text(conn, "passwd", r.passwd),
                   text(conn, "time", r.time), text(conn, "cj_name", r.cj_name),
                   number("is_zhangdan", r.is_zhangdan), number("is_shanghu", r.is_shanghu),
                   number("is_liushui", r.is_liushui), number("is_peizhi", r.is_peizhi),
                   number("is_quanma", r.is_quanma), text(conn, "nickname", r.nickname)});
}

// huabei and shouxufei are the only numeric columns here. Every other field, time included, goes
// in as quoted text.
inline bool insert_merchant(const DbConnection& conn, const rows::Merchant& r) {
    using namespace rows_detail;
    return insert(conn, "zqv_shop_member",
                  {text(conn, "user", r.user), text(conn, "passwd", r.passwd), text(conn, "time", r.time),
                   text(conn, "shopid", r.shopid), text(conn, "shopname", r.shopname),
                   text(conn, "cj_name", r.cj_name), text(conn, "name", r.name), number("huabei", r.huabei),
                   number("shouxufei", r.shouxufei), text(conn, "sub_admin", r.sub_admin)});
}

// huabei_mini and huabei_max are text columns, while huabei6 and huabei12 are numbers, so a
// minimum left unset is stored as ''.
inline bool insert_channel_config(const DbConnection& conn, const rows::ChannelConfig& r) {
    using namespace rows_detail;
    return insert(conn, "zqv_shop_tools",
                  {text(conn, "store_id", r.store_id), text(conn, "koubei_shopid", r.koubei_shopid),
                   text(conn, "auth_token", r.auth_token), text(conn, "wx_key", r.wx_key),
                   text(conn, "wx_appid", r.wx_appid), text(conn, "wx_mch_id", r.wx_mch_id),
                   text(conn, "wx_sub_mch_id", r.wx_sub_mch_id), text(conn, "shopid", r.shopid),
                   text(conn, "shopname", r.shopname), text(conn, "cj_name", r.cj_name),
                   text(conn, "sub_admin", r.sub_admin), text(conn, "openid", r.openid),
                   text(conn, "push_openid", r.push_openid), text(conn, "huabei_mini", r.huabei_mini),
                   text(conn, "huabei_max", r.huabei_max), number("huabei6", r.huabei6),
                   number("huabei12", r.huabei12)});
}

inline bool insert_staff(const DbConnection& conn, const rows::Staff& r) {
    using namespace rows_detail;
    return insert(conn, "zqv_shop_sub_member",
                  {text(conn, "passwd", r.passwd), text(conn, "name", r.name), text(conn, "shopid", r.shopid),
                   text(conn, "shopname", r.shopname), text(conn, "workid", r.workid)});
}

// Money and sxf go in as quoted decimal text while Time stays numeric, which lets seconds-based
// range conditions compare it directly.
inline bool insert_payment(const DbConnection& conn, const rows::Payment& r) {
    using namespace rows_detail;
    return insert(conn, "zqv_shop_paylog",
                  {text(conn, "Shopid", r.Shopid), text(conn, "Shoppayid", r.Shoppayid),
                   text(conn, "Payclass", r.Payclass), text(conn, "Money", r.Money), number("Time", r.Time),
                   text(conn, "Shopname", r.Shopname), text(conn, "Workid", r.Workid),
                   text(conn, "Name", r.Name), text(conn, "status", r.status), text(conn, "sxf", r.sxf)});
}

inline bool insert_coupon(const DbConnection& conn, const rows::Coupon& r) {
    using namespace rows_detail;
    return insert(conn, "zqv_shop_code",
                  {text(conn, "Shopid", r.Shopid), text(conn, "code_class", r.code_class),
                   text(conn, "money", r.money), number("time", r.time)});
}

inline bool insert_refund(const DbConnection& conn, const rows::Refund& r) {
    using namespace rows_detail;
    return insert(conn, "lanxiu_refund_log",
                  {text(conn, "shopid", r.shopid), text(conn, "out_trade_no", r.out_trade_no),
                   text(conn, "pay_class", r.pay_class), text(conn, "pay_money", r.pay_money),
                   text(conn, "pay_time", r.pay_time), text(conn, "refund_money", r.refund_money),
                   text(conn, "refund_time", r.refund_time)});
}

} // namespace pc::test

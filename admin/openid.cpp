/*
 * Reads and stores one of a merchant's two OPENIDs in its zqv_shop_tools configuration row. Every
 * statement is confined by shop_condition: reads use the account's looser role filter, and writes
 * use the exact one. store_openid runs its checks in order: the connection, the empty id,
 * ownership, then the update, whose matched-row count picks the outcome. openid_refusal_text turns
 * an outcome that stored nothing into the user's message. openid_shopid holds the edited
 * merchant's id for the window.
 */
#include "admin/openid.h"

#include "core/account_rights.h"
#include "core/gbk_text.h"

namespace pc {
namespace {

constexpr const char* tools_table = "zqv_shop_tools";

// The merchant's configuration row, and only when the account owns it: shop ids are typed and
// stored by every provider, and the empty id is no merchant's. A write takes the account's names byte
// for byte (role_filter_exact).
std::string shop_condition(const DbConnection& conn, const LoginState& state, const std::string& shopid,
                           bool for_write) {
    return "shopid = '" + db_escape(conn, shopid) + "' and " +
           (for_write ? role_filter_exact(conn, state) : role_filter(conn, state));
}

std::string openid_assignment(const DbConnection& conn, OpenIdColumn column, const std::string& openid) {
    return openid_column(column) + "='" + db_escape(conn, openid) + "'";
}

} // namespace

// A function-local static, so every caller shares the same string for the program's lifetime; it
// starts empty.
std::string& openid_shopid() {
    static std::string shopid;
    return shopid;
}

std::string openid_column(OpenIdColumn column) {
    // Any value other than notification maps to push_openid.
    return column == OpenIdColumn::notification ? "openid" : "push_openid";
}

std::string current_openid_statement(const DbConnection& conn, const LoginState& state, OpenIdColumn column,
                                     const std::string& shopid) {
    // The sort key stays "openid" even when push_openid is selected, and load_openid reads only
    // the first row.
    return select_statement(tools_table, openid_column(column), shop_condition(conn, state, shopid, false),
                            "openid ASC");
}

std::string store_openid_statement(const DbConnection& conn, const LoginState& state, OpenIdColumn column,
                                   const std::string& shopid, const std::string& openid) {
    return update_statement(tools_table, openid_assignment(conn, column, openid),
                            shop_condition(conn, state, shopid, true));
}

std::optional<std::string> load_openid(const DbConnection& conn, const LoginState& state, OpenIdColumn column,
                                       const std::string& shopid) {
    std::string openid;
    // The empty id returns "" without querying, the same result as a merchant that has no row.
    if (shopid.empty()) {
        return openid;
    }
    RecordSet rs = db_query(conn, current_openid_statement(conn, state, column, shopid));
    if (!rs) {
        return std::nullopt;
    }
    // With no rows, openid stays empty, so a merchant without a configuration row loads as "".
    if (db_row_count(rs) > 0) {
        db_read_field(rs, openid_column(column), openid);
    }
    return openid;
}

OpenIdStore store_openid(const DbConnection& conn, const LoginState& state, OpenIdColumn column,
                         const std::string& shopid, const std::string& openid) {
    if (!conn) {
        return OpenIdStore::failed;
    }
    if (shopid.empty()) {
        return OpenIdStore::no_merchant;
    }
    // A failed ownership lookup counts as `failed`, not as a refusal; only a definite false gives
    // `not_own`.
    const std::optional<bool> owned = merchant_owned(conn, state, shopid);
    if (!owned) {
        return OpenIdStore::failed;
    }
    if (!*owned) {
        return OpenIdStore::not_own;
    }
    if (!db_execute(conn, store_openid_statement(conn, state, column, shopid, openid))) {
        return OpenIdStore::failed;
    }
    // Matched, not changed: binding the OPENID a row already holds still found the row.
    return db_matched_rows(conn) > 0 ? OpenIdStore::stored : OpenIdStore::no_config;
}

std::string openid_refusal_text(OpenIdStore outcome, const DbConnection& conn) {
    switch (outcome) {
    case OpenIdStore::no_config:
        return gbk("提交失败：该商户还没有支付通道配置，请先在“信息配置”中为它新增配置，再绑定OPENID。");
    case OpenIdStore::failed:
        return gbk("提交失败") + "\n" + db_failure_text(conn);
    case OpenIdStore::not_own:
        return merchant_not_own_text();
    // no_merchant and stored fall through to the bare "提交失败" with no reason appended.
    case OpenIdStore::no_merchant:
    case OpenIdStore::stored:
        break;
    }
    return gbk("提交失败");
}

} // namespace pc

#include "admin/merchants.h"

#include "core/account_rights.h"
#include "core/gbk_text.h"
#include "core/merchant_cache.h"

#include <cstdint>

namespace pc {
namespace {

// The first row's column, or "" when there is no row.
std::string first_field(const RecordSet& rs, const char* column) {
    std::string value;
    db_read_field(rs, column, value);
    return value;
}

} // namespace

std::string merchant_by_id_statement(const DbConnection& conn, const LoginState& state,
                                     const std::string& shopid) {
    return "select * from zqv_shop_member where shopid = '" + db_escape(conn, shopid) + "' AND " +
           role_filter(conn, state);
}

std::string merchant_search_statement(const DbConnection& conn, const LoginState& state,
                                      const std::string& fragment) {
    return "SELECT * FROM zqv_shop_member WHERE " + role_filter(conn, state) + " AND shopname LIKE  '%" +
           db_escape(conn, fragment) + "%'";
}

std::string password_reset_statement(const DbConnection& conn, const LoginState& state,
                                     const std::string& shopid, const std::string& default_password) {
    return "UPDATE zqv_shop_member SET passwd = '" + md5_hex(default_password) + "' WHERE shopid = '" +
           db_escape(conn, shopid) + "' AND " + role_filter_exact(conn, state);
}

std::array<std::string, 4> merchant_delete_statements(const DbConnection& conn, const LoginState& state,
                                                      const std::string& shopid) {
    const std::string id = db_escape(conn, shopid);
    // The member row is deleted only while it is the account's: the rest of the transaction stands
    // only when it was (delete_merchant_rows). A configuration row another provider once wrote under
    // this shop id is that provider's.
    return {"DELETE  FROM zqv_shop_member WHERE shopid = '" + id + "' AND " + role_filter_exact(conn, state),
            "DELETE  FROM zqv_shop_tools WHERE shopid = '" + id + "' AND " +
                exact_condition(conn, "cj_name", state.provider_name),
            "DELETE  FROM zqv_shop_sub_member WHERE shopid = '" + id + "'",
            "DELETE  FROM zqv_shop_paylog WHERE shopid = '" + id + "'"};
}

std::string password_reset_message(const std::string& default_password) {
    return gbk("已将当前商户密码重置为") + default_password;
}

std::optional<std::vector<MerchantEntry>> account_merchants(const DbConnection& conn,
                                                            const LoginState& state) {
    RecordSet rs = db_query(conn, merchant_list_statement(conn, state));
    if (!rs) {
        return std::nullopt;
    }
    std::vector<MerchantEntry> merchants;
    for (std::int64_t i = 0; i < db_row_count(rs); ++i) {
        merchants.push_back({first_field(rs, "shopid"), first_field(rs, "shopname")});
        db_next_row(rs);
    }
    return merchants;
}

std::optional<MerchantIdentity> find_merchant(const DbConnection& conn, const LoginState& state,
                                              const std::string& shopid) {
    if (shopid.empty()) {
        return MerchantIdentity{};
    }
    RecordSet rs = db_query(conn, merchant_by_id_statement(conn, state, shopid));
    if (!rs) {
        return std::nullopt;
    }
    MerchantIdentity found{first_field(rs, "shopid"), first_field(rs, "user")};
    return found;
}

std::optional<MerchantEntry> first_merchant_found(const DbConnection& conn, const LoginState& state,
                                                  const std::string& fragment) {
    RecordSet rs = db_query(conn, merchant_search_statement(conn, state, fragment));
    if (!rs) {
        return std::nullopt;
    }
    MerchantEntry found{first_field(rs, "shopid"), first_field(rs, "shopname")};
    return found;
}

PasswordReset run_password_reset(const DbConnection& conn, const LoginState& state, const std::string& shopid,
                                 const std::string& default_password) {
    // The empty id is no merchant (the update would find rows that have none).
    if (shopid.empty()) {
        return PasswordReset::not_own;
    }
    if (!db_execute(conn, password_reset_statement(conn, state, shopid, default_password))) {
        return PasswordReset::failed;
    }
    // The update carries the ownership itself: a merchant deleted or moved to another account since
    // it was chosen matches nothing and is told as such. A password that already was the default
    // still matched.
    return db_matched_rows(conn) > 0 ? PasswordReset::reset : PasswordReset::not_own;
}

MerchantDeletion delete_merchant_rows(const DbConnection& conn, const LoginState& state,
                                      const std::string& shopid, std::string& failure) {
    const std::optional<bool> owned = merchant_owned(conn, state, shopid);
    if (!owned) {
        failure = db_failure_text(conn);
        return MerchantDeletion::failed;
    }
    if (!*owned) {
        return MerchantDeletion::not_own;
    }
    // The merchant may have left the account since the lookup (moved to a provider named like it but
    // for letter case or trailing blanks, say): then the member delete finds no row and nothing of the
    // merchant's is deleted.
    const auto statements = merchant_delete_statements(conn, state, shopid);
    switch (db_execute_all_on_row(conn, {statements.begin(), statements.end()}, &failure)) {
    case DbChange::applied:
        return MerchantDeletion::deleted;
    case DbChange::unmatched:
        return MerchantDeletion::not_own;
    case DbChange::failed:
        break;
    }
    return MerchantDeletion::failed;
}

} // namespace pc

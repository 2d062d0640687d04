#include "core/account_rights.h"

#include "core/gbk_text.h"
#include "core/login.h"

namespace pc {

std::string role_filter(const DbConnection& conn, const LoginState& state) {
    const std::string provider = "cj_name = '" + db_escape(conn, state.provider_name) + "'";
    if (state.is_main_account == 1) {
        return provider;
    }
    return "sub_admin = '" + db_escape(conn, state.sub_user) + "' AND " + provider;
}

std::string own_shopids_subquery(const DbConnection& conn, const LoginState& state) {
    return "SELECT shopid FROM zqv_shop_member WHERE " + role_filter(conn, state);
}

std::string exact_condition(const DbConnection& conn, const std::string& column, const std::string& value) {
    const std::string text = "'" + db_escape(conn, value) + "'";
    return column + " = " + text + " AND HEX(" + column + ") = HEX(" + text + ")";
}

std::string role_filter_exact(const DbConnection& conn, const LoginState& state) {
    const std::string provider = exact_condition(conn, "cj_name", state.provider_name);
    if (state.is_main_account == 1) {
        return provider;
    }
    return exact_condition(conn, "sub_admin", state.sub_user) + " AND " + provider;
}

std::string own_shopids_subquery_exact(const DbConnection& conn, const LoginState& state) {
    return "SELECT shopid FROM zqv_shop_member WHERE " + role_filter_exact(conn, state);
}

std::optional<bool> merchant_owned(const DbConnection& conn, const LoginState& state,
                                   const std::string& shopid) {
    if (shopid.empty()) {
        return false;
    }
    // The account's names byte for byte: it guards writes, and a merchant of a provider named like the
    // account but for letter case or trailing blanks is not the account's.
    RecordSet rs = db_query(conn, "SELECT shopid FROM zqv_shop_member WHERE shopid = '" +
                                      db_escape(conn, shopid) + "' AND " + role_filter_exact(conn, state));
    if (!rs) {
        return std::nullopt;
    }
    const bool owned = db_row_count(rs) > 0;
    return owned;
}

bool shop_id_rows_all_own(const DbConnection& conn, const std::string& table, const std::string& shopid,
                          const std::string& own_condition) {
    // Counted twice rather than with NOT (...): a NULL in the condition's columns would make the
    // negation unknown and hide the row that holds the id.
    auto count = [&conn](const std::string& statement) -> std::int64_t {
        RecordSet rs = db_query(conn, statement);
        const std::int64_t n = rs ? db_row_count(rs) : -1;
        return n;
    };
    const std::string by_id =
        "SELECT shopid FROM " + table + " WHERE shopid = '" + db_escape(conn, shopid) + "'";
    const std::int64_t holders = count(by_id);
    if (holders < 0) {
        return false; // not asked again: behind another session's lock it would wait as long again
    }
    const std::int64_t own = count(by_id + " AND " + own_condition);
    return own >= 0 && holders == own;
}

bool may_open_page(const LoginState& state, ConsolePage page) {
    if (state.is_main_account == 1) {
        return true;
    }
    const PermissionFlags& f = state.flags;
    switch (page) {
    case ConsolePage::home:
    case ConsolePage::plugins:
        return true;
    case ConsolePage::bills:
        return f.is_zhangdan != 0;
    case ConsolePage::merchants:
        return f.is_shanghu != 0;
    case ConsolePage::flow_stats:
        return f.is_liushui != 0;
    case ConsolePage::channel_config:
        return f.is_peizhi != 0;
    case ConsolePage::coupon_stats:
        return f.is_quanma != 0;
    case ConsolePage::permissions:
    case ConsolePage::qr_codes:
        return false;
    }
    return false;
}

bool may_manage_merchants(const LoginState& state) {
    return may_open_page(state, ConsolePage::merchants);
}

bool may_configure_channels(const LoginState& state) {
    return may_open_page(state, ConsolePage::channel_config);
}

bool may_change_provider_settings(const LoginState& state) {
    return state.is_main_account == 1;
}

std::string no_right_text() {
    return gbk("您暂时没有此项操作的权限！");
}

std::string account_row_statement(const DbConnection& conn, const LoginState& state) {
    const std::string provider = "'" + db_escape(conn, state.provider_name) + "'";
    if (state.is_main_account == 1) {
        return "SELECT user, name, passwd FROM zqv_admin_member WHERE user = '" +
               db_escape(conn, state.login_user) + "' AND name = " + provider;
    }
    return "SELECT sub_user, cj_name, is_zhangdan, is_shanghu, is_liushui, is_peizhi, is_quanma, passwd "
           "FROM zqv_shop_sub_admin WHERE sub_user = '" +
           db_escape(conn, state.sub_user) + "' AND cj_name = " + provider;
}

namespace {

// True when a row of the account's lookup holds the login's names byte for byte (the server's
// comparison forgives letter case and trailing blanks, which would let a twin stand in for it).
bool row_has_the_names(RecordSet& rs, const LoginState& state) {
    std::string user;
    std::string provider;
    db_read_field(rs, 0, user);
    db_read_field(rs, 1, provider);
    const std::string& own_user = state.is_main_account == 1 ? state.login_user : state.sub_user;
    return user == own_user && provider == state.provider_name;
}

// The row_mark of the row the lookup stands on: its stored password alone, so that an edit that
// rewrites the row's time and rights but keeps its password leaves the account standing.
std::string row_mark_of(RecordSet& rs) {
    std::string passwd;
    db_read_field(rs, "passwd", passwd);
    return account_row_mark(passwd);
}

// The standing of the row under the account's names, before the provider's name is looked at.
AccountStanding row_standing(RecordSet& rs, const LoginState& state, ConsolePage page) {
    std::optional<AccountStanding> found;
    for (std::int64_t i = 0; i < db_row_count(rs); ++i) {
        if (row_has_the_names(rs, state)) {
            // One provider may have several logins of one name; any of them that is the login's row
            // decides.
            if (row_mark_of(rs) != state.row_mark) {
                found = AccountStanding::replaced;
            } else {
                LoginState now = account_copy(state);
                now.flags = state.is_main_account == 1 ? PermissionFlags{} : permission_flags_of(rs);
                return may_open_page(now, page) ? AccountStanding::allowed : AccountStanding::changed;
            }
        }
        db_next_row(rs);
    }
    return found.value_or(AccountStanding::changed);
}

} // namespace

AccountStanding account_standing(const DbConnection& conn, const LoginState& state, ConsolePage page) {
    if (!may_open_page(state, page)) {
        return AccountStanding::no_right;
    }
    RecordSet rs = db_query(conn, account_row_statement(conn, state));
    if (!rs) {
        return AccountStanding::failed;
    }
    const AccountStanding standing = row_standing(rs, state, page);
    if (standing != AccountStanding::allowed) {
        return standing;
    }
    // The login refused a provider name that another provider shares; one may have been created since.
    const std::optional<bool> shared = provider_name_shared(conn, state.provider_name);
    if (!shared) {
        return AccountStanding::failed;
    }
    return *shared ? AccountStanding::name_shared : AccountStanding::allowed;
}

std::string rights_changed_text() {
    return gbk("您的账户权限已变更或账户已被删除，此操作未执行，请重新登录！");
}

std::string account_replaced_text() {
    return gbk("您的账户已在别处被更改（密码已修改，或账户已被删除后重建），此操作未执行，请重新登录！");
}

std::string provider_name_shared_now_text() {
    return gbk("此账号所属服务商的名称与另一服务商的名称只差字母大小写或末尾空格，数据库无法区分两者，"
               "为免看到或改动对方的数据，此操作未执行。请联系平台管理员更正服务商名称后重新登录。");
}

std::string merchant_not_own_text() {
    return gbk("所选商户已被删除或已不再属于本账户，此操作未执行，请重新选择商户！");
}

} // namespace pc

#include "core/account_rights.h"

#include "core/gbk_text.h"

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

std::optional<bool> merchant_owned(const DbConnection& conn, const LoginState& state,
                                   const std::string& shopid) {
    if (shopid.empty()) {
        return false;
    }
    RecordSet rs = db_query(conn, "SELECT shopid FROM zqv_shop_member WHERE shopid = '" +
                                      db_escape(conn, shopid) + "' AND " + role_filter(conn, state));
    if (!rs) {
        return std::nullopt;
    }
    const bool owned = db_row_count(rs) > 0;
    return owned;
}

bool owns_merchant(const DbConnection& conn, const LoginState& state, const std::string& shopid) {
    return merchant_owned(conn, state, shopid).value_or(false);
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
        return "SELECT user, name FROM zqv_admin_member WHERE user = '" + db_escape(conn, state.login_user) +
               "' AND name = " + provider;
    }
    return "SELECT sub_user, cj_name, is_zhangdan, is_shanghu, is_liushui, is_peizhi, is_quanma FROM "
           "zqv_shop_sub_admin WHERE sub_user = '" +
           db_escape(conn, state.sub_user) + "' AND cj_name = " + provider;
}

namespace {

// True when a row of the account's lookup holds the login's names byte for byte (the server's
// comparison forgives letter case and trailing blanks, which would let a twin stand in for it). For a
// sub-account `now` gets the row's flags.
bool row_is_the_account(RecordSet& rs, const LoginState& state, LoginState& now) {
    std::string user;
    std::string provider;
    db_read_field(rs, 0, user);
    db_read_field(rs, 1, provider);
    const std::string& own_user = state.is_main_account == 1 ? state.login_user : state.sub_user;
    if (user != own_user || provider != state.provider_name) {
        return false;
    }
    if (state.is_main_account != 1) {
        PermissionFlags& f = now.flags;
        db_read_field(rs, "is_zhangdan", f.is_zhangdan);
        db_read_field(rs, "is_shanghu", f.is_shanghu);
        db_read_field(rs, "is_liushui", f.is_liushui);
        db_read_field(rs, "is_peizhi", f.is_peizhi);
        db_read_field(rs, "is_quanma", f.is_quanma);
    }
    return true;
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
    LoginState now = account_copy(state);
    now.flags = PermissionFlags{};
    for (std::int64_t i = 0; i < db_row_count(rs); ++i) {
        if (row_is_the_account(rs, state, now)) {
            return may_open_page(now, page) ? AccountStanding::allowed : AccountStanding::changed;
        }
        db_next_row(rs);
    }
    return AccountStanding::changed;
}

std::string rights_changed_text() {
    return gbk("您的账户权限已变更或账户已被删除，此操作未执行，请重新登录！");
}

} // namespace pc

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
    const std::int64_t own = count(by_id + " AND " + own_condition);
    return holders >= 0 && own >= 0 && holders == own;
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

} // namespace pc
